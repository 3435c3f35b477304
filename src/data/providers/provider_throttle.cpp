/*
 * Stores per-host throttle state as compact JSON in the key-value store under the prefix plus the
 * lower-cased host. It also turns Retry-After headers into a bounded wait. Reads never fail: a
 * missing entry, a non-object or unreadable text gives the all-zero state, and any bad field reads
 * as 0. Updates go read, transform, write, and a failed write is swallowed. clearProviderPause
 * lets code that holds only a URL lift a host's pause through a store built on the default prefix.
 */
#include "data/providers/provider_throttle.h"

#include "core/clock.h"
#include "data/storage/key_value_store.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace {

// Non-numbers, NaN, infinities and magnitudes near or past the qint64 limit all read as 0 instead
// of overflowing the cast; fractions are truncated toward zero.
qint64 integerOf(const QJsonObject& object, const char* key)
{
    const auto value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
        return 0;
    return static_cast<qint64>(number);
}

// Gives the wait in ms before the maxPauseMs cap. "120" gives 120000. A zero, negative or
// too-large count, an HTTP date not after now, or any other form gives 0.
qint64 uncappedRetryAfter(const std::optional<QString>& value, qint64 nowMs)
{
    if (!value)
        return 0;
    const QString text = value->trimmed();
    if (text.isEmpty())
        return 0;
    static const QRegularExpression seconds(QStringLiteral("^-?\\d+$"));
    static const QRegularExpression httpDate(
        QStringLiteral("^[A-Za-z]{3}, \\d{2} [A-Za-z]{3} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT$"));
    if (seconds.match(text).hasMatch()) {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        if (!ok || number <= 0 || number > std::numeric_limits<qint64>::max() / 1000)
            return 0;
        return number * 1000;
    }
    if (httpDate.match(text).hasMatch()) {
        // Drops the trailing " GMT" so the C-locale format can read the rest; the result is then
        // taken as UTC.
        auto date = QLocale::c().toDateTime(text.left(text.size() - 4), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
        if (!date.isValid())
            return 0;
        date.setTimeSpec(Qt::UTC);
        const qint64 at = date.toMSecsSinceEpoch();
        return at > nowMs ? at - nowMs : 0;
    }
    return 0;
}

} // namespace

QString ProviderThrottleState::toJson() const
{
    const QJsonObject object{{QStringLiteral("nextRequestAt"), nextRequestAt},
                             {QStringLiteral("cooldownUntil"), cooldownUntil},
                             {QStringLiteral("lastLimitedAt"), lastLimitedAt},
                             {QStringLiteral("limitStrikes"), limitStrikes},
                             {QStringLiteral("pauseClearedAt"), pauseClearedAt}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<ProviderThrottleState> ProviderThrottleState::fromJson(const QString& text)
{
    const auto document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const auto object = document.object();
    return ProviderThrottleState{integerOf(object, "nextRequestAt"), integerOf(object, "cooldownUntil"),
                                 integerOf(object, "lastLimitedAt"), integerOf(object, "limitStrikes"),
                                 integerOf(object, "pauseClearedAt")};
}

KeyValueProviderThrottleStore::KeyValueProviderThrottleStore(SqliteKeyValueStore& keyValues, QString prefix)
    : keyValues_(keyValues), prefix_(std::move(prefix))
{
}

ProviderThrottleState KeyValueProviderThrottleStore::read(const QString& host) const
{
    const auto stored = keyValues_.get(key(host));
    if (!stored)
        return {};
    return ProviderThrottleState::fromJson(*stored).value_or(ProviderThrottleState{});
}

ProviderThrottleState KeyValueProviderThrottleStore::update(
    const QString& host, const std::function<ProviderThrottleState(ProviderThrottleState)>& transform)
{
    const auto next = transform(read(host));
    try {
        keyValues_.set(key(host), next.toJson());
    } catch (...) {
        // a store that cannot be written never stops a request
    }
    return next;
}

void KeyValueProviderThrottleStore::clearPause(const QString& host)
{
    const qint64 now = nowMs();
    // Zeroes the stored cooldown and stamps the clear time. The gate compares this stamp with the
    // time its in-memory pause was raised.
    update(host, [now](ProviderThrottleState state) {
        state.cooldownUntil = 0;
        state.pauseClearedAt = now;
        return state;
    });
}

void clearProviderPause(SqliteKeyValueStore& keyValues, const QString& url)
{
    // Only the host counts, so the path and query are ignored. A URL that yields no host leaves
    // the store untouched.
    const QString host = QUrl(url.trimmed()).host();
    if (!host.isEmpty())
        KeyValueProviderThrottleStore(keyValues).clearPause(host);
}

qint64 retryAfterMillis(const std::optional<QString>& value, qint64 nowMs)
{
    // For example, "200000" seconds gives 200000000 ms uncapped, which is cut to 86400000.
    return std::min(uncappedRetryAfter(value, nowMs), maxPauseMs);
}
