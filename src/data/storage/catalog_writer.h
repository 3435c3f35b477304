#pragma once

// Stores whole libraries and guides through a connection of its own on one worker thread. With the
// write-ahead log, the event loop's connection keeps reading the previous catalog until the commit,
// and the loop keeps turning while tens of megabytes are written.
//
// Each job runs inside BEGIN IMMEDIATE … COMMIT on the worker; the awaiting coroutine resumes on
// its own thread after the commit (announcing the change is its business), or gets the job's
// failure with nothing written. A failed job closes the worker's connection, and the next job opens
// it again: a database that went read-only or away never leaves a half-usable connection behind.
// The job gets the worker's connection and values it owns; it never touches the loop's objects.

#include "data/storage/sqlite.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <type_traits>

struct sqlite3;

class CatalogWriter {
public:
    // `prepare` readies each connection the worker opens (functions, hooks), on the worker.
    CatalogWriter(QString path, std::function<void(sqlite3*)> prepare);
    // Waits for the job under way and closes the connection.
    ~CatalogWriter();
    CatalogWriter(const CatalogWriter&) = delete;
    CatalogWriter& operator=(const CatalogWriter&) = delete;

    // The value of `job(connection)` committed in one transaction on the worker.
    template <class Job, class T = std::invoke_result_t<Job&, SqliteConnection&>>
    QCoro::Task<T> transaction(Job job)
    {
        const Busy busy(jobs_);
        struct Outcome {
            std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
            std::exception_ptr failure;
        };
        QFuture<std::shared_ptr<Outcome>> running = QtConcurrent::run(&pool_, [this, job = std::move(job)]() mutable {
            auto outcome = std::make_shared<Outcome>();
            try {
                SqliteConnection& connection = open();
                begin(connection);
                if constexpr (std::is_void_v<T>)
                    job(connection);
                else
                    outcome->value.emplace(job(connection));
                commit(connection);
            } catch (...) {
                outcome->failure = std::current_exception();
                abandon();
            }
            return outcome;
        });
        const std::shared_ptr<Outcome> outcome = co_await running;
        if (outcome->failure)
            std::rethrow_exception(outcome->failure);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(*outcome->value);
    }

    // Blocks until no job is under way: for tests and shutdown.
    void waitForIdle();

    // Whether a job was handed over and its caller has not resumed yet; while it is, the loop's own
    // writes would wait for the writer's commit. Read on the loop only.
    bool busy() const { return jobs_->count > 0; }
    // Called on the loop each time the last job's caller resumes.
    void setOnIdle(std::function<void()> onIdle) { jobs_->onIdle = std::move(onIdle); }

private:
    // Shared with the callers, which may resume after the writer is gone (a detached save at exit).
    struct Jobs {
        int count = 0;
        std::function<void()> onIdle;
    };
    // Counts a job from its hand-over until its caller resumes, on the loop.
    struct Busy {
        explicit Busy(std::shared_ptr<Jobs> jobs) : jobs(std::move(jobs)) { ++this->jobs->count; }
        ~Busy()
        {
            if (--jobs->count == 0 && jobs->onIdle)
                jobs->onIdle();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        std::shared_ptr<Jobs> jobs;
    };

    SqliteConnection& open();
    static void begin(SqliteConnection& connection);
    static void commit(SqliteConnection& connection);
    // Rolls back what is open and lets the connection go.
    void abandon() noexcept;

    QString path_;
    std::function<void(sqlite3*)> prepare_;
    std::unique_ptr<SqliteConnection> connection_; // used on the worker only
    std::shared_ptr<Jobs> jobs_ = std::make_shared<Jobs>();
    QThreadPool pool_;
};
