/*
 * Shows the About box as a single ChildForm. createControls lays out a background picture with the
 * product name, the maker's details from Maker.h and a rule drawn over it, plus a Close button
 * beside it. onLoad gives Close its picture from the main window's image list, and clicking the
 * mail label hands a mailto link to the shell.
 */
#include "app/frmAbout.h"

#include "app/Artwork.h"
#include "app/MDIForm1.h"
#include "app/Maker.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/GraphicalButton.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QLabel>

namespace pq::app {

using pq::ui::formFont;

// Created on first use and kept for the run.
frmAbout &frmAbout::instance()
{
    static frmAbout form;
    return form;
}

frmAbout::frmAbout() : ChildForm(QStringLiteral("About Scrivel"), 6450, 4110, 0x8000000E) {}

void frmAbout::createControls(QWidget *form)
{
    // Picture1 parents the labels and the line, so they draw over the picture and move with it.
    Picture1 = new QLabel(form);
    twips::place(Picture1, 0, 0, 6375, 3615);
    Picture1->setScaledContents(true);
    // The pixmap is rendered at the label's pixel size, so the label must be placed before this
    // line.
    Picture1->setPixmap(Artwork::picture("about").pixmap(Picture1->size()));

    Label1 = new QLabel(QStringLiteral("Scrivel 5.4"), Picture1);
    twips::place(Label1, 900, 120, 5355, 495);
    Label1->setFont(formFont("Verdana", 14.25, true));
    Label1->setAutoFillBackground(true);
    // The filled background and white Window colour give the title an opaque white band over the
    // picture.
    QPalette white = Label1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label1->setPalette(white);

    Line1 = new QFrame(Picture1);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    // The rule runs from 960 to 6360 twips across and is one pixel high, with each axis converted
    // on its own.
    Line1->setGeometry(twips::toPixelsX(960), twips::toPixelsY(720), twips::toPixelsX(6360 - 960), 1);

    Label2 = new QLabel(QString::fromLatin1(maker::Name), Picture1);
    twips::place(Label2, 2100, 900, 1455, 255);
    Label2->setFont(formFont("MS Sans Serif", 9.75, true));

    Label3 = new QLabel(QString::fromLatin1(maker::PostalAddress), Picture1);
    twips::place(Label3, 2100, 1320, 2775, 615);
    // Top-left alignment makes the multi-line address start at the top of its box.
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label4 = new pq::ui::ClickableLabel(QString::fromLatin1(maker::MailAddress), Picture1);
    Label4->setFont(formFont("MS Sans Serif", 8.25, false, true));
    QPalette link = Label4->palette();
    link.setColor(QPalette::WindowText, pq::ui::colorFromOle(0x00C00000));
    Label4->setPalette(link);
    Label4->setCursor(Artwork::pointer());
    // adjustSize sizes the label to its text first, and place is then given only a position.
    Label4->adjustSize();
    twips::place(Label4, 2100, 1980);
    connect(Label4, &pq::ui::ClickableLabel::clicked, this, &frmAbout::mailToMaker);

    Label5 = new QLabel(QStringLiteral("Tel.: ") + QString::fromLatin1(maker::Telephone), Picture1);
    Label5->adjustSize();
    twips::place(Label5, 2100, 2280);

    cmdClose = new pq::ui::GraphicalButton(QStringLiteral("&Close"), form);
    twips::place(cmdClose, 5580, 3300, 855, 795);
    cmdClose->setCursor(Artwork::pointer());
    connect(cmdClose, &QAbstractButton::clicked, this, &frmAbout::unload);
    setCancelButton(cmdClose);
}

void frmAbout::onLoad()
{
    // Index 6 of ImageList2 is the Close picture; the list is filled in MDIForm1's constructor, so
    // it exists even before the main window loads.
    cmdClose->setIcon(MDIForm1::instance().ImageList2().picture(6));
}

// The address is appended to "mailto:" as it stands, followed by a fixed subject query.
void frmAbout::mailToMaker()
{
    // The result is not examined: without a mail program nothing happens.
    pq::ui::shellOpen(QStringLiteral("mailto:") + QString::fromLatin1(maker::MailAddress)
                          + QStringLiteral("?subject=Scrivel 5.1"),
                      form());
}

} // namespace pq::app
