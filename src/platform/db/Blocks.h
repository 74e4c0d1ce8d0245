#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace pq::db {

// A column's values in blocks of 64K rows: a million rows grow without copying those read before,
// and never hold an old and a new array at once. The first block grows as the rows come, so that
// a row set of a few rows stays small.
template <typename T>
class Blocks
{
public:
    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow();
        (*this)[m_size++] = value;
    }
    T &operator[](size_t i) { return m_blocks[i >> Shift][i & Mask]; }
    const T &operator[](size_t i) const { return m_blocks[i >> Shift][i & Mask]; }
    size_t size() const { return m_size; }

private:
    static constexpr int Shift = 16;
    static constexpr size_t BlockSize = size_t(1) << Shift;
    static constexpr size_t Mask = BlockSize - 1;

    void grow()
    {
        if (m_capacity >= BlockSize) {
            m_blocks.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
            m_capacity += BlockSize;
            return;
        }
        const size_t capacity = m_capacity == 0 ? 16 : m_capacity * 2;
        auto first = std::make_unique_for_overwrite<T[]>(capacity);
        if (m_size > 0)
            std::copy_n(m_blocks.front().get(), m_size, first.get());
        if (m_blocks.empty())
            m_blocks.push_back(std::move(first));
        else
            m_blocks.front() = std::move(first);
        m_capacity = capacity;
    }

    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace pq::db
