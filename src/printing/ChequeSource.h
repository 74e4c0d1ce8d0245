#pragma once

#include "printing/ChequeFace.h"

#include <QString>

namespace pq::data {
class PrintRegister;
}

namespace pq::printing {

// Which cheque a page carries.
struct ChequeIdentity
{
    int entryId = 0;
    int bankId = 0;
    qint64 chequeNo = 0;
};

// What the printing needs of the payment form. Failures throw pq::Error.
class ChequeSource
{
public:
    virtual ~ChequeSource();

    // Whether the form shows a payment (none when the list is empty or filtered down to nothing).
    virtual bool showsEntry() = 0;
    // The cheque as the form shows it now.
    virtual ChequeFace face() = 0;

    // Narrows the payment list to the ticked entries, in its order (replacing whatever filter it
    // had), and moves to the first of them.
    virtual void selectTicked() = 0;
    // Past the list's last row.
    virtual bool atEnd() = 0;
    // Loads the list's current entry into the form, as moving to its row does. False when that
    // failed; the form has then reported the failure itself.
    virtual bool loadCurrent() = 0;
    // The cheque number of the list's current entry, as the form shows it.
    virtual QString currentChequeNo() = 0;
    virtual void next() = 0;
    // Shows every entry in the list again, with no filter.
    virtual void clearSelection() = 0;

    // The register of printed cheques; without one nothing is recorded and nothing asked.
    virtual data::PrintRegister *printRegister() { return nullptr; }
    // The entry the form shows.
    virtual ChequeIdentity shownCheque() { return {}; }
    // The EntryId of the list's current entry, without loading it.
    virtual int listEntryId() { return 0; }
};

} // namespace pq::printing
