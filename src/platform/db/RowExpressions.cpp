/*
 * Parses the filter, find and sort texts of a row set into FilterTerm and SortOrder values with
 * one cursor, Reader, that walks the text left to right. Each public reader makes its own Reader
 * with its error code and a word for the message, so a failure at any step throws pq::Error naming
 * the whole text. No parse state outlives a call.
 */
#include "platform/db/RowExpressions.h"

#include "platform/core/Error.h"
#include "platform/db/DbError.h"

namespace pq::db {
namespace {

// A small cursor over an expression; every failure becomes a pq::Error with the caller's code.
class Reader
{
public:
    // Keeps a reference to text, not a copy, so the string must outlive the Reader; each reader
    // below uses it only on its own argument within the call.
    Reader(const QString &text, int errorCode, QString what)
        : m_text(text), m_code(errorCode), m_what(std::move(what))
    {
    }

    [[noreturn]] void fail() const
    {
        // The message quotes the entire text, not the point where reading stopped: the filter "A="
        // gives The filter "A=" cannot be read.
        throw Error(QStringLiteral("The %1 \"%2\" cannot be read.").arg(m_what, m_text), m_code);
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Gives a null QChar past the end, so takeChar and the loops below stop there without their
    // own bounds check.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    int skipSpaces()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && peek().isSpace())
            ++m_pos;
        // Returns how many spaces were passed; callers use 0 to tell a missing separator from a
        // present one.
        return int(m_pos - start);
    }

    bool takeChar(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // A whole word, in any case, followed by a space, a quote or the end.
    bool takeWord(QStringView word)
    {
        if (!QStringView(m_text).mid(m_pos).startsWith(word, Qt::CaseInsensitive))
            return false;
        const qsizetype after = m_pos + word.size();
        // Refuses a longer word that only begins with this one: takeWord("AND") fails on "ANDY"
        // but takes "and" before a space.
        if (after < m_text.size() && (m_text.at(after).isLetterOrNumber() || m_text.at(after) == u'_'))
            return false;
        m_pos = after;
        return true;
    }

    QString name()
    {
        if (takeChar(u'[')) {
            // A bracketed name runs to the first ']' and may hold spaces; a missing ']' (-1) or an
            // empty "[]" (close equal to m_pos) fails.
            const qsizetype close = m_text.indexOf(u']', m_pos);
            if (close <= m_pos)
                fail();
            const QString name = m_text.mid(m_pos, close - m_pos);
            m_pos = close + 1;
            return name;
        }
        const qsizetype start = m_pos;
        while (!atEnd() && (peek().isLetterOrNumber() || peek() == u'_'))
            ++m_pos;
        if (m_pos == start)
            fail();
        return m_text.mid(start, m_pos - start);
    }

    // 'text' with '' for an apostrophe.
    QString quoted()
    {
        if (!takeChar(u'\''))
            fail();
        QString text;
        while (true) {
            if (atEnd())
                fail();
            const QChar c = m_text.at(m_pos++);
            if (c != u'\'') {
                text += c;
            } else if (takeChar(u'\'')) {
                text += u'\'';
            } else {
                return text;
            }
        }
    }

    // A quoted text, or a bare word such as -1 or True.
    QString value()
    {
        if (peek() == u'\'')
            return quoted();
        const qsizetype start = m_pos;
        // A bare value stops at a space or a quote and is not checked here; it is judged when
        // converted to the column's type.
        while (!atEnd() && !peek().isSpace() && peek() != u'\'')
            ++m_pos;
        if (m_pos == start)
            fail();
        return m_text.mid(start, m_pos - start);
    }

    FilterTerm term(bool allowLike)
    {
        FilterTerm term;
        term.column = name();
        skipSpaces();
        if (takeChar(u'=')) {
            skipSpaces();
            term.op = FilterTerm::Op::Equal;
            term.text = value();
        } else if (allowLike && takeWord(u"LIKE")) {
            skipSpaces();
            term.text = quoted();
            if (!term.text.endsWith(u'*'))
                fail();
            term.text.chop(1);
        } else {
            fail();
        }
        return term;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
    int m_code;
    QString m_what;
};

} // namespace

QList<FilterTerm> RowExpressions::parseFilter(const QString &expression)
{
    Reader reader(expression, FilterCannotOpen, QStringLiteral("filter"));
    QList<FilterTerm> terms;
    reader.skipSpaces();
    while (!reader.atEnd()) {
        if (!terms.isEmpty()) {
            // From the second term on, AND must come first and be followed by at least one space.
            if (!reader.takeWord(u"AND") || reader.skipSpaces() == 0)
                reader.fail();
        }
        terms.append(reader.term(true));
        // Terms end at a space before AND, or at the end.
        if (reader.skipSpaces() == 0 && !reader.atEnd())
            reader.fail();
    }
    return terms;
}

FilterTerm RowExpressions::parseFind(const QString &criteria)
{
    Reader reader(criteria, BadFind, QStringLiteral("search"));
    reader.skipSpaces();
    // A find takes only Col=value; LIKE fails here.
    const FilterTerm term = reader.term(false);
    reader.skipSpaces();
    if (!reader.atEnd())
        reader.fail();
    return term;
}

std::optional<SortOrder> RowExpressions::parseSort(const QString &text)
{
    Reader reader(text, BadSort, QStringLiteral("sort order"));
    reader.skipSpaces();
    if (reader.atEnd())
        return std::nullopt;
    SortOrder order;
    order.column = reader.name();
    // A direction needs a space before it; a name followed only by spaces stays ascending, and any
    // word other than ASC or DESC fails.
    if (reader.skipSpaces() > 0) {
        if (reader.takeWord(u"DESC"))
            order.descending = true;
        else if (!reader.takeWord(u"ASC") && !reader.atEnd())
            reader.fail();
        reader.skipSpaces();
    }
    if (!reader.atEnd())
        reader.fail();
    return order;
}

} // namespace pq::db
