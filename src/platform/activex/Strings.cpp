#include "platform/activex/Strings.h"

namespace pq::activex::strings {

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString forQuery(const QString &text)
{
    QString doubled = text;
    return trimSpaces(doubled.replace(QLatin1Char('\''), QLatin1String("''")));
}

qsizetype characterLength(const QString &text, qsizetype at)
{
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

} // namespace pq::activex::strings
