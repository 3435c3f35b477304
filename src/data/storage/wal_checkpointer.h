#pragma once

// Copies the write-ahead log back into the database file on a worker thread, through a connection
// of its own. An import commits tens of megabytes at once; copying and syncing them again on the
// event loop, as SQLite's automatic checkpoint does inside the commit, would double the wait.

#include <QString>
#include <memory>

struct sqlite3;

class WalCheckpointer {
public:
    // Replaces the automatic checkpoint of `connection` (the file at `path`): once a commit leaves
    // `pages` or more pages in the log, a checkpoint starts on the worker unless one is under way.
    WalCheckpointer(sqlite3* connection, const QString& path, int pages = 1000);
    // Waits for a checkpoint under way and closes the worker's connection.
    ~WalCheckpointer();

    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Watches another connection's commits the same way (the writer's, on its own thread); the
    // connection must close before this checkpointer goes.
    void watch(sqlite3* connection);

    // Blocks until no checkpoint is under way.
    void waitForIdle();

private:
    struct State;
    std::unique_ptr<State> state_;
    sqlite3* connection_;
};
