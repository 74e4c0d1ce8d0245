#pragma once

#include <QString>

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
// at positions counted from the top-left corner of the printable area (of the page itself when
// printing to a PDF file). A text's position is the top of its line; its baseline lies one ascent
// lower. Failures throw pq::Error.
//
// A page leaves for the device only once it is finished (by newPage or endDoc) and only when
// something was printed on it, so no empty page is ever sent and an unfinished page can still be
// dropped.
class Printer
{
public:
    virtual ~Printer();

    // The system printer dialog: the user picks the printer and its settings. False when cancelled.
    virtual bool showDialog(QWidget *owner) = 0;

    virtual void setScaleMode(ScaleMode mode) = 0;
    virtual void setFontName(const QString &name) = 0;
    virtual void setFontSize(double points) = 0;
    virtual void setFontUnderline(bool underline) = 0;
    // Portrait or Landscape; takes effect from the next document.
    virtual void setOrientation(int orientation) = 0;
    virtual int orientation() const = 0;
    // The paper's width in the current orientation, in twips.
    virtual int pageWidthTwips() const = 0;
    // The height of the printable area in the current orientation, in twips.
    virtual int printableHeightTwips() const = 0;
    // Where the pages go: the printer's name, or the PDF file's path.
    virtual QString outputName() const = 0;
    // Pages handed over to the device since the printer was made: a page counts once newPage or
    // endDoc has passed it on.
    virtual int pagesSent() const = 0;

    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;
    virtual double currentX() const = 0;
    virtual double currentY() const = 0;
    // Prints text with its top-left corner at the current position in the current font, then moves
    // the position to the start of the next line.
    virtual void printText(const QString &text) = 0;

    // Finishes the page; what is printed next goes on a new one.
    virtual void newPage() = 0;
    // Drops what was printed on the unfinished page.
    virtual void discardPage() = 0;
    // Finishes the page and sends the document to the device.
    virtual void endDoc() = 0;
    // Abandons the document: nothing more of it is printed, and what was sent is cancelled where
    // the device allows it (a PDF file being written is removed). Never throws.
    virtual void abandonDoc() noexcept = 0;

    // The printer the program prints on: the system's, unless tests put another in place.
    static Printer &current();
    // Puts printer in place (nullptr: the system's again) and returns the one it replaces.
    static Printer *install(Printer *printer);
};

} // namespace pq::printer
