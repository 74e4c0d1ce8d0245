#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace pq {

// The one failure type of the data and platform layers. Form handlers catch it at their edge
// and show description() in a message box. A description never carries the database key.
class Error : public std::exception
{
public:
    explicit Error(QString description, int code = 0);

    const QString &description() const noexcept { return m_description; }
    // Layer-specific number so callers can tell one failure from another (0: unspecified).
    int code() const noexcept { return m_code; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    int m_code;
    QByteArray m_what;
};

} // namespace pq
