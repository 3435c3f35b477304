#pragma once

// One import in progress: its progress reports and its cancellation. Provider calls are raced
// against the cancel, so a cancel takes effect at once and a late provider answer is dropped; the
// provider requests under way are given up too, so they hold no host's turn for nothing.

#include "data/playlists/playlist_progress.h"
#include "data/providers/abort_signal.h"
#include "data/providers/provider_errors.h"
#include "text/message_table.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

struct ImportRun {
    QString playlistId;
    QString name;
    ImportProgressCallback onProgress;
    std::optional<Library> library;
    std::vector<Library> completed;
    int itemCount = 0;
    bool cancelled = false;
    // Wakes the provider call now being awaited; set only while one is.
    std::function<void()> interrupt;
    // Handed to every provider call of the import.
    AbortHandle requests = AbortSignal::create();

    void cancel()
    {
        if (cancelled)
            return;
        cancelled = true;
        requests->abort();
        if (auto wake = std::exchange(interrupt, {}))
            wake();
    }

    // A cancel that landed while an awaited step had already finished is honoured here.
    void throwIfCancelled() const
    {
        if (cancelled)
            throw cancellation();
    }

    void report(ImportStage stage, const ProviderException* failure = nullptr) const
    {
        if (!onProgress)
            return;
        PlaylistImportProgress progress;
        progress.name = name;
        progress.playlistId = playlistId;
        progress.stage = stage;
        progress.library = library;
        progress.completed = completed;
        progress.itemCount = itemCount;
        if (failure) {
            progress.error = failure->message();
            progress.retryAt = failure->retryAt();
            progress.cancelled = failure->cancelled();
        }
        onProgress(progress);
    }

    static ProviderException cancellation()
    {
        ProviderFailureDetails details;
        details.cancelled = true;
        return ProviderException(S().errRefreshCancelled, details);
    }
};

namespace detail {
template <class T>
struct Race {
    std::optional<T> value;
    std::exception_ptr failure;
    bool settled = false;
    std::coroutine_handle<> waiter;

    void settle()
    {
        if (settled)
            return;
        settled = true;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

struct Unit {};

template <class T>
QCoro::Task<void> runInto(std::shared_ptr<Race<T>> race, QCoro::Task<T> task)
{
    try {
        race->value = co_await std::move(task);
    } catch (...) {
        race->failure = std::current_exception();
    }
    race->settle();
}

inline QCoro::Task<Unit> asUnit(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return Unit{};
}
} // namespace detail

// The provider call's result, or the cancellation if the run is cancelled first.
template <class T>
QCoro::Task<T> unlessCancelled(std::shared_ptr<ImportRun> run, QCoro::Task<T> task)
{
    if (run->cancelled)
        throw ImportRun::cancellation();
    auto race = std::make_shared<detail::Race<T>>();
    run->interrupt = [race] { race->settle(); };
    detail::runInto(race, std::move(task));
    struct Awaiter {
        detail::Race<T>& race;
        bool await_ready() const noexcept { return race.settled; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { race.waiter = handle; }
        void await_resume() const noexcept {}
    };
    co_await Awaiter{*race};
    run->interrupt = {};
    if (race->failure)
        std::rethrow_exception(race->failure);
    if (!race->value)
        throw ImportRun::cancellation();
    co_return std::move(*race->value);
}

inline QCoro::Task<void> unlessCancelled(std::shared_ptr<ImportRun> run, QCoro::Task<void> task)
{
    auto unit = detail::asUnit(std::move(task));
    auto raced = unlessCancelled<detail::Unit>(std::move(run), std::move(unit));
    co_await std::move(raced);
}
