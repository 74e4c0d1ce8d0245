#pragma once

namespace pq::db {

// Codes carried by pq::Error from this layer, so callers can tell failures apart.
enum ErrorCode : int {
    // A filter expression the row set cannot read; the grid filter shows its own message for it.
    FilterCannotOpen = -2147217825,
    SqlFailed = 7001,          // any other refusal of the database engine
    FileMissing = 7002,        // the database file does not exist
    WrongPasswordOrDamaged = 7003,
    NoEncryption = 7004,       // the SQLite library in use cannot encrypt
    BadConnectionString = 7005,
    NotOpen = 7006,            // connection or row set closed
    NoCurrentRow = 7007,       // before the first or after the last row
    NoSuchField = 7008,
    ConversionFailed = 7009,   // a value that does not fit the column's type
    NotUpdatable = 7010,       // the column or row set cannot be written
    RowChanged = 7011,         // another connection changed or deleted the row since it was read
    RowInUse = 7012,           // other rows still refer to it (foreign key)
    ConstraintFailed = 7013,   // any other constraint of the schema
    BadSort = 7014,
    BadFind = 7015,
    Busy = 7016,               // the file stayed locked by another writer
    FileExists = 7017,         // a new database would overwrite a file
    ReadOnly = 7018,           // the database file is read-only
    NewerSchema = 7019,        // made by a newer program: this one cannot read it
    Duplicate = 7020,          // a unique rule of the schema (a cheque number, a bank name)
    ConnectionLost = 7021,     // the server went away; the next statement connects again
    ServerUnreachable = 7022,  // no server at the address, or it refused the connection
    NoRights = 7023,           // the server's role may not do this
    NotEmpty = 7024,           // a database to be set up holds tables already
};

} // namespace pq::db
