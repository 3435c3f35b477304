#pragma once

// Keeps catalogs fresh while the program runs: every 5 minutes, playlists whose catalog is a day
// old (or was never imported) are re-imported one after another, each followed by its guide.
// A playlist whose import fails waits before the next try: 5, 10, 20 and 40 minutes after
// failures that may pass, a day after any other (or after the fifth quick failure). The back-off
// lives in memory only; the request gate's stored pauses still apply after a restart.

#include "core/lifetime.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PlaylistRepository;
class GuideRepository;
class QTimer;

class SyncScheduler {
public:
    static constexpr qint64 intervalMs = 300'000;
    static constexpr qint64 staleAfterMs = 86'400'000;
    static constexpr qint64 firstRetryMs = 300'000;
    static constexpr qint64 longWaitMs = 86'400'000;
    static constexpr int quickRetries = 4;

    // When a playlist may next be tried and how many retryable failures came in a row.
    struct Backoff {
        int count = 0;
        qint64 nextAt = 0; // wall-clock ms
        bool operator==(const Backoff&) const = default;
    };

    SyncScheduler(PlaylistRepository& playlists, GuideRepository& guide);
    ~SyncScheduler();
    SyncScheduler(const SyncScheduler&) = delete;
    SyncScheduler& operator=(const SyncScheduler&) = delete;

    // Starts the 5-minute tick once; the first pass comes one period later.
    void start();
    // One pass; returns at once while another pass runs.
    QCoro::Task<void> tick();
    // The playlist is tried at the next pass again (a refresh by hand, a deletion, a change from
    // another device).
    void forget(const QString& playlistId);
    std::optional<Backoff> backoff(const QString& playlistId) const;
    bool running() const { return running_; }

private:
    QCoro::Task<void> pass();
    QCoro::Task<void> refresh(QString playlistId);

    PlaylistRepository& playlists_;
    GuideRepository& guide_;
    std::unique_ptr<QTimer> timer_;
    bool running_ = false;
    QHash<QString, Backoff> backoff_;
    Lifetime lifetime_;
};
