// Playback, downloads and profiles as QML reads and calls them: records as maps, actions by id and
// by name.

#include "state/app_model.h"

#include "state/services.h"

#include "core/clock.h"
#include "data/playlists/playlist_repository.h"
#include "text/message_table.h"

#include <QJsonValue>

namespace {

// Each file has its own anonymous namespace, so this helper repeats the one used by the find
// screens: an empty optional becomes null.
QVariant optionalText(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// null, absent or blank: none
std::optional<QString> languageFrom(const QVariant& value)
{
    // A null or missing value converts to an empty string. Trimming makes "  " count as none, and
    // "en " becomes "en".
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

// The aspect name is lowercased for QML, and savePlaybackPreferencesFrom uppercases it again
// before parsing, so the value round-trips.
QVariantMap AppModel::playbackPreferencesVariant() const
{
    const PlaybackPreferences& p = state_.playbackPreferences;
    return {{QStringLiteral("aspect"), name(p.aspect).toLower()},
            {QStringLiteral("speed"), p.speed},
            {QStringLiteral("audioLanguage"), optionalText(p.audioLanguage)},
            {QStringLiteral("subtitleLanguage"), optionalText(p.subtitleLanguage)},
            {QStringLiteral("subtitlesEnabled"), p.subtitlesEnabled},
            {QStringLiteral("autoplayNext"), p.autoplayNext},
            {QStringLiteral("swapControls"), p.swapControls}};
}

// Encodes the poster size with PosterSizeRules, and savePosterSize parses that same text back.
QString AppModel::posterSizeText() const
{
    return PosterSizeRules::encode(posterSize());
}

// Checks items already held in state before any repository read. It tries the playing, selected,
// next and previous slots, then the episode, continue, favorite and recent lists. The first match
// wins and is returned as a copy.
std::optional<CatalogItem> AppModel::heldItem(const QString& id) const
{
    for (const auto* single : {&state_.playingItem, &state_.selectedItem, &state_.nextEpisode, &state_.previousEpisode})
        if (*single && (*single)->id == id)
            return *single;
    for (const auto* list : {&state_.episodes, &state_.continueItems, &state_.favoriteItems, &state_.recentItems})
        for (const auto& item : *list)
            if (item.id == id)
                return item;
    return std::nullopt;
}

// Reaches the playlist repository only when no held item matches. The result can still be nullopt.
QCoro::Task<std::optional<CatalogItem>> AppModel::findItem(QString id)
{
    if (auto held = heldItem(id))
        co_return held;
    auto reading = services_.playlists.item(id);
    auto found = co_await std::move(reading);
    co_return found;
}

void AppModel::playEpisodeById(const QString& itemId, qint64 positionMs)
{
    runPlayEpisodeById(itemId, positionMs);
}

QCoro::Task<void> AppModel::runPlayEpisodeById(QString itemId, qint64 positionMs)
{
    // The QPointer becomes null if the model is destroyed while the lookup is suspended, so
    // nothing plays on a dead model.
    const QPointer<AppModel> self = this;
    auto finding = findItem(itemId);
    const std::optional<CatalogItem> episode = co_await std::move(finding);
    if (self && episode)
        playEpisode(*episode, positionMs);
}

void AppModel::reportProgress(const QString& itemId, qint64 positionMs, qint64 durationMs)
{
    // Without an active profile, nothing is saved.
    if (!activeProfile())
        return;
    const QString profile = *state_.activeProfileId;
    // The playing item is already held, so its progress is saved at once. Other ids go through the
    // asynchronous lookup.
    if (state_.playingItem && state_.playingItem->id == itemId) {
        const CatalogItem& item = *state_.playingItem;
        saveProgress({profile, item.playlistId, item.id, item.kind, positionMs, durationMs, nowMs()});
        return;
    }
    runReportProgress(profile, itemId, positionMs, durationMs);
}

// The profile id arrives by value from reportProgress, so the progress goes to the profile that
// was active when it was reported, even if the profile changes during the lookup.
QCoro::Task<void> AppModel::runReportProgress(QString profileId, QString itemId, qint64 positionMs, qint64 durationMs)
{
    const QPointer<AppModel> self = this;
    auto finding = findItem(itemId);
    const std::optional<CatalogItem> item = co_await std::move(finding);
    if (self && item)
        saveProgress({profileId, item->playlistId, item->id, item->kind, positionMs, durationMs, nowMs()});
}

// Only keys present in the map change; copyWith keeps every absent field as it is. A speed that is
// not allowed is dropped silently. A null or blank language clears that language.
void AppModel::savePlaybackPreferencesFrom(const QVariantMap& changes)
{
    PlaybackPreferences::Changes edit;
    if (changes.contains(QStringLiteral("aspect")))
        edit.aspect = videoAspectFrom(changes.value(QStringLiteral("aspect")).toString().toUpper());
    if (changes.contains(QStringLiteral("speed"))) {
        const double speed = changes.value(QStringLiteral("speed")).toDouble();
        if (PlaybackPreferences::allowedSpeed(speed))
            edit.speed = speed;
    }
    if (changes.contains(QStringLiteral("audioLanguage")))
        edit.audioLanguage = languageFrom(changes.value(QStringLiteral("audioLanguage")));
    if (changes.contains(QStringLiteral("subtitleLanguage")))
        edit.subtitleLanguage = languageFrom(changes.value(QStringLiteral("subtitleLanguage")));
    if (changes.contains(QStringLiteral("subtitlesEnabled")))
        edit.subtitlesEnabled = changes.value(QStringLiteral("subtitlesEnabled")).toBool();
    if (changes.contains(QStringLiteral("autoplayNext")))
        edit.autoplayNext = changes.value(QStringLiteral("autoplayNext")).toBool();
    if (changes.contains(QStringLiteral("swapControls")))
        edit.swapControls = changes.value(QStringLiteral("swapControls")).toBool();
    savePlaybackPreferences(state_.playbackPreferences.copyWith(edit));
}

void AppModel::resolveStreamFor(const QString& itemId)
{
    runResolveStreamFor(itemId);
}

// Any failure, including an id that no longer resolves to an item, becomes an error message with
// an empty URL. The signal is emitted in every case unless the model is gone.
QCoro::Task<void> AppModel::runResolveStreamFor(QString itemId)
{
    const QPointer<AppModel> self = this;
    QString url;
    QString error;
    try {
        auto finding = findItem(itemId);
        const std::optional<CatalogItem> item = co_await std::move(finding);
        if (!item)
            throw ValidationError(S().errChannelGone);
        auto resolving = resolveStream(*item);
        url = co_await std::move(resolving);
    } catch (...) {
        error = failureMessage(std::current_exception());
    }
    if (self)
        emit streamResolved(itemId, url, error);
}

void AppModel::downloadItemById(const QString& itemId)
{
    runDownloadByIds(QString(), {itemId});
}

void AppModel::downloadEpisodesByIds(const QString& seriesItemId, const QStringList& episodeIds)
{
    runDownloadByIds(seriesItemId, episodeIds);
}

// Looks up the ids one at a time in order and skips ids that are not found. It stops if the model
// is destroyed after any await. When nothing is found, no download starts.
QCoro::Task<void> AppModel::runDownloadByIds(QString seriesItemId, QStringList itemIds)
{
    const QPointer<AppModel> self = this;
    std::vector<CatalogItem> items;
    for (const QString& id : itemIds) {
        auto finding = findItem(id);
        std::optional<CatalogItem> item = co_await std::move(finding);
        if (!self)
            co_return;
        if (item)
            items.push_back(std::move(*item));
    }
    if (items.empty())
        co_return;
    // one episode on its own still belongs to its series
    if (seriesItemId.isEmpty() && items.front().kind == ContentKind::EPISODE && items.front().parentId)
        seriesItemId = *items.front().parentId;
    // If the series id cannot be found, series stays nullopt and the download goes ahead without
    // it.
    std::optional<CatalogItem> series;
    if (!seriesItemId.isEmpty()) {
        auto finding = findItem(seriesItemId);
        series = co_await std::move(finding);
        if (!self)
            co_return;
    }
    download(std::move(items), std::move(series));
}

void AppModel::playDownloadById(const QString& id, qint64 positionMs)
{
    // A negative position means that no position was given. For example, -1 gives nullopt, while 0
    // is passed on as a position of 0.
    playDownload(id, positionMs < 0 ? std::nullopt : std::optional(positionMs));
}

void AppModel::selectDownloadTab(const QString& tab)
{
    // A tab name that downloadTabFrom does not recognise is ignored.
    if (const auto chosen = downloadTabFrom(tab))
        selectDownloadTab(*chosen);
}

void AppModel::editProfile(const QString& profileId)
{
    // An empty id is passed on as nullopt to the overload that takes an optional.
    editProfile(profileId.isEmpty() ? std::nullopt : std::optional(profileId));
}

void AppModel::saveLanguage(const QString& code)
{
    // An empty code is passed on as nullopt.
    saveLanguage(code.isEmpty() ? std::nullopt : std::optional(code));
}

void AppModel::savePosterSize(const QString& size)
{
    // The text is wrapped in a QJsonValue because the parser takes JSON values. Text that does not
    // parse leaves the poster size unchanged.
    if (const auto chosen = PosterSizeRules::tryParse(QJsonValue(size)))
        savePosterSize(*chosen);
}
