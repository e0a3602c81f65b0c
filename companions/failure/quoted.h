#pragma once

#include <string>
#include <string_view>

// A file name or a typed value as the messages show it: «like this».
inline std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }
