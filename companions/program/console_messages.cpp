/*
 * Builds the Russian console texts for a failure and for the two reasons the progress window is
 * dropped for the console, with outside text passed through ShownOutsideText.
 */
#include "console_messages.h"

#include "shown_outside_text.h"

std::string FailureText(const std::string& message) {
    return "Ошибка: " + message;
}

std::string WindowPlatformUnusable(const char* asked) {
    return "Окно хода работы недоступно (QT_QPA_PLATFORM=" + ShownOutsideText(asked) +
           ": нет окна, которое можно показать здесь); вывод идёт в консоль.";
}

std::string WindowModuleNotLoaded(const char* loaderError) {
    return "Окно хода работы недоступно (" + ShownOutsideText(loaderError) +
           "); вывод идёт в консоль.";
}
