#pragma once

#include <QStringList>

namespace pq::data {

// The server's schema 1: tables, the unique rules that back the forms' checks, indexes, ExportQuery
// and the version table, in order. (The file's schema is Schema.cpp's schemaStatements().)
QStringList serverSchemaStatements();

// The statements of upgrade step version on the server: the file's own (as the step lists them),
// or the server's form of the step where the file's SQL is SQLite's alone.
QStringList serverUpgradeStatements(int version, const QStringList &fileStatements);

} // namespace pq::data
