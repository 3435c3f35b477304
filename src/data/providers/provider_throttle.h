#pragma once

// Per-host throttle state of provider requests, persisted in the key-value store so that pauses
// and rate-limit back-off survive restarts.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class SqliteKeyValueStore;

struct ProviderThrottleState {
    // Wall-clock ms before which the next request should not start.
    qint64 nextRequestAt = 0;
    // Wall-clock ms until which the host is paused.
    qint64 cooldownUntil = 0;
    // Wall-clock ms of the last HTTP 429.
    qint64 lastLimitedAt = 0;
    // Consecutive rate limits counted for the back-off, 0–16.
    qint64 limitStrikes = 0;
    // Wall-clock ms when the viewer last cleared the host's pause; pauses held in memory from
    // before then no longer count.
    qint64 pauseClearedAt = 0;

    QString toJson() const;
    // Missing keys read as 0; none when the text is not a JSON object.
    static std::optional<ProviderThrottleState> fromJson(const QString& text);
    bool operator==(const ProviderThrottleState&) const = default;
};

class KeyValueProviderThrottleStore {
public:
    static inline const QString defaultPrefix = QStringLiteral("provider_throttle:");

    explicit KeyValueProviderThrottleStore(SqliteKeyValueStore& keyValues, QString prefix = defaultPrefix);

    // The stored state, or the all-zero state when missing or unreadable; never fails.
    ProviderThrottleState read(const QString& host) const;
    // Reads, transforms and writes; a failed write is ignored and the new state still returned.
    ProviderThrottleState update(const QString& host,
                                 const std::function<ProviderThrottleState(ProviderThrottleState)>& transform);

    // Lifts the host's pause, as when the viewer edits or re-adds a playlist on it.
    void clearPause(const QString& host);

private:
    QString key(const QString& host) const { return prefix_ + host.toLower(); }
    SqliteKeyValueStore& keyValues_;
    QString prefix_;
};

// The longest a single pause may last: a server's say never stops a host for longer.
constexpr qint64 maxPauseMs = 86'400'000;

// Milliseconds to wait from a "Retry-After" value (delay seconds or an HTTP date), at most
// maxPauseMs; 0 when absent, not positive, in the past or unreadable.
qint64 retryAfterMillis(const std::optional<QString>& value, qint64 nowMs);

// Lifts the pause of the host of the URL in the app's throttle store; nothing for a URL without a host.
void clearProviderPause(SqliteKeyValueStore& keyValues, const QString& url);
