#pragma once

#include <string>
#include <string_view>

// A number with its noun in the form Russian gives it: "1 сторона", "2 стороны", "5 сторон",
// "21 цилиндр", "83 цилиндра".
inline std::string Counted(long n, std::string_view one, std::string_view few,
                           std::string_view many) {
    const long tens = n % 100;
    const long units = n % 10;
    const std::string_view noun = tens >= 11 && tens <= 14 ? many
                                  : units == 1             ? one
                                  : units >= 2 && units <= 4 ? few
                                                             : many;
    return std::to_string(n) + " " + std::string(noun);
}
