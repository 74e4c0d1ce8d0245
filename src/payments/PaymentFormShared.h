#pragma once

// What the payment form's source files share: list columns, colours and placement rules.

#include "chequebook/TwipRect.h"
#include "controls/host/ZelTextHost.h"
#include "data/LeafRules.h"
#include "platform/ui/OleColor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QString>
#include <QStyle>
#include <QVariant>
#include <cmath>

namespace pq::payments::paymentform {

using chequebook::TwipRect;
using controls::ZelTextHost;

constexpr int ListTab = 0;
constexpr int DetailsTab = 1;
constexpr int PrintColumn = 0;
constexpr int CancelColumn = 8;
constexpr quint32 ChequeControlColor = 0x00C0E0FF;

// A cheque number as the form shows it: six digits at least, with leading zeros.
inline QString chequeNoText(const QVariant &chequeNo)
{
    return data::LeafRules::leafText(chequeNo.toLongLong());
}

inline QString column(const char *name)
{
    return QString::fromLatin1(name);
}

inline bool ticked(const QVariant &value)
{
    return value.isValid() && !value.isNull() && value.toInt() != 0;
}

inline int flag(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

inline void setBackColor(QWidget *widget, quint32 color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ui::colorFromOle(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Twips between "Cheque Date :" and its picker.
constexpr float DateCaptionGap = 120;

// Where "Amount" starts: just right of its box, or just left of it where the leaf ends there.
inline float amountCaptionLeft(const TwipRect &amount, float captionWidth, float leafWidth)
{
    return amount.right() + captionWidth <= leafWidth ? amount.right() : amount.left - captionWidth;
}

// Pixels an amount box needs to show the largest amount whole.
inline int widestAmountWidth(const ZelTextHost &box)
{
    const QLineEdit *edit = box.findChild<QLineEdit *>();
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    // The line edit keeps two pixels either side of its text, inside its frame.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    return edit->fontMetrics().horizontalAdvance(QStringLiteral("9,99,99,99,99,999.99")) + margins.left()
           + margins.right() + 2 * 2 + 2 * frame;
}

// A fitting limit in whole twips: a measured width (whole pixels times twips per pixel) fits when
// it is at most the control's width.
inline int limitOf(const TwipRect &rect)
{
    return int(std::floor(rect.width));
}

} // namespace pq::payments::paymentform
