/*
 * Builds the SQL pieces that differ between the PostgreSQL server and the SQLite file. Each
 * function checks the engine, returns the server form for PostgreSQL, and otherwise falls back to
 * the file's form.
 */
#include "data/Dialect.h"

namespace pq::data::Dialect {

qint64 lastInsertedId(db::Connection &connection)
{
    if (connection.engine() == db::Engine::PostgreSQL)
        return connection.scalar({QStringLiteral("SELECT lastval()"), {}}).toLongLong();
    return connection.scalar({QStringLiteral("SELECT last_insert_rowid()"), {}}).toLongLong();
}

QString shownDate(db::Engine engine, const QString &column)
{
    if (engine == db::Engine::PostgreSQL)
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(column);
    return QStringLiteral("strftime('%d/%m/%Y', %1)").arg(column);
}

QString shownChequeNo(db::Engine engine, const QString &column)
{
    // lpad would cut a longer number to six characters.
    if (engine == db::Engine::PostgreSQL)
        return QStringLiteral("CASE WHEN %1 >= 100000 THEN %1::text ELSE lpad(%1::text, 6, '0') END").arg(column);
    // SQLite's printf pads to six digits but never cuts, so 42 gives 000042 and 1234567 stays
    // whole. On the server, a NULL fails the >= test and lpad of NULL is NULL, so NULL stays NULL
    // there too.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE printf('%06d', %1) END").arg(column);
}

QString columnName(db::Engine engine, const QString &name)
{
    // A quoted name is case-sensitive on the server, so it is lowered first. Any double quote
    // inside the name is doubled, so Pay"1 on the file becomes "Pay""1".
    const QString spelt = engine == db::Engine::PostgreSQL ? name.toLower() : name;
    return u'"' + QString(spelt).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace pq::data::Dialect
