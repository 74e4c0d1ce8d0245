#pragma once

// For tests: the printer dialog's choice of a PDF file, and what the PDF holds, read back with
// poppler's tools (pdftotext -bbox-layout for the words and their boxes, pdftoppm for a picture of
// a page). Sizes are in millimetres from the page's top-left corner.

#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

namespace pdf {

// What a user picks in the printer dialog: A4 in this orientation, printed into the PDF file at
// path (with no path, the printer the dialog shows).
inline std::function<void(QPrinter &)> choice(const QString &path = QString(),
                                              QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    return [=](QPrinter &p) {
        if (!path.isEmpty())
            p.setOutputFileName(path);
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(orientation);
    };
}

constexpr double MillimetresPerPoint = 25.4 / 72.0;

struct Word
{
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct Page
{
    double width = 0;
    double height = 0;
    QList<Word> words;

    QStringList texts() const
    {
        QStringList list;
        for (const Word &w : words)
            list << w.text;
        return list;
    }
    // The first word that is text, or a word with an empty text when there is none.
    Word word(const QString &text) const
    {
        for (const Word &w : words) {
            if (w.text == text)
                return w;
        }
        return Word{};
    }
};

inline QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

// Every page of the file with its words; empty when it cannot be read.
inline QList<Page> read(const QString &path)
{
    QList<Page> pages;
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")}));
    const auto mm = [&](const char *name) {
        return xml.attributes().value(QLatin1String(name)).toDouble() * MillimetresPerPoint;
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append(Page{mm("width"), mm("height"), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            Word w{QString(), mm("xMin"), mm("yMin"), mm("xMax"), mm("yMax")};
            w.text = xml.readElementText();
            pages.last().words.append(w);
        }
    }
    return pages;
}

// The first page rendered in grey at dotsPerInch, saved as png when a path is given.
inline QImage render(const QString &path, int dotsPerInch, const QString &png = QString())
{
    const QByteArray pgm = run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"),
                                                            QString::number(dotsPerInch), QStringLiteral("-f"),
                                                            QStringLiteral("1"), QStringLiteral("-l"),
                                                            QStringLiteral("1"), path});
    QImage image = QImage::fromData(pgm, "PGM");
    if (!png.isEmpty())
        image.save(png);
    return image;
}

// The box around every dark pixel of a page picture, in millimetres; empty on a blank page.
inline QRectF inkBox(const QImage &page, int dotsPerInch)
{
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRectF();
    const double mm = 25.4 / dotsPerInch;
    return QRectF(left * mm, top * mm, (right + 1 - left) * mm, (bottom + 1 - top) * mm);
}

// Whether a line runs under the word: some pixel row between the word's middle and the bottom of
// its box is dark along nearly its whole width (letters alone leave gaps).
inline bool underlined(const QImage &page, int dotsPerInch, const Word &w)
{
    const double dotsPerMm = dotsPerInch / 25.4;
    const int left = int(w.xMin * dotsPerMm) + 1;
    const int right = int(w.xMax * dotsPerMm) - 1;
    const int top = int((w.yMin + w.yMax) / 2 * dotsPerMm);
    const int bottom = int(w.yMax * dotsPerMm) + 2;
    for (int y = top; y <= bottom && y < page.height(); ++y) {
        int dark = 0;
        for (int x = left; x <= right; ++x)
            dark += qGray(page.pixel(x, y)) < 128;
        if (right > left && dark >= (right - left + 1) * 95 / 100)
            return true;
    }
    return false;
}

} // namespace pdf
