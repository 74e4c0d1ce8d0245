/*
 * Tests QtPrinter by having a scripted printer dialog pick a PDF file, drawing texts and pages
 * through the printer, then reading the PDF back with pdf::read to check the page count, the page
 * width and each word's position in millimetres. Each test must call choosePdf before drawing,
 * because the dialog's answer sets both the output file and the orientation. Several tests reuse
 * one QtPrinter for more than one document, so endDoc and abandonDoc must each leave it ready for
 * the next choice. The last test opens the real QPrintDialog, inspects its widgets while it is
 * open, and rejects it.
 */
#include "PdfReader.h"

#include "platform/core/Error.h"
#include "platform/printer/QtPrinter.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace pq::printer;

// QtTest runs each private slot as a test function, and calls init before each one.
class TestPrinter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void textsStandWhereTheyArePut();
    void pageWidthFollowsTheOrientation();
    void pagesWithNothingOnThemAreNeverSent();
    void discardedPageIsDroppedAndFinishedPagesPrint();
    void abandonedDocumentLeavesNoFile();
    void failureIsReportedAndTheNextDocumentPrints();
    void marginsOfAnEarlierPrinterNeverReachAPdf();
    void dialogOffersOnlyWhatIsHonoured_data();
    void dialogOffersOnlyWhatIsHonoured();

private:
    // Every PDF goes into m_dir, which is shared by all test functions, so each test uses its own
    // file names.
    QString pdfPath(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    void choosePdf(QtPrinter &printer, const QString &path,
                   QPageLayout::Orientation orientation = QPageLayout::Portrait);

    QTemporaryDir m_dir;
};

// If the temporary directory cannot be made, every test stops here instead of failing later with a
// misleading file error.
void TestPrinter::init() { QVERIFY(m_dir.isValid()); }

void TestPrinter::choosePdf(QtPrinter &printer, const QString &path, QPageLayout::Orientation orientation)
{
    // The scripted answer is registered before showDialog is called, and showDialog accepts with
    // that path and orientation. The dialogs object exists only for this call.
    pq::ui::ScriptedDialogs dialogs;
    dialogs.answerPrinter(true, pdf::choice(path, orientation));
    QVERIFY(printer.showDialog(nullptr));
}

void TestPrinter::textsStandWhereTheyArePut()
{
    const QString path = pdfPath("positions.pdf");
    QtPrinter printer;
    choosePdf(printer, path);
    // Font and size are set after the dialog, so they apply to the document it opened.
    printer.setFontName(QStringLiteral("Times New Roman"));
    printer.setFontSize(11);

    // x and y are in the units of scale. xMm and yMm are where the PDF must put the word. There
    // are 1440 twips to the inch, or 56.6929 to the millimetre, so 2835 twips is about 50.0 mm and
    // 5670 is about 100.0 mm.
    struct Placed { const char *text; ScaleMode scale; double x, y, xMm, yMm; };
    const Placed placed[] = {
        {"Corner", ScaleMode::Millimetres, 0, 0, 0, 0},
        {"Middle", ScaleMode::Millimetres, 50, 20.5, 50, 20.5},
        {"Far", ScaleMode::Millimetres, 180.25, 280, 180.25, 280},
        {"Twips", ScaleMode::Twips, 2835, 5670, 2835 / 56.6929, 5670 / 56.6929},
    };
    for (const Placed &p : placed) {
        // The scale mode changes between texts, and switching to twips must not move the texts
        // already placed in millimetres.
        printer.setScaleMode(p.scale);
        printer.setCurrentX(p.x);
        printer.setCurrentY(p.y);
        printer.printText(QLatin1String(p.text));
    }
    // The position moves to the start of the next line, as a printed line break does.
    QCOMPARE(printer.currentX(), 0.0);
    // Y is now in twips, because the last mode set was Twips. 11 pt is 220 twips (20 to the
    // point), so the next line starts about 5670 + 220 plus leading, which falls inside the 200 to
    // 400 window.
    QVERIFY(printer.currentY() > 5670 + 200 && printer.currentY() < 5670 + 400);
    printer.endDoc();

    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    // A4 portrait is 210 mm wide.
    QCOMPARE(qRound(pages[0].width), 210);
    for (const Placed &p : placed) {
        const pdf::Word w = pages[0].word(QLatin1String(p.text));
        QCOMPARE(w.text, QLatin1String(p.text));
        // Each word must start within 0.05 mm of where it was put.
        QVERIFY2(qAbs(w.xMin - p.xMm) < 0.05 && qAbs(w.yMin - p.yMm) < 0.05,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(w.text).arg(w.xMin).arg(w.yMin)));
        // Times New Roman 11 pt: the line is about 11 points high.
        QVERIFY(qAbs((w.yMax - w.yMin) - 11 * pdf::MillimetresPerPoint) < 0.5);
    }
}

void TestPrinter::pageWidthFollowsTheOrientation()
{
    const QString path = pdfPath("landscape.pdf");
    QtPrinter printer;
    // The dialog's choice stands until the program sets another.
    choosePdf(printer, path, QPageLayout::Landscape);
    // orientation() returns an int, so the enum values are converted for the comparison.
    QCOMPARE(printer.orientation(), int(Landscape));
    // The width is the page width in twips: 297 mm × 56.6929 ≈ 16837.8 rounds to 16838 for
    // landscape, and 210 mm ≈ 11905.5 rounds to 11906 for portrait.
    QCOMPARE(printer.pageWidthTwips(), 16838);
    printer.setOrientation(Portrait);
    QCOMPARE(printer.orientation(), int(Portrait));
    QCOMPARE(printer.pageWidthTwips(), 11906);
    printer.setOrientation(Landscape);
    QCOMPARE(printer.pageWidthTwips(), 16838);
    // Any value other than the two orientations is refused with a pq::Error.
    QVERIFY_THROWS_EXCEPTION(pq::Error, printer.setOrientation(3));

    printer.setScaleMode(ScaleMode::Millimetres);
    // X = 280 mm fits only on a landscape A4 page, which is 297 mm wide. Y = 200 mm lies within
    // its 210 mm height.
    printer.setCurrentX(280);
    printer.setCurrentY(200);
    printer.printText(QStringLiteral("Edge"));
    printer.endDoc();
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(qRound(pages[0].width), 297);
    QVERIFY(qAbs(pages[0].word(QStringLiteral("Edge")).yMin - 200) < 0.05);
}

void TestPrinter::pagesWithNothingOnThemAreNeverSent()
{
    const QString path = pdfPath("pages.pdf");
    QtPrinter printer;
    choosePdf(printer, path);
    // A newPage before anything is printed, two newPage calls in a row, and a trailing newPage
    // must all add no blank page.
    printer.newPage();
    printer.printText(QStringLiteral("One"));
    printer.newPage();
    printer.newPage();
    printer.printText(QStringLiteral("Two"));
    printer.newPage();
    printer.endDoc();
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].texts(), QStringList{QStringLiteral("One")});
    QCOMPARE(pages[1].texts(), QStringList{QStringLiteral("Two")});

    // A document with nothing printed sends nothing at all.
    const QString none = pdfPath("none.pdf");
    // The same printer is reused here, so the earlier endDoc must have closed its document
    // completely.
    choosePdf(printer, none);
    printer.newPage();
    printer.endDoc();
    QVERIFY(!QFileInfo::exists(none));
}

void TestPrinter::discardedPageIsDroppedAndFinishedPagesPrint()
{
    const QString path = pdfPath("discard.pdf");
    QtPrinter printer;
    choosePdf(printer, path);
    printer.printText(QStringLiteral("Finished"));
    printer.newPage();
    printer.printText(QStringLiteral("Unfinished"));
    // discardPage drops only the page being drawn. Pages already ended by newPage stay.
    printer.discardPage();
    printer.endDoc();
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].texts(), QStringList{QStringLiteral("Finished")});
}

void TestPrinter::abandonedDocumentLeavesNoFile()
{
    QtPrinter printer;
    const QString unsent = pdfPath("unsent.pdf");
    choosePdf(printer, unsent);
    printer.printText(QStringLiteral("Cheque"));
    // Calling endDoc after abandonDoc must not write the abandoned document.
    printer.abandonDoc();
    printer.endDoc();
    QVERIFY(!QFileInfo::exists(unsent));

    // Pages already given to the file go with it.
    const QString sent = pdfPath("sent.pdf");
    choosePdf(printer, sent);
    printer.printText(QStringLiteral("One"));
    // newPage has already passed page "One" to the file, yet abandonDoc still removes the file.
    printer.newPage();
    printer.printText(QStringLiteral("Two"));
    printer.abandonDoc();
    QVERIFY(!QFileInfo::exists(sent));
}

void TestPrinter::failureIsReportedAndTheNextDocumentPrints()
{
    QtPrinter printer;
    // missing-folder is never created inside m_dir, so the file cannot be opened for writing.
    const QString unwritable = pdfPath("missing-folder/cheque.pdf");
    choosePdf(printer, unwritable);
    printer.printText(QStringLiteral("Cheque"));
    try {
        // The failure surfaces at endDoc, not at printText.
        printer.endDoc();
        QFAIL("a file that cannot be written must fail the document");
    } catch (const pq::Error &e) {
        QVERIFY2(e.description().contains(unwritable), qPrintable(e.description()));
    }
    // abandonDoc after the failed endDoc clears the failed document, so the next choosePdf starts
    // fresh.
    printer.abandonDoc();

    const QString path = pdfPath("after.pdf");
    choosePdf(printer, path);
    printer.printText(QStringLiteral("Again"));
    printer.endDoc();
    const QList<pdf::Page> pages = pdf::read(path);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].texts(), QStringList{QStringLiteral("Again")});
}

void TestPrinter::marginsOfAnEarlierPrinterNeverReachAPdf()
{
    QtPrinter printer;
    pq::ui::ScriptedDialogs dialogs;
    // The office printer's page layout: it cannot print within 6 mm of the sides and 12 mm of
    // the top and bottom. The dialog keeps that layout when the clerk then picks a PDF file.
    dialogs.answerPrinter(true, [](QPrinter &p) {
        // QMarginsF takes left, top, right and bottom, here in millimetres. They are given as both
        // the margins and the minimum margins of the layout.
        const QMarginsF least(6, 12, 6, 12);
        p.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, least,
                                    QPageLayout::Millimeter, least));
    });
    QVERIFY(printer.showDialog(nullptr));

    // Two PDF jobs after it: each counts from the page's corner.
    for (const char *name : {"first.pdf", "second.pdf"}) {
        const QString path = pdfPath(name);
        // This answer sets only the output file name, so the layout from the previous dialog would
        // otherwise stay in force.
        dialogs.answerPrinter(true, [path](QPrinter &p) { p.setOutputFileName(path); });
        QVERIFY(printer.showDialog(nullptr));
        printer.setScaleMode(ScaleMode::Millimetres);
        // In millimetres, the printable area must be the whole A4 page starting at the corner,
        // with none of the 6 mm and 12 mm margins carried over.
        QCOMPARE(printer.printableArea().toRect(), QRect(0, 0, 210, 297));
        printer.setCurrentX(50);
        printer.setCurrentY(20);
        printer.printText(QStringLiteral("Placed"));
        printer.endDoc();
        const QList<pdf::Page> pages = pdf::read(path);
        QCOMPARE(pages.size(), 1);
        const pdf::Word w = pages[0].word(QStringLiteral("Placed"));
        QVERIFY2(qAbs(w.xMin - 50) < 0.05 && qAbs(w.yMin - 20) < 0.05,
                 qPrintable(QStringLiteral("%1: at %2,%3").arg(QLatin1String(name)).arg(w.xMin).arg(w.yMin)));
    }
}

void TestPrinter::dialogOffersOnlyWhatIsHonoured_data()
{
    // pageRange says whether the request asks the dialog to offer a range of pages.
    QTest::addColumn<bool>("pageRange");
    QTest::newRow("one cheque") << false;
    QTest::newRow("a batch") << true;
}

void TestPrinter::dialogOffersOnlyWhatIsHonoured()
{
    QFETCH(bool, pageRange);
    // The real dialog, looked at while it is open and then cancelled.
    QPrinter printer;
    // The copy count is set to 2 so that a copies widget would have a value to show if the dialog
    // offered one.
    printer.setCopyCount(2);
    QStringList offeredOptions;
    // This starts as the opposite of the expected value, so if the timer never finds the dialog,
    // the comparison after choosePrinter fails.
    bool rangeOption = !pageRange;
    // A zero-delay single shot fires once the dialog's modal event loop is running, so the lambda
    // sees the dialog while it is open.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The dialog's child widgets are looked up by object name. Only enabled, visible ones
        // count as offered.
        for (const char *name : {"copies", "collate", "pagesLineEdit", "pageSetCombo", "reverse"}) {
            const auto *widget = dialog->findChild<QWidget *>(QLatin1String(name));
            if (widget && widget->isEnabled() && !widget->isHidden())
                offeredOptions << QLatin1String(name);
        }
        rangeOption = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        // Rejecting the dialog makes choosePrinter return false, which the next line requires.
        dialog->reject();
    });
    QVERIFY(!pq::ui::choosePrinter(printer, pq::ui::PrinterRequest{.pageRange = pageRange}));
    QCOMPARE(rangeOption, pageRange);
    // Copies and the print service's own page choices never; the order of several pages.
    QCOMPARE(offeredOptions, pageRange ? QStringList{QStringLiteral("reverse")} : QStringList{});
}

// QTEST_MAIN creates a QApplication, which QPrintDialog needs.
QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
