/*
 * Keeps the description and code, together with a UTF-8 copy for what().
 */
#include "platform/core/Error.h"

namespace pq {

// m_what is built from m_description, which works only because m_description is declared before
// it.
Error::Error(QString description, int code)
    : m_description(std::move(description)), m_code(code), m_what(m_description.toUtf8())
{
}

} // namespace pq
