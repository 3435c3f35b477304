/*
 * Keeps a bounded set of connections. acquire hands out an idle connection, or opens a new one
 * while fewer than size_ exist, and otherwise blocks until one comes back. A Lease's destructor
 * rolls back any open transaction and returns the connection, waking one waiter.
 */
#include "sync_stack/pg_pool.h"

PgPool::PgPool(QByteArray conninfo, int size)
    : conninfo_(std::move(conninfo))
    , size_(size)
{
}

PgPool::Lease::Lease(PgPool* pool, std::unique_ptr<PgConnection> connection)
    : pool_(pool)
    , connection_(std::move(connection))
{
}

PgPool::Lease::~Lease()
{
    if (connection_) {
        connection_->rollbackQuietly();
        pool_->release(std::move(connection_));
    }
}

PgPool::Lease PgPool::acquire()
{
    QMutexLocker lock(&mutex_);
    // The slot is counted under the lock but the connect happens outside it, so other threads are
    // not held up; a failed connect gives the slot back and wakes a waiter.
    while (idle_.empty() && opened_ >= size_)
        freed_.wait(&mutex_);
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(this, std::move(connection));
    }
    ++opened_;
    lock.unlock();
    try {
        return Lease(this, std::make_unique<PgConnection>(conninfo_));
    } catch (...) {
        QMutexLocker again(&mutex_);
        --opened_;
        freed_.wakeOne();
        throw;
    }
}

void PgPool::release(std::unique_ptr<PgConnection> connection)
{
    QMutexLocker lock(&mutex_);
    idle_.push_back(std::move(connection));
    freed_.wakeOne();
}
