#pragma once

#include <QString>

// Text for a word-wrapped label that may also break inside a word too long for a line: a file
// name with no spaces wider than the window would otherwise run past its edge, cut off where
// its number is. Such words get an invisible break opportunity (a zero-width space) after
// every character; other text is left as it is.
QString BreakableLongWords(const QString& text);
