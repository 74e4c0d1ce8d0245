#pragma once

namespace pq::spreadsheet {

// Codes carried by pq::Error from this layer.
enum ErrorCode : int {
    CannotWrite = 7201,   // the workbook could not be created or written
    CannotRead = 7202,    // the file is missing or not a workbook this reader knows; the message says why
    NoSuchSheet = 7203,   // the workbook has no sheet of that name
    OutOfOrder = 7204,    // a cell written above or left of one written before
    ReadCancelled = 7205, // the reading was stopped by the one who asked for it
};

} // namespace pq::spreadsheet
