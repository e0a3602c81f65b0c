#include "long_words.h"

namespace {

constexpr QChar kZeroWidthSpace(0x200B);
// A word as long as this fits on a line of the narrowest window.
constexpr qsizetype kLongWord = 24;

qsizetype WordEnd(const QString& text, qsizetype from) {
    while (from < text.size() && !text[from].isSpace())
        ++from;
    return from;
}

} // namespace

QString BreakableLongWords(const QString& text) {
    QString broken;
    broken.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = WordEnd(text, at);
        if (end - at <= kLongWord) {
            broken += text.mid(at, end - at);
        } else {
            for (qsizetype c = at; c < end; ++c) {
                broken += text[c];
                // Never inside a character of two units, nor before an accent on the last one.
                const bool between = c + 1 < end && !text[c].isHighSurrogate() &&
                                     !text[c + 1].isMark();
                if (between)
                    broken += kZeroWidthSpace;
            }
        }
        at = end;
        while (at < text.size() && text[at].isSpace())
            broken += text[at++];
    }
    return broken;
}
