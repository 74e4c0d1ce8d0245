#pragma once

#include "platform/ui/Dialogs.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace pq::printer {

// The printer's own orientation values.
enum Orientation : int {
    Portrait = 1,
    Landscape = 2,
};

// Units of the current position.
enum class ScaleMode {
    Twips,
    Millimetres,
};

// The system printer as the program prints on it: a document of pages, each holding texts placed
// at positions counted from the paper's top-left corner, on a printer as in a PDF file (a cheque
// leaf is measured from its corner; a printer's least margins only limit where it can print). A
// text's position is the top of its line; its baseline lies one ascent lower. Failures throw
// pq::Error.
//
// Pages leave for the device only when the document ends, and only those with something printed
// on them, so no empty page is ever sent and an unfinished page can still be dropped. The pages
// chosen in the printer dialog (a range, last page first) are the ones sent, in that order.
class Printer
{
public:
    virtual ~Printer();

    // The system printer dialog: the user picks the printer and its settings, and, when the
    // request offers them, the pages and their order. False when cancelled.
    virtual bool showDialog(QWidget *owner, const ui::PrinterRequest &request = {}) = 0;

    virtual void setScaleMode(ScaleMode mode) = 0;
    virtual void setFontName(const QString &name) = 0;
    virtual void setFontSize(double points) = 0;
    virtual void setFontUnderline(bool underline) = 0;
    // Portrait or Landscape; takes effect from the next document.
    virtual void setOrientation(int orientation) = 0;
    virtual int orientation() const = 0;
    // The paper's width in the current orientation, in twips.
    virtual int pageWidthTwips() const = 0;
    // Where the pages go: the printer's name, or the PDF file's path.
    virtual QString outputName() const = 0;
    // Pages of the document finished so far; the next page finished has this number (from 0).
    virtual int finishedPages() const = 0;
    // Told the number of each page of a document as the device takes it (none: nobody is told).
    virtual void setPageSentHandler(std::function<void(int page)> handler) = 0;

    // Where the device can print, in the current scale and orientation, from the paper's corner:
    // the whole page of a PDF file; within a printer's least margins.
    virtual QRectF printableArea() const = 0;
    // The size a text takes in the current font, in the current scale.
    virtual double textWidth(const QString &text) const = 0;
    virtual double textHeight(const QString &text) const = 0;
    // The first character of text that no installed font has in the current font (see
    // missingCharacter in PrintFont.h); none when every character prints.
    virtual std::optional<char32_t> missingCharacter(const QString &text) const = 0;

    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;
    virtual double currentX() const = 0;
    virtual double currentY() const = 0;
    // Prints text with its top-left corner at the current position in the current font, then moves
    // the position to the start of the next line.
    virtual void printText(const QString &text) = 0;

    // A thin line from (x1, y1) to (x2, y2), and a thin outlined box, in the current scale.
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void drawBox(double x, double y, double width, double height) = 0;
    // The cheque leaf the page is printed on, in the current scale, and the picture of it: the
    // preview draws the picture faintly under the page; the paper never receives it.
    virtual void setLeaf(double x, double y, double width, double height, const QString &picture) = 0;
    // Whether the document is shown in a preview before it prints; closing the preview prints
    // nothing. Set for each document.
    virtual void setPreview(bool preview) = 0;

    // Finishes the page; what is printed next goes on a new one.
    virtual void newPage() = 0;
    // Drops what was printed on the unfinished page.
    virtual void discardPage() = 0;
    // Finishes the page and sends the document to the device (after the preview, when one is
    // wanted; closed, the document is dropped).
    virtual void endDoc() = 0;
    // Whether the last document ended with its preview closed, so that none of it printed.
    virtual bool previewClosed() const = 0;
    // Abandons the document: nothing more of it is printed, and what was sent is cancelled where
    // the device allows it (a PDF file being written is removed). Never throws.
    virtual void abandonDoc() noexcept = 0;

    // The printer the program prints on: the system's, unless tests put another in place.
    static Printer &current();
    // Puts printer in place (nullptr: the system's again) and returns the one it replaces.
    static Printer *install(Printer *printer);
};

} // namespace pq::printer
