#pragma once

// What the cheque book tests share: readable layout places in failure messages, a layout written
// straight into a Bank_Master row, and a bank added with its layout.

#include "chequebook/ChequeLayout.h"
#include "chequebook/TwipRect.h"
#include "data/Schema.h"
#include "data/Statements.h"
#include "platform/db/Connection.h"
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

struct Bank
{
    QString name;
    int currencyId = data::HomeCurrencyId;
    ChequeLayout layout = ChequeLayout::defaults();
    QString accountNo;
    QString forName;
    QString signature;
    int drift = 0;
};

// Adds bank the way the cheque book form stores one; returns its id.
inline int addBank(db::Connection &c, const Bank &bank)
{
    db::Recordset rs;
    rs.open(c, data::Statements::bankList());
    rs.addNew();
    rs.setValue(QStringLiteral("BankName"), bank.name);
    rs.setValue(QStringLiteral("CurrencyId"), bank.currencyId);
    rs.setValue(QStringLiteral("AccountNo"), bank.accountNo);
    rs.setValue(QStringLiteral("ForName"), bank.forName);
    rs.setValue(QStringLiteral("Signature"), bank.signature);
    writeLayout(rs, bank.layout, bank.drift);
    rs.update();
    return rs.value(QStringLiteral("BankId")).toInt();
}

} // namespace pq::chequebook
