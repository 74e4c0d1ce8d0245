#pragma once

// For tests: a cheque face as the payment form shows one, and a stand-in for the form with a list
// of entries, some ticked for printing.

#include "platform/ui/Dialogs.h"
#include "printing/ChequeSource.h"

#include <QList>
#include <QStringList>

namespace fixture {

using pq::printing::ChequeFace;
using pq::printing::FaceControl;

inline FaceControl at(const QString &text, float left, float top, bool ticked = false)
{
    return FaceControl{text, left, top, ticked};
}

// Every element filled, at a bank's places moved right by dx and down by dy twips from the form's
// design places (the account-payee box stands clear of the others, so its rule stays on the page).
inline ChequeFace face(const QString &payee, const QString &amount, float dx = 0, float dy = 0)
{
    ChequeFace f;
    f.chkPayesAC = at(QStringLiteral("A/c Payee Only"), 3500 + dx, 2100 + dy, true);
    f.dtpChequeDate = at(QString(), 8700 + dx, 180 + dy);
    f.chequeDate = QDate(2024, 3, 15);
    f.cmbPay1 = at(payee + QLatin1Char(' '), 1020 + dx, 660 + dy);
    f.cmbPay2 = at(QStringLiteral(" "), 1020 + dx, 1080 + dy);
    f.lblBanner = at(QStringLiteral("***********"), 9060 + dx, 1140 + dy, true);
    f.lblRupees1 = at(QStringLiteral(" One Thousand Two Hundred"), 1020 + dx, 1500 + dy);
    f.lblRupees2 = at(QStringLiteral("Thirty Four Only"), 1020 + dx, 1860 + dy);
    f.txtAmount = at(amount, 8520 + dx, 1620 + dy);
    f.txtNotOver = at(QStringLiteral("5,000"), 1020 + dx, 2760 + dy);
    f.ChkNonNegotiable = at(QStringLiteral("Non-Negotiable"), 1020 + dx, 2340 + dy, true);
    f.lblAccountNo = at(QStringLiteral("AC-1001"), 2160 + dx, 3060 + dy);
    f.lblFor = at(QStringLiteral("For Orvane Traders"), 7500 + dx, 2460 + dy);
    f.lblSignature = at(QStringLiteral("Authorised Signatory"), 7920 + dx, 3060 + dy);
    f.imgChequeWidth = 10410;
    f.imgChequeHeight = 3435;
    f.bankName = QStringLiteral("Orvane Bank");
    f.chequeNo = QStringLiteral("000150");
    return f;
}

struct Entry
{
    QString chequeNo;
    bool ticked = false;
    ChequeFace face;
    bool failsToLoad = false;
    int entryId = 0;
};

// The payment form as printing sees it: a list of entries, filtered to the ticked ones while a
// batch prints; loading an entry that fails reports it as the form's row change does.
class FakeChequeForm final : public pq::printing::ChequeSource
{
public:
    QList<Entry> entries;
    ChequeFace shown;
    QStringList events; // "select ticked", "load 000150", "clear selection"
    bool filtered = false;
    bool showing = true; // false: the details show no payment, as under a list filtered to nothing
    pq::data::PrintRegister *printed = nullptr; // the register, when the test keeps one
    pq::printing::ChequeIdentity shownIdentity;

    bool showsEntry() override { return showing && !entries.isEmpty(); }
    ChequeFace face() override { return shown; }
    void selectTicked() override
    {
        events << QStringLiteral("select ticked");
        filtered = true;
        m_row = 0;
    }
    bool atEnd() override { return m_row >= rows().size(); }
    bool loadCurrent() override
    {
        const Entry &e = entries[rows()[m_row]];
        events << QStringLiteral("load ") + e.chequeNo;
        if (e.failsToLoad) {
            pq::ui::msgBox(QStringLiteral("Entry not found"));
            return false;
        }
        shown = e.face;
        shown.chequeNo = e.chequeNo;
        shownIdentity = {e.entryId, 1, e.chequeNo.toLongLong()};
        return true;
    }
    QString currentChequeNo() override { return entries[rows()[m_row]].chequeNo; }
    void next() override { ++m_row; }
    void clearSelection() override
    {
        events << QStringLiteral("clear selection");
        filtered = false;
        m_row = 0;
    }
    pq::data::PrintRegister *printRegister() override { return printed; }
    pq::printing::ChequeIdentity shownCheque() override { return shownIdentity; }
    int listEntryId() override { return entries[rows()[m_row]].entryId; }

private:
    QList<int> rows() const
    {
        QList<int> list;
        for (int i = 0; i < entries.size(); ++i) {
            if (!filtered || entries[i].ticked)
                list << i;
        }
        return list;
    }

    int m_row = 0;
};

} // namespace fixture
