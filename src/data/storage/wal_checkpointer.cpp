#include "data/storage/wal_checkpointer.h"

#include <QRunnable>
#include <QThreadPool>
#include <atomic>
#include <sqlite3.h>

struct WalCheckpointer::State {
    QByteArray path;
    int pages = 1000;
    std::atomic<bool> running{false};
    sqlite3* worker = nullptr; // used by one checkpoint at a time, never beside another
    QThreadPool pool;

    void checkpoint()
    {
        if (!worker) {
            if (sqlite3_open_v2(path.constData(), &worker, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
                != SQLITE_OK) {
                sqlite3_close(worker);
                worker = nullptr;
                return; // the loop's connection goes on; the log is copied at its close
            }
            sqlite3_exec(worker, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        }
        // Copies what it can without waiting for the loop's reads or writes.
        sqlite3_wal_checkpoint_v2(worker, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    // Runs on the thread of whichever watched connection committed.
    static int onCommit(void* context, sqlite3*, const char*, int pages)
    {
        auto* state = static_cast<State*>(context);
        if (pages < state->pages || state->running.exchange(true))
            return SQLITE_OK;
        state->pool.start(QRunnable::create([state] {
            state->checkpoint();
            state->running = false;
        }));
        return SQLITE_OK;
    }
};

WalCheckpointer::WalCheckpointer(sqlite3* connection, const QString& path, int pages)
    : state_(std::make_unique<State>()), connection_(connection)
{
    state_->path = path.toUtf8();
    state_->pages = pages;
    state_->pool.setMaxThreadCount(1);
    sqlite3_wal_hook(connection_, State::onCommit, state_.get());
}

void WalCheckpointer::watch(sqlite3* connection)
{
    sqlite3_wal_hook(connection, State::onCommit, state_.get());
}

WalCheckpointer::~WalCheckpointer()
{
    sqlite3_wal_hook(connection_, nullptr, nullptr);
    waitForIdle();
    sqlite3_close(state_->worker);
}

void WalCheckpointer::waitForIdle()
{
    state_->pool.waitForDone();
}
