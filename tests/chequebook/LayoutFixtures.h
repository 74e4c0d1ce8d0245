#pragma once

// What the cheque book tests share: readable layout places in failure messages, and a layout
// written straight into a Bank_Master row.

#include "chequebook/ChequeLayout.h"
#include "chequebook/TwipRect.h"
#include "platform/db/Recordset.h"

#include <QtTest>

namespace pq::chequebook {

inline char *toString(const TwipRect &r)
{
    return QTest::toString(QStringLiteral("%1,%2 %3x%4")
                               .arg(double(r.left))
                               .arg(double(r.top))
                               .arg(double(r.width))
                               .arg(double(r.height)));
}

// Every layout column of the current row, and the four drift columns.
inline void writeLayout(db::Recordset &row, const ChequeLayout &layout, int drift = 0)
{
    row.setValue(QStringLiteral("ChequeWidth"), layout.chequeWidth);
    row.setValue(QStringLiteral("ChequeHeight"), layout.chequeHeight);
    for (int i = 0; i < LayoutItemCount; ++i) {
        const auto item = LayoutItem(i);
        row.setValue(ChequeLayout::startXColumn(item), layout[item].startX);
        row.setValue(ChequeLayout::startYColumn(item), layout[item].startY);
        if (ChequeLayout::isLine(item))
            row.setValue(ChequeLayout::endXColumn(item), layout[item].endX);
    }
    for (const char *column : {"DriftXLandscape", "DriftYLandscape", "DriftXPortrait", "DriftYPortrait"})
        row.setValue(QLatin1String(column), drift);
}

} // namespace pq::chequebook
