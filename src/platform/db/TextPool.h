#pragma once

#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <cstring>
#include <string>
#include <vector>

namespace pq::db {

// A column's texts, each row holding the number of its text: repeated texts (bank names,
// symbols, payees paid again and again) are kept once. A column of mostly distinct texts stops
// looking for repeats after a while. Texts are found again by their bytes as read, through a table
// that keeps each one's hash beside it, so that a miss rarely compares bytes.
class TextPool
{
public:
    TextPool() { m_texts.emplace_back(QStringLiteral("")); }

    quint32 add(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return 0;
        if (!m_sharing)
            return append(QString::fromUtf8(bytes));
        ++m_lookups;
        const quint64 hash = hashOf(bytes);
        size_t at = slotFor(hash);
        for (; m_slots[at].id != 0; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[at];
            if (slot.hash == hash && slot.length == quint32(bytes.size())
                && std::memcmp(m_bytes.data() + slot.offset, bytes.data(), slot.length) == 0)
                return slot.id;
        }
        const quint32 id = append(QString::fromUtf8(bytes));
        // Judged once enough texts were seen: most of them new means little to share.
        if (m_kept >= MaxKept || (m_lookups >= 8192 && m_kept * 2 > m_lookups)) {
            m_sharing = false;
            m_slots = {};
            m_bytes = {};
            return id;
        }
        m_slots[at] = {hash, quint32(m_bytes.size()), quint32(bytes.size()), id};
        m_bytes.append(bytes.data(), size_t(bytes.size()));
        if (++m_kept * 2 > qsizetype(m_slots.size()))
            grow();
        return id;
    }

    // A text written by the program; an edit keeps its old text until the rows are read again.
    quint32 add(const QString &text) { return text.isEmpty() ? 0 : append(text); }

    const QString &at(quint32 id) const { return m_texts[id]; }
    size_t size() const { return m_texts.size(); }

private:
    static constexpr qsizetype MaxKept = 65536;

    struct Slot
    {
        quint64 hash = 0;
        quint32 offset = 0; // of the text's bytes in m_bytes
        quint32 length = 0;
        quint32 id = 0; // 0: empty (the empty text never comes here)
    };

    static quint64 hashOf(QByteArrayView bytes) { return qHashBits(bytes.data(), size_t(bytes.size())); }
    size_t slotFor(quint64 hash) const { return size_t(hash ^ (hash >> 29)) & (m_slots.size() - 1); }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.id == 0)
                continue;
            size_t at = slotFor(slot.hash);
            while (m_slots[at].id != 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = slot;
        }
    }

    quint32 append(const QString &text)
    {
        m_texts.push_back(text);
        return quint32(m_texts.size() - 1);
    }

    std::vector<QString> m_texts;
    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::string m_bytes;
    qsizetype m_kept = 0;
    qsizetype m_lookups = 0;
    bool m_sharing = true;
};

} // namespace pq::db
