#pragma once

#include <span>

namespace pq::data {

// One currency of the shipped database (UTF-8 texts).
struct CurrencyRow
{
    int id;
    const char *country;
    const char *shortName;
    const char *currency;
    const char *subCurrency;
    const char *symbol;
    int calcMillion;
};

// The currencies of the world the shipped database starts with, India as id 71.
std::span<const CurrencyRow> currencyList();

} // namespace pq::data
