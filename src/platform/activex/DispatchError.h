#pragma once

#include "platform/activex/DispatchTypes.h"

#include <functional>

namespace pq::activex {

QString errorDescription(int number);

// Throws the pq::Error of a dispatch error number with its standard description.
[[noreturn]] void raiseError(int number);

// Runs `work` and gives its failure as a DispResult: nothing is thrown across a library's edge.
DispResult resultOf(const std::function<void()> &work);

} // namespace pq::activex
