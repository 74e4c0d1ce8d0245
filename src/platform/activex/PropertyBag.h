#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace pq::activex {

// The container's store of one control's saved settings: keys in the order they were written,
// each with a value. Every read names a default, which an absent key gives, and every write names
// one too: a value equal to its default is left out of the bag.
class PropertyBag
{
public:
    PropertyBag() = default;
    PropertyBag(std::initializer_list<std::pair<QString, QVariant>> entries);

    QVariant read(const QString &key, const QVariant &defaultValue) const;
    void write(const QString &key, const QVariant &value, const QVariant &defaultValue);

    bool contains(const QString &key) const;
    QVariant value(const QString &key) const; // invalid when absent
    QStringList keys() const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Stores a value as it is, with no default (what a form's code uses to describe its settings).
    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);

    bool operator==(const PropertyBag &other) const = default;

private:
    QList<std::pair<QString, QVariant>> m_entries;
};

} // namespace pq::activex
