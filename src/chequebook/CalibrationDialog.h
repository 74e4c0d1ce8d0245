#pragma once

#include "chequebook/ChequeLayout.h"
#include "printing/BankPrintStyle.h"

#include <QDialog>
#include <QPointer>

class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

namespace pq::chequebook {

// "Calibrate...": prints a calibration page for the shown bank in the chosen orientation and
// takes the offsets the clerk measured on it, typed or nudged 0.5 mm at a time. Save accepts;
// the offsets are then calibration().
class CalibrationDialog final : public QDialog
{
    Q_OBJECT

public:
    CalibrationDialog(const QString &bankName, const ChequeLayout &layout, const printing::BankPrintStyle &style,
                      QWidget *parent = nullptr);

    printing::Calibration calibration() const { return m_style.calibration; }

    QPointer<QRadioButton> optPortrait;
    QPointer<QRadioButton> optLandscape;
    QPointer<QDoubleSpinBox> txtOffsetX; // millimetres, to the right
    QPointer<QDoubleSpinBox> txtOffsetY; // millimetres, downwards
    QPointer<QPushButton> cmdPrintPage;
    QPointer<QPushButton> cmdSave;
    QPointer<QPushButton> cmdClose;

private:
    bool landscape() const;
    // The boxes show the offsets of the chosen orientation.
    void showOffsets();
    void keepOffsets();

    QString m_bankName;
    ChequeLayout m_layout;
    printing::BankPrintStyle m_style;
    bool m_showing = false;
};

} // namespace pq::chequebook
