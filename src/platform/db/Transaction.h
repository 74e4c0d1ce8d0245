#pragma once

namespace pq::db {

class Connection;

// Begins on construction, taking the write lock as early as the engine allows (BEGIN IMMEDIATE on a
// file); rolled back on destruction unless commit() ran. The destructor never throws.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();

private:
    Connection &m_connection;
    bool m_active = false;
};

} // namespace pq::db
