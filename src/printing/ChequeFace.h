#pragma once

#include "printing/BankPrintStyle.h"

#include <QDate>
#include <QString>

#include <optional>

namespace pq::printing {

// One cheque element as the payment form shows it: the control's text or caption, its place on
// the cheque picture in twips, and for a check box whether it is ticked. A line element (payee,
// words) has its width, the room its text must fit in; 0 elsewhere, where the room runs to the
// leaf's right edge.
struct FaceControl
{
    QString text;
    float left = 0;
    float top = 0;
    bool ticked = false;
    float width = 0;
};

// What printing reads off the payment form: the controls that are printed, named after them.
struct ChequeFace
{
    FaceControl chkPayesAC;               // caption "A/c Payee Only"
    FaceControl dtpChequeDate;            // its place; the date itself below
    std::optional<QDate> chequeDate;      // none when the picker's box is unticked
    FaceControl cmbPay1;
    FaceControl cmbPay2;
    FaceControl lblBanner;                // the bearer strike-out check box
    FaceControl lblRupees1;
    FaceControl lblRupees2;
    FaceControl txtAmount;
    FaceControl txtNotOver;
    FaceControl ChkNonNegotiable;
    FaceControl lblAccountNo;
    FaceControl lblFor;
    FaceControl lblSignature;
    float imgChequeWidth = 0;             // the cheque picture's width in twips: the bank's cheque width
    float imgChequeHeight = 0;            // and its height: the bank's cheque height
    QString bankName;                     // the chosen bank, as the bank box shows it
    QString chequeNo;                     // as the cheque number box shows it
    BankPrintStyle style;                 // the bank's printer offsets and date style
};

} // namespace pq::printing
