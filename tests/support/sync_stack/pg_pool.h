#pragma once

// A few connections as one role, shared by the gateway's worker threads.

#include "sync_stack/pg_connection.h"

#include <QMutex>
#include <QWaitCondition>
#include <memory>
#include <vector>

class PgPool {
public:
    PgPool(QByteArray conninfo, int size);

    // Waits for a free connection; it goes back to the pool when the lease ends.
    class Lease {
    public:
        Lease(PgPool* pool, std::unique_ptr<PgConnection> connection);
        ~Lease();
        Lease(Lease&&) = default;
        PgConnection& operator*() const { return *connection_; }
        PgConnection* operator->() const { return connection_.get(); }

    private:
        PgPool* pool_;
        std::unique_ptr<PgConnection> connection_;
    };
    Lease acquire();

private:
    void release(std::unique_ptr<PgConnection> connection);

    QByteArray conninfo_;
    int size_;
    int opened_ = 0;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    QMutex mutex_;
    QWaitCondition freed_;
};
