#pragma once

// Codes of the pq::Error failures thrown by the wording library, so that callers can tell
// them apart; each error's description is written to be shown to the user as it stands.
namespace pq::wording {

enum ErrorCode : int {
    // More whole digits than a cheque amount can have (at most 12); words for another
    // number must never reach a cheque, so the amount is refused rather than cut.
    AmountTooLarge = 2101,
    // FitTwoLines: the first word (with its space) is wider than the first line.
    FirstWordTooWide = 2102,
    // A helper was given a number outside its range (ThreeDigitsInWords: 0 to 999).
    NumberOutOfRange = 2103,
};

} // namespace pq::wording
