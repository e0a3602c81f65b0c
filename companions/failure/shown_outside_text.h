#pragma once

#include <string>
#include <string_view>

// Text from outside the program (a path, a line of a file, an environment variable) as a
// message shows it. As with catalogue names (shown_text.h), printable ASCII shows as itself and
// every control byte as '?': escape sequences, newlines, tabs, DEL. Paths are UTF-8 on Linux,
// so a valid UTF-8 letter shows as itself too (a Cyrillic file name stays readable); a byte
// that is no part of valid UTF-8, a C1 control (U+0080..U+009F) and a character that breaks
// lines or turns the direction of the text (U+2028, U+2029, the bidirectional marks,
// embeddings, overrides and isolates) show as '?' as well. So nothing from outside can move
// the cursor, retitle or clear a terminal, split a message or make it read otherwise.
std::string ShownOutsideText(std::string_view text);
