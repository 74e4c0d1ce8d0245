/*
 * Connects to a PostgreSQL server through libpq and answers statements as Rows. run() first lets
 * ensureConnected() reconnect or throw. It then rewrites "?" placeholders as numbered ones, binds
 * each value as text (bytes in binary), and prepares statements that take values once per session,
 * reusing each by its text. Every failure goes through fail(), which maps the SQLSTATE to an Error
 * code. PgRows parses the text results by column type, and its describe() looks columns up through
 * tableInfo(), which is cached per session like the prepared names. changedElsewhere() listens on
 * a notification channel to learn of commits made by other sessions.
 */
#include "platform/db/PgConnection.h"

#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QThread>
#include <libpq-fe.h>
#include <poll.h>

namespace pq::db {
using namespace Qt::StringLiterals;
namespace {

// Type ids of the server's built-in types (pg_type.oid, fixed across versions).
constexpr Oid BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26,
              Float4Oid = 700, Float8Oid = 701, NumericOid = 1700;
// The number of prepared statements kept per session before all of them are dropped.
constexpr qsizetype PreparedLimit = 64;

// Scale of a numeric column from its type modifier; -1 when it has none.
int numericScale(int typmod)
{
    // A numeric type modifier is ((precision << 16) | scale) + 4. For numeric(19,4) it is 19 *
    // 65536 + 8, and (typmod - 4) & 0xffff gives 4; a value below 4 means nothing was declared.
    return typmod < 4 ? -1 : (typmod - 4) & 0xffff;
}

// Our statements use "?"; the server numbers its placeholders. Quoted texts and names are kept.
QByteArray numberPlaceholders(const QString &sql, int *count)
{
    QByteArray out;
    out.reserve(sql.size() + 16);
    const QByteArray text = sql.toUtf8();
    char quote = 0;
    int n = 0;
    // Working bytewise on UTF-8 is enough, since the ASCII quote and question-mark bytes never
    // occur inside a multibyte character. "a = ? AND b = '?'" becomes "a = $1 AND b = '?'" with
    // count 1; a doubled quote closes and reopens the quoted text, so its content stays inside.
    for (const char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++n);
            continue;
        }
        out += c;
    }
    *count = n;
    return out;
}

// A value as the server reads it in text form; nothing for NULL. Bytes go in binary form.
struct BoundValue
{
    QByteArray bytes;
    bool isNull = false;
    bool binary = false;
};

// index is the value's 1-based position and is used only in the error message.
BoundValue bindText(const QVariant &value, int index)
{
    if (!value.isValid() || value.isNull())
        return {{}, true, false};
    // Money goes as its exact decimal text, such as "12345.00", so the server's numeric receives
    // no binary rounding.
    if (value.typeId() == qMetaTypeId<Money>())
        return {value.value<Money>().toString().toLatin1()};
    if (FieldValue::isWholeNumber(value.typeId()))
        return {QByteArray::number(value.toLongLong())};
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Yes/no values go as -1 and 0, the way the row sets store them.
        return {value.toBool() ? QByteArrayLiteral("-1") : QByteArrayLiteral("0")};
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits let every double be read back as the same value.
        return {QByteArray::number(value.toDouble(), 'g', 17)};
    case QMetaType::QDate:
        return {value.toDate().toString(Qt::ISODate).toLatin1()};
    case QMetaType::QByteArray:
        // Bytes are the only value sent in binary form, so they need no escaping.
        return {value.toByteArray(), false, true};
    case QMetaType::QString:
        return {value.toString().toUtf8()};
    default:
        throw Error(QStringLiteral("A value of type %1 cannot be passed to the database (value %2).")
                        .arg(QString::fromLatin1(value.typeName()))
                        .arg(index),
                    SqlFailed);
    }
}

// declared is the text of format_type(), such as "numeric(19,4)" or "integer".
FieldType typeOfServerColumn(const QString &declared)
{
    // NUMERIC(19,4) is how the server keeps money; other numerics have no row-set type.
    if (declared == u"numeric(19,4)")
        return FieldType::Money;
    if (declared.startsWith(u"numeric"))
        return FieldType::Variant;
    return FieldValue::typeOfDeclaration(declared);
}

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

class PgRows final : public Rows
{
public:
    // Takes ownership of result. Column types are mapped once here, so each cell read only
    // switches on the kind.
    PgRows(PgConnection &connection, PGresult *result) : m_connection(connection), m_result(result)
    {
        m_rows = PQntuples(result);
        const int count = PQnfields(result);
        m_kinds.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            switch (PQftype(result, i)) {
            case BoolOid:
                m_kinds.push_back(Kind::Bool);
                break;
            case Int2Oid:
            case Int4Oid:
            case Int8Oid:
            case OidOid:
                m_kinds.push_back(Kind::Whole);
                break;
            case Float4Oid:
            case Float8Oid:
                m_kinds.push_back(Kind::Real);
                break;
            case NumericOid:
                // Money (four decimals) reads as ten-thousandths, as the file keeps it.
                m_kinds.push_back(numericScale(PQfmod(result, i)) == 4 ? Kind::Money : Kind::Real);
                break;
            case ByteaOid:
                m_kinds.push_back(Kind::Bytes);
                break;
            default:
                m_kinds.push_back(Kind::Text);
                break;
            }
        }
    }

    // m_row starts at -1, so the first next() moves to row 0.
    bool next() override { return ++m_row < m_rows; }
    int columnCount() const override { return int(m_kinds.size()); }
    // A result column taken straight from a table column (PQftable and PQftablecol give its
    // table's oid and its number) gets its name, type and key flag from tableInfo(). An expression
    // keeps only its result name.
    std::vector<ColumnInfo> describe() override
    {
        std::vector<ColumnInfo> columns;
        for (int i = 0; i < columnCount(); ++i) {
            ColumnInfo c;
            c.name = QString::fromUtf8(PQfname(m_result.get(), i));
            const Oid table = PQftable(m_result.get(), i);
            const int number = PQftablecol(m_result.get(), i);
            if (table != InvalidOid && number > 0) {
                const PgConnection::TableInfo &info = m_connection.tableInfo(table);
                const auto found = info.columns.constFind(number);
                if (found != info.columns.cend()) {
                    c.baseTable = info.name;
                    c.baseColumn = found->name;
                    c.type = found->type;
                    c.isKey = found->isKey;
                }
            }
            columns.push_back(std::move(c));
        }
        return columns;
    }
    CellKind kind(int column) const override
    {
        // Every value arrives as text, so the kind comes from the column's type and not from the
        // cell.
        if (PQgetisnull(m_result.get(), m_row, column))
            return CellKind::Null;
        switch (m_kinds[size_t(column)]) {
        case Kind::Bool:
        case Kind::Whole:
        case Kind::Money: return CellKind::Integer;
        case Kind::Real: return CellKind::Real;
        case Kind::Bytes: return CellKind::Blob;
        case Kind::Text: break;
        }
        return CellKind::Text;
    }
    qint64 integer(int column) const override
    {
        const char *text = PQgetvalue(m_result.get(), m_row, column);
        switch (m_kinds[size_t(column)]) {
        // Booleans read as -1 for 't' and 0 otherwise, the yes/no storage of the row sets.
        case Kind::Bool: return text[0] == 't' ? -1 : 0;
        // The numeric text "12.5000" parses to raw 125000; a text that does not parse reads as 0.
        case Kind::Money: return Money::fromString(QString::fromLatin1(text)).value_or(Money()).raw();
        // The cast truncates toward zero, so 2.9 reads as 2.
        case Kind::Real: return qint64(real(column));
        default: return QByteArrayView(text).toLongLong();
        }
    }
    double real(int column) const override
    {
        // Money goes through its exact count: raw 125000 gives 12.5.
        if (m_kinds[size_t(column)] == Kind::Money)
            return Money::fromRaw(integer(column)).toDouble();
        return QByteArrayView(PQgetvalue(m_result.get(), m_row, column)).toDouble();
    }
    QByteArrayView bytes(int column) const override
    {
        // Results are text, so bytea arrives escaped. The unescaped copy lives in m_unescaped and
        // stays valid only until the next bytes() call on this object.
        if (m_kinds[size_t(column)] == Kind::Bytes) {
            size_t size = 0;
            unsigned char *raw = PQunescapeBytea(
                reinterpret_cast<const unsigned char *>(PQgetvalue(m_result.get(), m_row, column)), &size);
            m_unescaped = QByteArray(reinterpret_cast<const char *>(raw), qsizetype(size));
            PQfreemem(raw);
            return m_unescaped;
        }
        return QByteArrayView(PQgetvalue(m_result.get(), m_row, column), PQgetlength(m_result.get(), m_row, column));
    }
    // PQcmdTuples gives the affected row count as text; it is empty for commands that report none,
    // which reads as 0.
    int changes() const override { return QByteArrayView(PQcmdTuples(m_result.get())).toInt(); }

private:
    enum class Kind { Bool, Whole, Money, Real, Text, Bytes };
    PgConnection &m_connection;
    Result m_result;
    std::vector<Kind> m_kinds;
    int m_rows = 0;
    int m_row = -1;
    mutable QByteArray m_unescaped;
};

} // namespace

PgConnection::~PgConnection()
{
    close();
}

void PgConnection::open(const QString &uri, const QString &password)
{
    // Any earlier session is ended first, so one object holds at most one connection.
    close();
    const QByteArray target = uri.toUtf8();
    // Kept as a member because values points into it while connecting, and scrub() masks it in
    // messages.
    m_password = password.toUtf8();
    // Later keys win: the URI may set its own timeout; the configured password beats one in it.
    std::vector<const char *> keys{"fallback_application_name", "connect_timeout", "dbname"};
    std::vector<const char *> values{"payquill", "10", target.constData()};
    if (!m_password.isEmpty()) {
        keys.push_back("password");
        values.push_back(m_password.constData());
    }
    // Both arrays end with a null, as PQconnectdbParams requires.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname: the dbname given is the whole URI.
    m_conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!m_conn)
        throw Error(QStringLiteral("Out of memory while connecting to the database server."), SqlFailed);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString reason = scrub(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
        // A server that asked for a password, or refused the one sent, is reported as a
        // credentials problem, and anything else as unreachable. The connection is closed before
        // either is thrown.
        const bool refused = PQconnectionNeedsPassword(m_conn) || PQconnectionUsedPassword(m_conn);
        close();
        if (refused)
            throw Error(QStringLiteral("The database server refused the user name or password (%1). Set "
                                       "DatabasePassword in payquill.ini or use the user's ~/.pgpass.")
                            .arg(reason),
                        WrongPasswordOrDamaged);
        throw Error(QStringLiteral("The database server cannot be reached: %1").arg(reason), ServerUnreachable);
    }
    // Built from what the live connection reports, so defaults the URI left out are filled in.
    m_displayName = QStringLiteral("%1 on %2:%3 (user %4)")
                        .arg(QString::fromUtf8(PQdb(m_conn)), QString::fromUtf8(PQhost(m_conn)),
                             QString::fromUtf8(PQport(m_conn)), QString::fromUtf8(PQuser(m_conn)));
    try {
        // A session that cannot be set up is closed rather than left half ready.
        setUpSession();
    } catch (...) {
        close();
        throw;
    }
}

QString PgConnection::describe(const QString &uri, bool *hasPassword)
{
    if (hasPassword)
        *hasPassword = false;
    char *error = nullptr;
    // Parses without connecting, to name the target in messages. "host=ledger port=5433 dbname=pay
    // user=clerk" gives "pay on ledger:5433 (user clerk)". Only whether a password is present is
    // reported, never the password itself.
    PQconninfoOption *options = PQconninfoParse(uri.toUtf8().constData(), &error);
    if (!options) {
        PQfreemem(error);
        // A URI libpq cannot parse gets a general name, and its error text is freed unread.
        return QStringLiteral("a database server");
    }
    QString db, host, port, user;
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QByteArrayView key(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        // host wins over hostaddr whichever comes first, because hostaddr fills host only while
        // host is still empty.
        if (key == "dbname")
            db = value;
        else if (key == "host" || (key == "hostaddr" && host.isEmpty()))
            host = value;
        else if (key == "port")
            port = value;
        else if (key == "user")
            user = value;
        else if (key == "password" && hasPassword)
            *hasPassword = true;
    }
    PQconninfoFree(options);
    QString text = db.isEmpty() ? QStringLiteral("the database") : db;
    text += QStringLiteral(" on ") + (host.isEmpty() ? QStringLiteral("the local server") : host);
    if (!port.isEmpty())
        text += u':' + port;
    if (!user.isEmpty())
        text += QStringLiteral(" (user %1)").arg(user);
    return text;
}

void PgConnection::setUpSession()
{
    // UTF-8 on the wire matches the toUtf8 and fromUtf8 used for every text.
    PQsetClientEncoding(m_conn, "UTF8");
    // The server's notices ("drop cascades to ...") are for an administrator's console, not a clerk.
    PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
    // Dates as the row sets read them; a clerk who walks away holds no lock for long, and a save
    // waits a few seconds at most for another desk's.
    PGresult *result = PQexec(m_conn, "SET datestyle = 'ISO, YMD'; SET lock_timeout = '5s'; "
                                      "SET idle_in_transaction_session_timeout = '60s'");
    // PQexec answers with the result of the last of the three statements. fail() takes ownership
    // of the result, so it is freed even when fail throws.
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        fail(result);
    PQclear(result);
}

void PgConnection::close() noexcept
{
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    // Prepared names and table details belong to the session and go with it. m_preparedCount is
    // kept, so later names do not repeat earlier ones.
    m_prepared.clear();
    m_tables.clear();
    m_listening = false;
}

QString PgConnection::scrub(QString text) const
{
    // Every occurrence of the password in a server or libpq message is masked.
    if (!m_password.isEmpty())
        text.replace(QString::fromUtf8(m_password), QStringLiteral("********"));
    return text;
}

void PgConnection::ensureConnected()
{
    if (!m_conn)
        throw Error(QStringLiteral("The database connection is closed."), NotOpen);
    if (PQstatus(m_conn) == CONNECTION_OK) {
        // m_inTransaction keeps this answer for the next call, by which time the status may
        // already be bad.
        m_inTransaction = PQtransactionStatus(m_conn) != PQTRANS_IDLE;
        // A server that stopped or restarted since the last statement has said farewell and closed
        // this session; reading all it sent tells so now, before the action rather than by failing it.
        pollfd socket{PQsocket(m_conn), POLLIN, 0};
        // poll with a timeout of 0 only reads what has already arrived, at most 16 times.
        // Notifications read here stay queued for changedElsewhere(). Inside a transaction nothing
        // is read.
        for (int reads = 0; !m_inTransaction && reads < 16 && poll(&socket, 1, 0) > 0; ++reads) {
            if (!PQconsumeInput(m_conn))
                break;
        }
        if (PQstatus(m_conn) == CONNECTION_OK)
            return;
    }
    // Each lost transaction fails once: the flag is cleared, so the next step reconnects.
    if (m_inTransaction) {
        // The transaction went with the session: its step fails, once, and is not run on a new
        // session as if nothing had happened before it.
        m_inTransaction = false;
        throw Error(QStringLiteral("The connection to the database server was lost. Nothing of this step was "
                                   "saved; the next step connects again."),
                    ConnectionLost);
    }
    // Statements prepared and tables read on the old session are gone with it.
    m_prepared.clear();
    m_tables.clear();
    // What was told on the old session is lost; an attempt that failed before this one knew that.
    m_reconnected = m_reconnected || m_listening;
    m_listening = false;
    PQreset(m_conn);
    // A server that was just restarted turns connections away for a moment while it recovers.
    for (int attempt = 0; attempt < 20 && PQstatus(m_conn) != CONNECTION_OK; ++attempt) {
        const QByteArrayView reason(PQerrorMessage(m_conn));
        if (!reason.contains("starting up") && !reason.contains("recovery") && !reason.contains("not yet accepting"))
            break;
        QThread::msleep(250);
        PQreset(m_conn);
    }
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw Error(QStringLiteral("The database server cannot be reached, so nothing of this step was saved: %1")
                        .arg(scrub(QString::fromUtf8(PQerrorMessage(m_conn)).simplified())),
                    ServerUnreachable);
    // The new session needs the same settings as the first one; if they fail, fail() throws.
    setUpSession();
}

void PgConnection::fail(PGresult *failed)
{
    // Takes ownership of failed, which is null when libpq made no result, and frees it however
    // this function throws.
    const Result result(failed);
    const QString state = result ? QString::fromLatin1(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) : QString();
    QString message = result ? QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)) : QString();
    // A failure without a state is libpq's own, about the connection: its text is the only reason.
    if (message.isEmpty())
        message = QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(m_conn));
    message = scrub(message.simplified());
    // A failure with no SQLSTATE comes from libpq itself and counts as a lost connection, as do
    // class 08 (connection exception) and class 57P (operator intervention, such as a server
    // shutdown).
    const bool lost = PQstatus(m_conn) != CONNECTION_OK || state.isEmpty();
    if (lost || state.startsWith(u"08") || state.startsWith(u"57P"))
        throw Error(QStringLiteral("The connection to the database server was lost (%1). Nothing of this step "
                                   "was saved unless the list shows it after the next step, which connects "
                                   "again.")
                        .arg(message),
                    ConnectionLost);
    // 23505 is a unique violation and 23503 a foreign-key violation; the rest of class 23 covers
    // other integrity constraints.
    if (state == u"23505")
        throw Error(QStringLiteral("The database refused the change: %1.").arg(message), Duplicate);
    if (state == u"23503")
        throw Error(QStringLiteral("The record is still used by other records, or refers to a record that "
                                   "does not exist."),
                    RowInUse);
    if (state.startsWith(u"23"))
        throw Error(QStringLiteral("The database refused the change: %1.").arg(message), ConstraintFailed);
    if (state == u"42501")
        throw Error(QStringLiteral("The database server does not allow this (%1).").arg(message), NoRights);
    // These are serialization failure, deadlock and lock not available; the last is what the 5s
    // lock_timeout raises.
    if (state == u"40001" || state == u"40P01" || state == u"55P03")
        throw Error(QStringLiteral("The database is in use by another user; try again. (%1)").arg(message), Busy);
    // 25006 is a write attempted in a read-only transaction.
    if (state == u"25006")
        throw Error(QStringLiteral("The database is read-only: nothing can be saved in it."), ReadOnly);
    throw Error(QStringLiteral("Database error: %1.").arg(message), SqlFailed);
}

std::unique_ptr<Rows> PgConnection::run(const QString &sql, const QVariantList &params)
{
    // Reconnects, or throws, before anything is bound or sent.
    ensureConnected();
    std::vector<BoundValue> bound;
    bound.reserve(size_t(params.size()));
    // Every value is converted first, so a value of an unsupported type fails before the server
    // sees the statement.
    for (int i = 0; i < params.size(); ++i)
        bound.push_back(bindText(params.at(i), i + 1));
    // These point into the byte arrays held by bound, which must outlive the exec call below. A
    // null value is passed as a null pointer.
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const BoundValue &b : bound) {
        values.push_back(b.isNull ? nullptr : b.bytes.constData());
        lengths.push_back(int(b.bytes.size()));
        formats.push_back(b.binary ? 1 : 0);
    }

    PGresult *result = nullptr;
    if (params.isEmpty()) {
        // Statements without values (schema, transactions) run once; parsing them is all there is.
        int count = 0;
        const QByteArray text = numberPlaceholders(sql, &count);
        // A stray "?" in a statement given no values fails here rather than at the server.
        if (count != 0)
            throw Error(QStringLiteral("The statement takes %1 values but was given 0.").arg(count), SqlFailed);
        // Sent unprepared through PQexecParams, which accepts a single statement only.
        result = PQexecParams(m_conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    } else {
        // Prepared statements are cached by their text as written with "?", so the same text
        // reuses its server-side name.
        auto found = m_prepared.constFind(sql);
        QByteArray name;
        if (found != m_prepared.cend()) {
            name = *found;
        } else {
            int count = 0;
            const QByteArray text = numberPlaceholders(sql, &count);
            if (count != params.size())
                throw Error(QStringLiteral("The statement takes %1 values but was given %2.")
                                .arg(count)
                                .arg(params.size()),
                            SqlFailed);
            // At 64 cached statements all are deallocated on the server and forgotten here; the
            // DEALLOCATE result is freed unread.
            if (m_prepared.size() >= PreparedLimit) {
                // Rarely reached: forget them all rather than keep count of use.
                const Result dropped(PQexec(m_conn, "DEALLOCATE ALL"));
                m_prepared.clear();
            }
            // m_preparedCount only grows, so no name is used twice, even after DEALLOCATE ALL.
            name = "pq" + QByteArray::number(++m_preparedCount);
            PGresult *prepared = PQprepare(m_conn, name.constData(), text.constData(), 0, nullptr);
            // A failed prepare throws before its name is cached, so the next call prepares the
            // statement again.
            if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
                fail(prepared);
            PQclear(prepared);
            m_prepared.insert(sql, name);
        }
        // Result format 0: every column comes back as text, which PgRows parses.
        result = PQexecPrepared(m_conn, name.constData(), int(values.size()), values.data(), lengths.data(),
                                formats.data(), 0);
    }
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result);
    // PgRows owns the result from here on.
    return std::make_unique<PgRows>(*this, result);
}

bool PgConnection::changedElsewhere()
{
    ensureConnected();
    // The schema's triggers notify this channel once per changing statement, when it commits.
    if (!m_listening) {
        run(QStringLiteral("LISTEN payquill_changes"), {});
        m_listening = true;
        const bool missed = m_reconnected;
        m_reconnected = false;
        return missed;
    }
    bool changed = false;
    PQconsumeInput(m_conn);
    while (PGnotify *notice = PQnotifies(m_conn)) {
        // A notice from this session's own backend is its own commit and does not count. Each
        // notice is freed.
        changed = changed || notice->be_pid != PQbackendPID(m_conn);
        PQfreemem(notice);
    }
    return changed;
}

std::unique_ptr<Rows> PgConnection::insertReturning(const QString &insertSql, const QVariantList &params,
                                                    const QString &, const QString &columns)
{
    // The returned columns come back as the statement's rows: "INSERT INTO t (a) VALUES (?)" with
    // "id" runs "INSERT INTO t (a) VALUES (?) RETURNING id".
    return run(insertSql + u" RETURNING "_s + columns, params);
}

const PgConnection::TableInfo &PgConnection::tableInfo(unsigned oid)
{
    const auto found = m_tables.constFind(oid);
    if (found != m_tables.cend())
        return *found;
    TableInfo info;
    // One row per live user column (attnum > 0, not dropped) with its number, name and format_type
    // text, and whether it alone is the table's primary key. The oid is bound as a 64-bit whole
    // number.
    const std::unique_ptr<Rows> rows = run(
        QStringLiteral("SELECT c.relname, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), "
                       "EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary "
                       "AND i.indnatts = 1 AND i.indkey[0] = a.attnum) "
                       "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                       "WHERE c.oid = ? AND a.attnum > 0 AND NOT a.attisdropped"),
        {qlonglong(oid)});
    while (rows->next()) {
        info.name = QString::fromUtf8(rows->bytes(0));
        const QString declared = QString::fromUtf8(rows->bytes(3));
        // Keyed by attnum, the same number PQftablecol reports. The name is set again from every
        // row, and each row carries the same one.
        info.columns.insert(int(rows->integer(1)),
                            {QString::fromUtf8(rows->bytes(2)), typeOfServerColumn(declared), rows->integer(4) != 0});
    }
    // Kept until the session ends, even when the query found no columns.
    return *m_tables.insert(oid, info);
}

} // namespace pq::db
