#pragma once

#include "shown_outside_text.h"

#include <string>
#include <string_view>

// A file name or a typed value as the messages show it: «like this», through the filter every
// text from outside goes through, so no name can play tricks on the terminal or the message.
inline std::string Quoted(std::string_view text) { return "«" + ShownOutsideText(text) + "»"; }
