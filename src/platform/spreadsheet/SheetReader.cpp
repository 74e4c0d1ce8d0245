/*
 * Reads a spreadsheet by running a separate reader program with the path and a sheet name, under
 * memory, processor-time and core-file limits. The program's standard output is decoded as it
 * arrives. FrameReader splits that output into length-prefixed frames: a version frame first, then
 * sheet names, the chosen sheet, row starts and typed cells, closed by an end frame or a failure
 * frame. A SheetReader reads once on construction, asking for Sheet1, and keeps that answer;
 * asking for another sheet runs the program again. Every failure throws pq::Error, and a stop flag
 * polled during a run kills the program.
 */
#include "platform/spreadsheet/SheetReader.h"

#include "platform/core/Error.h"
#include "platform/spreadsheet/SpreadsheetError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTime>

#include <cmath>
#include <csignal>
#include <sys/resource.h>

namespace pq::spreadsheet {
namespace {

const QString ReaderName = QStringLiteral("payquill-sheetreader");
// The megabyte limit is widened to rlim_t before multiplying, so the byte count cannot overflow
// int.
constexpr rlim_t MemoryLimit = rlim_t(SheetReader::MemoryLimitMegabytes) * 1024 * 1024;
// How often a reading is looked at for a stop.
constexpr int PollMs = 100;

[[noreturn]] void cannotRead(const QString &path, const QString &why)
{
    throw Error(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, why), CannotRead);
}

const QString DamagedText = QStringLiteral("it is damaged or not a spreadsheet.");

[[noreturn]] void damaged(const QString &path)
{
    cannotRead(path, DamagedText);
}

// The reader program's reason, in words; a reason it may give but this program does not know
// reads as damaged.
QString reasonText(const QByteArray &word)
{
    static const QHash<QByteArray, QString> texts = {
        {"not-utf8", QStringLiteral("it is not UTF-8 text. Save it again as a .csv with the character set "
                                    "\"Unicode (UTF-8)\".")},
        {"file-size", QStringLiteral("it is larger than 100 MB.")},
        {"unpacked", QStringLiteral("it unpacks to more than 100 MB.")},
        {"part-lies", QStringLiteral("a part of it unpacks larger than the file says: it is damaged, or made "
                                     "to do harm.")},
        {"password", QStringLiteral("it is protected by a password. Save a copy without the password and "
                                    "import that.")},
        {"xls-named", QStringLiteral("it is an .xls workbook under another name. Rename it to end in .xls.")},
        {"rows", QStringLiteral("the sheet is larger than 1,048,576 rows.")},
        {"columns", QStringLiteral("a row runs past the last column a sheet has (16,384).")},
        {"number", QStringLiteral("it holds a number larger than a spreadsheet can hold.")},
        {"date", QStringLiteral("it holds a date outside the years 1 to 9999.")},
        {"no-sheet", QStringLiteral("it holds no sheet.")},
        {"memory", QStringLiteral("reading the sheet needs more than %1 MB of memory.")
                       .arg(SheetReader::MemoryLimitMegabytes)},
    };
    // A reason word this table does not hold reads as the damaged text, not as the raw word.
    return texts.value(word, DamagedText);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void limitChild()
{
    // The soft and hard limits are equal, so the reader cannot raise its own address-space limit.
    const rlimit memory{MemoryLimit, MemoryLimit};
    setrlimit(RLIMIT_AS, &memory);
    // Processor time, not the clock's: a busy machine slows the reader without its fault.
    const rlimit cpu{SheetReader::ProcessorSeconds, SheetReader::ProcessorSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core{0, 0}; // a crash on a damaged file leaves no core file behind
    setrlimit(RLIMIT_CORE, &core);
}

QVariant number(const QByteArray &text, bool *ok)
{
    const double value = text.toDouble(ok);
    // Non-finite values such as infinity are rejected like unparsable text; the comma expression
    // clears ok and returns an empty value.
    if (!*ok || !std::isfinite(value))
        return (*ok = false), QVariant();
    constexpr double Exact = 9007199254740992.0; // 2^53: every whole double below is exact
    // Whole values below 2^53 in magnitude become integers: "42" gives qlonglong 42, while "42.5"
    // and "1e300" stay doubles.
    if (value == std::floor(value) && std::fabs(value) < Exact)
        return qlonglong(value);
    return value;
}

QVariant date(const QString &text, bool *ok)
{
    QVariant value;
    // The length picks the format: 10 characters for yyyy-MM-dd, 19 for yyyy-MM-dd HH:mm:ss, 8 for
    // HH:mm:ss. Any other length leaves value null, and the default case fails it.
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
    // Only the payloads "0" and "1" are booleans; anything else marks the frame damaged.
    case 'b': *ok = payload == "0" || payload == "1"; return payload == "1";
    case 'd': return date(QString::fromLatin1(payload), ok);
    case 'f': return QVariant::fromValue(UnreadableFormula{});
    case 'x': return QVariant::fromValue(CellError{QString::fromUtf8(payload)});
    default: *ok = false; return {};
    }
}

} // namespace

SheetReader::SheetReader(const QString &path, const std::atomic_bool *stop)
    : m_path(path), m_stop(stop), m_sheet(read(path, QStringLiteral("Sheet1"), stop))
{
}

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
    // Names match regardless of case. An unknown name falls back to the first sheet.
    const QString wanted = m_sheet.names.contains(name, Qt::CaseInsensitive) ? name : m_sheet.names.value(0);
    if (wanted.compare(m_sheet.chosen, Qt::CaseInsensitive) == 0)
        return m_sheet.rows;
    return read(m_path, wanted, m_stop).rows;
}

QString SheetReader::readerProgram()
{
    QStringList folders;
    // The application's folder is searched first, then the folder in the environment variable, and
    // the first executable found wins.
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
    // When no folder holds an executable reader, the path in the first folder is returned, so the
    // start failure names it.
    return QDir(folders.value(0)).filePath(ReaderName);
}

namespace {

// The frames of the reader's answer (see the reader program), taken as they come.
class FrameReader
{
public:
    explicit FrameReader(const QString &path) : m_path(path) {}

    void take(const QByteArray &bytes)
    {
        m_pending.append(bytes);
        qsizetype at = 0;
        // Each frame is a one-byte tag followed by a 32-bit little-endian length, then the
        // payload. For example, 't',3,0,0,0,'a','b','c' is the text cell "abc", 8 bytes in all. A
        // partial frame stops the loop and waits in m_pending for the next take.
        while (!m_ended && m_pending.size() - at >= 5) {
            const auto *head = reinterpret_cast<const uchar *>(m_pending.constData() + at);
            // The top byte is widened before its 24-bit shift, so the shift cannot reach an int's
            // sign bit.
            const quint32 length = head[1] | head[2] << 8 | head[3] << 16 | quint32(head[4]) << 24;
            if (length > quint64(m_pending.size() - at - 5))
                break;
            frame(char(head[0]), QByteArrayView(m_pending).sliced(at + 5, length));
            at += 5 + length;
        }
        // Consumed bytes are dropped once per call, not once per frame. Bytes after an end frame
        // stay pending, and finish then treats them as damage.
        m_pending.remove(0, at);
    }

    // The sheet, once the reader has ended normally.
    SheetReader::Sheet finish(bool exitedWell)
    {
        // A failure frame is reported ahead of the exit status, so the reader's own reason reaches
        // the message.
        if (!m_failure.isEmpty())
            cannotRead(m_path, reasonText(m_failure));
        // Damaged means any of these: an unclean exit, no end frame, leftover bytes, or a chosen
        // sheet that is not among the names.
        if (!exitedWell || !m_ended || !m_pending.isEmpty() || !m_sheet.names.contains(m_sheet.chosen))
            damaged(m_path);
        // Shorter rows are padded with null values, so every row has the width of the widest one.
        for (QVariantList &row : m_sheet.rows)
            row.resize(m_width);
        return std::move(m_sheet);
    }

private:
    void frame(char tag, QByteArrayView payload)
    {
        if (!m_versioned) {
            // The first frame must be the version frame with payload "2"; anything else is
            // damaged.
            if (tag != 'V' || payload != "2")
                damaged(m_path);
            m_versioned = true;
            return;
        }
        bool ok = true;
        switch (tag) {
        case 'N': m_sheet.names << QString::fromUtf8(payload); break;
        case 'C': m_sheet.chosen = QString::fromUtf8(payload); break;
        case 'R': m_sheet.rows.append(QVariantList()); break;
        case 'Z': m_ended = true; break;
        case 'E':
            m_failure = payload.toByteArray();
            m_ended = true;
            break;
        default:
            // A cell before any row-start frame has no row to join, so it is damaged.
            if (m_sheet.rows.isEmpty())
                damaged(m_path);
            m_sheet.rows.last().append(cell(tag, payload.toByteArray(), &ok));
            m_width = qMax(m_width, m_sheet.rows.last().size());
        }
        if (!ok)
            damaged(m_path);
    }

    QString m_path;
    QByteArray m_pending;
    SheetReader::Sheet m_sheet;
    qsizetype m_width = 0;
    bool m_versioned = false;
    bool m_ended = false;
    QByteArray m_failure;
};

} // namespace

SheetReader::Sheet SheetReader::read(const QString &path, const QString &sheet, const std::atomic_bool *stop)
{
    // A missing path or a folder is reported as damaged without starting the reader.
    if (!QFileInfo(path).isFile())
        damaged(path);
    QProcess reader;
    reader.setProgram(readerProgram());
    reader.setArguments({path, sheet});
    // Standard input is empty and standard error is discarded, so standard output carries only
    // frames.
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    // limitChild runs in the child after fork, so the limits bind only the reader.
    reader.setChildProcessModifier(limitChild);
    reader.start();
    if (!reader.waitForStarted())
        cannotRead(path, QStringLiteral("the program's spreadsheet reader \"%1\" does not start.").arg(reader.program()));
    // The answer is taken as it comes: the reader's pipe never fills, and its rows are read while
    // it reads on.
    FrameReader frames(path);
    while (reader.state() != QProcess::NotRunning) {
        // The stop flag is seen within PollMs, because waitForReadyRead returns after that long
        // without data.
        if (stop && stop->load()) {
            reader.kill();
            reader.waitForFinished();
            throw Error(QStringLiteral("The reading of \"%1\" was stopped.").arg(path), ReadCancelled);
        }
        // bytesAvailable also catches data already buffered when the wait returns false.
        if (reader.waitForReadyRead(PollMs) || reader.bytesAvailable() > 0)
            frames.take(reader.readAllStandardOutput());
    }
    // Drains whatever output is left after the reader exits.
    frames.take(reader.readAllStandardOutput());
    // Checked before finish, so a reader ended by the processor-time limit reports that rather
    // than damage or its own failure frame.
    if (reader.exitStatus() == QProcess::CrashExit && reader.exitCode() == SIGXCPU)
        cannotRead(path, QStringLiteral("reading the sheet takes more than %1 seconds of processor time.")
                             .arg(ProcessorSeconds));
    // Only a normal exit with code 0 counts as exiting well.
    return frames.finish(reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0);
}

} // namespace pq::spreadsheet
