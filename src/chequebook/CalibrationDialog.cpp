/*
 * A dialog that edits a bank's print calibration on its own copy of the bank's print style. Two
 * spin boxes show the offsets of the chosen orientation in millimetres, and every edit is written
 * back into that copy in tenths of a millimetre. Switching the orientation reloads the boxes from
 * the other pair of stored offsets. Printing the calibration page uses the layout, the current
 * style and the chosen orientation; after Save, the caller reads the result through calibration().
 */
#include "chequebook/CalibrationDialog.h"

#include "platform/printer/Printer.h"
#include "printing/CalibrationPage.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace pq::chequebook {
namespace {

// The arrow buttons nudge by half a millimetre; offsets are kept in tenths.
constexpr double Nudge = 0.5;
// The boxes are limited to ±50 mm, which is stored as ±500 tenths.
constexpr double LargestOffset = 50;

QDoubleSpinBox *offsetBox(QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setDecimals(1);
    box->setSingleStep(Nudge);
    box->setRange(-LargestOffset, LargestOffset);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// Rounds to the nearest tenth, halves away from zero: 1.25 mm gives 12.5, which becomes 13.
int tenths(double millimetres) { return int(std::lround(millimetres * 10)); }

} // namespace

CalibrationDialog::CalibrationDialog(const QString &bankName, const ChequeLayout &layout,
                                     const printing::BankPrintStyle &style, QWidget *parent)
    : QDialog(parent), m_bankName(bankName), m_layout(layout), m_style(style)
{
    setWindowTitle(QStringLiteral("Calibrate %1").arg(bankName));
    optPortrait = new QRadioButton(QStringLiteral("P&ortrait"), this);
    optLandscape = new QRadioButton(QStringLiteral("&Landscape"), this);
    optPortrait->setChecked(true);
    txtOffsetX = offsetBox(this);
    txtOffsetY = offsetBox(this);
    cmdPrintPage = new QPushButton(QStringLiteral("&Print Calibration Page"), this);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdSave->setDefault(true);

    auto *orientation = new QHBoxLayout;
    orientation->addWidget(optPortrait);
    orientation->addWidget(optLandscape);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Orientation :"), orientation);
    form->addRow(QStringLiteral("Move right by :"), txtOffsetX);
    form->addRow(QStringLiteral("Move down by :"), txtOffsetY);
    auto *hint = new QLabel(QStringLiteral("Print the page on a cheque leaf, measure how far each box lies from "
                                           "its place on the leaf, and enter that distance."),
                            this);
    hint->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrintPage);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(hint);
    layoutBox->addLayout(form);
    layoutBox->addLayout(buttons);

    // The boxes are filled before their valueChanged connections exist, so this first fill cannot
    // write anything back.
    showOffsets();
    // Only optLandscape is connected: toggled fires both when it is checked and when it is
    // unchecked, so any switch of the two buttons reloads the boxes.
    connect(optLandscape, &QRadioButton::toggled, this, &CalibrationDialog::showOffsets);
    for (QDoubleSpinBox *box : {txtOffsetX.data(), txtOffsetY.data()})
        connect(box, &QDoubleSpinBox::valueChanged, this, &CalibrationDialog::keepOffsets);
    connect(cmdPrintPage, &QPushButton::clicked, this, [this] {
        printing::printCalibrationPage(printer::Printer::current(), m_bankName, m_layout, m_style,
                                       landscape() ? printer::Landscape : printer::Portrait, this);
    });
    connect(cmdSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool CalibrationDialog::landscape() const { return optLandscape->isChecked(); }

void CalibrationDialog::showOffsets()
{
    const printing::Calibration &c = m_style.calibration;
    // m_showing stops keepOffsets while the boxes are being loaded: setting X fires valueChanged
    // while Y still shows the other orientation's value, and storing that pair would mix the two
    // orientations.
    m_showing = true;
    // The stored tenths are shown as millimetres: 15 becomes 1.5 mm.
    txtOffsetX->setValue((landscape() ? c.xLandscape : c.xPortrait) / 10.0);
    txtOffsetY->setValue((landscape() ? c.yLandscape : c.yPortrait) / 10.0);
    m_showing = false;
}

void CalibrationDialog::keepOffsets()
{
    if (m_showing)
        return;
    // Both offsets of the chosen orientation are rewritten from the boxes; the other orientation's
    // pair stays as it was loaded.
    printing::Calibration &c = m_style.calibration;
    (landscape() ? c.xLandscape : c.xPortrait) = tenths(txtOffsetX->value());
    (landscape() ? c.yLandscape : c.yPortrait) = tenths(txtOffsetY->value());
}

} // namespace pq::chequebook
