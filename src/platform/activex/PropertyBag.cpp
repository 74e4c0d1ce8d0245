/*
 * Keeps a control's settings as an ordered list of key/value pairs, searched one by one. Keys are
 * compared exactly, including case. set() updates a key in place or appends it, so it never makes
 * duplicates. write() drops a key whose value equals the given default, and read() returns the
 * default for an absent key.
 */
#include "platform/activex/PropertyBag.h"

namespace pq::activex {

PropertyBag::PropertyBag(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    // A key given twice keeps the later value, at the position of its first appearance.
    for (const auto &[key, value] : entries)
        set(key, value);
}

QVariant PropertyBag::read(const QString &key, const QVariant &defaultValue) const
{
    for (const auto &[k, v] : m_entries) {
        if (k == key)
            return v;
    }
    return defaultValue;
}

void PropertyBag::write(const QString &key, const QVariant &value, const QVariant &defaultValue)
{
    // Writing a value equal to its default removes an earlier stored value too, so the bag holds
    // only settings that differ.
    if (value == defaultValue)
        remove(key);
    else
        set(key, value);
}

bool PropertyBag::contains(const QString &key) const
{
    for (const auto &entry : m_entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

QVariant PropertyBag::value(const QString &key) const
{
    return read(key, QVariant());
}

QStringList PropertyBag::keys() const
{
    QStringList list;
    for (const auto &entry : m_entries)
        list.append(entry.first);
    return list;
}

void PropertyBag::set(const QString &key, const QVariant &value)
{
    // Updating in place keeps the key's original position; only a new key goes to the end.
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

void PropertyBag::remove(const QString &key)
{
    // Removing a key that is not there changes nothing.
    m_entries.removeIf([&](const auto &entry) { return entry.first == key; });
}

} // namespace pq::activex
