/*
 * Shared text helpers for the controls: trimming that removes only ASCII spaces, quoting for
 * queries, surrogate-pair lengths, and folding pasted multi-line text into one line while keeping
 * the cursor on the same character.
 */
#include "platform/activex/Strings.h"

#include <algorithm>

namespace pq::activex::strings {

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only U+0020 counts as a space; for example "  a\t " becomes "a\t".
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString forQuery(const QString &text)
{
    QString doubled = text;
    // Apostrophes are doubled before trimming: " O'Neil " becomes "O''Neil".
    return trimSpaces(doubled.replace(QLatin1Char('\''), QLatin1String("''")));
}

qsizetype characterLength(const QString &text, qsizetype at)
{
    // A lone surrogate, or a high surrogate in the last position, counts as one unit.
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

bool toOneLine(QString &text, int &cursor)
{
    const auto isControl = [](QChar c) { return c.category() == QChar::Other_Control || c == QChar::LineSeparator
                                                || c == QChar::ParagraphSeparator; };
    // When there is nothing to change, the text and the cursor stay as they were and the result is
    // false.
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return false;
    QString line;
    line.reserve(text.size());
    int newCursor = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isControl(c)) {
            line.append(c);
            continue;
        }
        // CR LF is one line break.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            if (i + 1 < cursor)
                --newCursor;
            ++i;
        }
        line.append(QLatin1Char(' '));
    }
    text = line;
    // Clamped so the cursor never points past the new text.
    cursor = std::min(newCursor, int(text.size()));
    return true;
}

} // namespace pq::activex::strings
