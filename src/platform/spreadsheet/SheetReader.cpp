#include "platform/spreadsheet/SheetReader.h"

#include "platform/core/Error.h"
#include "platform/spreadsheet/SpreadsheetError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTime>

#include <cmath>
#include <sys/resource.h>

namespace pq::spreadsheet {
namespace {

const QString ReaderName = QStringLiteral("payquill-sheetreader");
// Far above what a sheet of payments needs; a file that takes more is damaged or hostile.
constexpr rlim_t MemoryLimit = 512ull * 1024 * 1024;
constexpr int TimeLimitSeconds = 20;

[[noreturn]] void damaged(const QString &path)
{
    throw Error(QStringLiteral("The file \"%1\" cannot be read: it is damaged or not a spreadsheet.").arg(path),
                CannotRead);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void limitChild()
{
    const rlimit memory{MemoryLimit, MemoryLimit};
    setrlimit(RLIMIT_AS, &memory);
    const rlimit cpu{TimeLimitSeconds, TimeLimitSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core{0, 0}; // a crash on a damaged file leaves no core file behind
    setrlimit(RLIMIT_CORE, &core);
}

QVariant number(const QByteArray &text, bool *ok)
{
    const double value = text.toDouble(ok);
    if (!*ok || !std::isfinite(value))
        return (*ok = false), QVariant();
    constexpr double Exact = 9007199254740992.0; // 2^53: every whole double below is exact
    if (value == std::floor(value) && std::fabs(value) < Exact)
        return qlonglong(value);
    return value;
}

QVariant date(const QString &text, bool *ok)
{
    QVariant value;
    if (text.size() == 10)
        value = QDate::fromString(text, Qt::ISODate);
    else if (text.size() == 19)
        value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else if (text.size() == 8)
        value = QTime::fromString(text, Qt::ISODate);
    switch (value.typeId()) {
    case QMetaType::QDate: *ok = value.toDate().isValid(); break;
    case QMetaType::QDateTime: *ok = value.toDateTime().isValid(); break;
    case QMetaType::QTime: *ok = value.toTime().isValid(); break;
    default: *ok = false;
    }
    return value;
}

// The cell of a frame tagged kind; ok false when the frame is not one.
QVariant cell(char kind, const QByteArray &payload, bool *ok)
{
    *ok = true;
    switch (kind) {
    case 'e': return {};
    case 't': return QString::fromUtf8(payload);
    case 'n': return number(payload, ok);
    case 'b': *ok = payload == "0" || payload == "1"; return payload == "1";
    case 'd': return date(QString::fromLatin1(payload), ok);
    case 'f': return QVariant::fromValue(UnreadableFormula{});
    case 'x': return QVariant::fromValue(CellError{QString::fromUtf8(payload)});
    default: *ok = false; return {};
    }
}

} // namespace

SheetReader::SheetReader(const QString &path) : m_path(path), m_sheet(read(path, QStringLiteral("Sheet1"))) {}

SheetReader::~SheetReader() = default;

QStringList SheetReader::sheetNames() const
{
    return m_sheet.names;
}

QString SheetReader::sheetName() const
{
    return m_sheet.chosen;
}

const QList<QVariantList> &SheetReader::rows() const
{
    return m_sheet.rows;
}

QList<QVariantList> SheetReader::rows(const QString &name) const
{
    const QString wanted = m_sheet.names.contains(name, Qt::CaseInsensitive) ? name : m_sheet.names.value(0);
    if (wanted.compare(m_sheet.chosen, Qt::CaseInsensitive) == 0)
        return m_sheet.rows;
    return read(m_path, wanted).rows;
}

QString SheetReader::readerProgram()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    const QString binDir = qEnvironmentVariable("PAYQUILL_BIN_DIR");
    if (!binDir.isEmpty())
        folders << binDir;
    for (const QString &folder : folders) {
        const QFileInfo program(QDir(folder).filePath(ReaderName));
        if (program.isExecutable())
            return program.filePath();
    }
    return QDir(folders.value(0)).filePath(ReaderName);
}

SheetReader::Sheet SheetReader::read(const QString &path, const QString &sheet)
{
    if (!QFileInfo(path).isFile())
        damaged(path);
    QProcess reader;
    reader.setProgram(readerProgram());
    reader.setArguments({path, sheet});
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.setChildProcessModifier(limitChild);
    reader.start();
    if (!reader.waitForStarted())
        throw Error(QStringLiteral("The file \"%1\" cannot be read: the program's spreadsheet reader \"%2\" "
                                   "does not start.")
                        .arg(path, reader.program()),
                    CannotRead);
    if (!reader.waitForFinished(TimeLimitSeconds * 1000)) {
        reader.kill();
        reader.waitForFinished();
        damaged(path);
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        damaged(path);

    // Frames: a tag byte, a 4-byte little-endian length, the payload (see the reader program).
    const QByteArray out = reader.readAllStandardOutput();
    Sheet result;
    qsizetype at = 0;
    qsizetype width = 0;
    bool ended = false, versioned = false;
    while (at < out.size() && !ended) {
        if (out.size() - at < 5)
            damaged(path);
        const auto *head = reinterpret_cast<const uchar *>(out.constData() + at);
        const quint32 length = head[1] | head[2] << 8 | head[3] << 16 | quint32(head[4]) << 24;
        if (length > quint64(out.size() - at - 5))
            damaged(path);
        const char tag = char(head[0]);
        const QByteArray payload = out.mid(at + 5, length);
        at += 5 + length;
        if (!versioned) {
            if (tag != 'V' || payload != "1")
                damaged(path);
            versioned = true;
            continue;
        }
        bool ok = true;
        switch (tag) {
        case 'N': result.names << QString::fromUtf8(payload); break;
        case 'C': result.chosen = QString::fromUtf8(payload); break;
        case 'R': result.rows.append(QVariantList()); break;
        case 'Z': ended = true; break;
        default:
            if (result.rows.isEmpty())
                damaged(path);
            result.rows.last().append(cell(tag, payload, &ok));
            width = qMax(width, result.rows.last().size());
        }
        if (!ok)
            damaged(path);
    }
    if (!ended || at != out.size() || !result.names.contains(result.chosen))
        damaged(path);
    for (QVariantList &row : result.rows)
        row.resize(width);
    return result;
}

} // namespace pq::spreadsheet
