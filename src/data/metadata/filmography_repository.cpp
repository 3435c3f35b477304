/*
 * Serves filmographies and related titles for a playlist by combining three caches. The first
 * holds per-library `LibraryTitles` snapshots, reused while their signature (last sync and row
 * count) is unchanged. The second is a bounded most-recent-first list of person filmographies. The
 * third holds related-feed requests, shared by every caller until they expire. `titles` and
 * `relatedTitles` build the needed snapshots, read TMDB ids from the meta table, run
 * `matchCredits` and load the current item rows. Each coroutine takes a lifetime watch before
 * suspending and stops using members once the repository is gone.
 */
#include "data/metadata/filmography_repository.h"

#include "data/metadata/metadata_client.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/huge_pages.h"
#include "data/storage/database.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <coroutine>

// One related-feeds request that every caller asking for the same feed meanwhile waits on.
struct FilmographyRepository::PendingFeeds {
    // Set once by `finish`; `value` or `failure` is filled by `fillFeeds` before that.
    bool done = false;
    std::optional<RelatedFeeds> value;
    std::exception_ptr failure;
    std::vector<std::coroutine_handle<>> waiters;

    void finish()
    {
        done = true;
        // Waiters are resumed from a moved-out list, so the member vector is already empty while
        // they run.
        auto resuming = std::move(waiters);
        for (const auto waiter : resuming)
            waiter.resume();
    }

    struct Wait {
        PendingFeeds& pending;
        // After `finish`, a new waiter sees `done` and continues without suspending.
        bool await_ready() const noexcept { return pending.done; }
        void await_suspend(std::coroutine_handle<> waiter) { pending.waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };
};

namespace {

QCoro::Task<void> fillFeeds(std::shared_ptr<FilmographyRepository::PendingFeeds> pending,
                            QCoro::Task<RelatedFeeds> request);

Library libraryOf(ContentKind kind)
{
    return kind == ContentKind::SERIES ? Library::SERIES : Library::MOVIES;
}

// SQL NULL becomes none; any other value is decoded from UTF-8.
std::optional<QString> optionalText(const SqlStatement& statement, int column)
{
    if (statement.columnIsNull(column))
        return std::nullopt;
    const auto utf8 = statement.columnUtf8(column);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::vector<FilmographyRow> loadRows(SqliteConnection& connection, const QString& playlistId, Library library,
                                     qint64 expected)
{
    // The prepared statement is cached and reused, so it is reset on both the normal and the
    // failing path before the next call binds to it.
    auto& statement = connection.cached(
        "SELECT id, title, year, tmdbId, artworkUrl FROM items WHERE playlistId = ? AND library = ? "
        "AND parentId IS NULL ORDER BY sortOrder, id");
    statement.bindAll(playlistId, code(library));
    std::vector<FilmographyRow> rows;
    // `expected` is the signature's row count; a negative value reserves nothing.
    rows.reserve(size_t(std::max<qint64>(0, expected)));
    preferHugePages(rows);
    try {
        while (statement.step()) {
            FilmographyRow row;
            row.id = *optionalText(statement, 0);
            row.title = optionalText(statement, 1).value_or(QString());
            if (!statement.columnIsNull(2)) {
                const qint64 year = statement.columnInteger(2);
                // Years outside ±999999 stay unset, the same bounds `parseCredits` uses for
                // credits.
                if (year >= -999999 && year <= 999999)
                    row.year = int(year);
            }
            if (!statement.columnIsNull(3))
                row.tmdbId = statement.columnInteger(3);
            row.artworkUrl = optionalText(statement, 4);
            rows.push_back(std::move(row));
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
    return rows;
}

std::vector<qint64> mergedKeys(const std::vector<qint64>& first, const std::vector<qint64>& second)
{
    // Both halves are sorted as unsigned values, as `sortUnsigned` sorts them, so this merge gives
    // the same order as sorting all entries at once.
    std::vector<qint64> keys(first.size() + second.size());
    std::merge(first.begin(), first.end(), second.begin(), second.end(), keys.begin(),
               [](qint64 a, qint64 b) { return quint64(a) < quint64(b); });
    return keys;
}

// Builds the movie snapshot, then the series one, skipping the second if the repository is gone in
// between.
QCoro::Task<void> warmLibraries(FilmographyRepository* self, Lifetime::Watch watch, QString playlistId)
{
    try {
        auto movies = self->library(playlistId, Library::MOVIES);
        co_await std::move(movies);
        if (!watch.alive())
            co_return;
        auto series = self->library(playlistId, Library::SERIES);
        co_await std::move(series);
    } catch (...) {
        // a snapshot that cannot be built now is built when it is asked for
    }
}

} // namespace

FilmographyRepository::FilmographyRepository(AppDatabase& database, MetadataServerClient& client)
    : database_(database), client_(client)
{
}

FilmographyRepository::~FilmographyRepository() = default;

void FilmographyRepository::warm(QString playlistId)
{
    // The task is not kept; the lifetime watch lets it stop once the repository goes away.
    auto warming = warmLibraries(this, lifetime_.watch(), std::move(playlistId));
    Q_UNUSED(warming);
}

// Text is "lastSync:count", for example "5:1200". It is "-:count" when the playlist is missing and
// ":count" when it was never synced; a change in either part forces a rebuild.
FilmographyRepository::Signature FilmographyRepository::signature(const QString& playlistId, Library library)
{
    const auto playlist = database_.playlist(playlistId);
    QString sync = QStringLiteral("-");
    if (playlist)
        sync = playlist->lastSync ? QString::number(*playlist->lastSync) : QString();
    const auto count = database_.connection().queryOne(
        "SELECT COUNT(*) AS n FROM items WHERE playlistId = ? AND library = ? AND parentId IS NULL",
        [](const SqlRow& row) { return row.integer("n"); }, playlistId, code(library));
    return {sync + QLatin1Char(':') + QString::number(count.value_or(0)), count.value_or(0)};
}

QCoro::Task<std::shared_ptr<const LibraryTitles>> FilmographyRepository::library(QString playlistId, Library library)
{
    const QString cacheKey = playlistId + QLatin1Char('|') + name(library);
    const Signature current = signature(playlistId, library);
    const QString& currentSignature = current.text;
    const auto cached = libraries_.constFind(cacheKey);
    // A cached snapshot is reused only while its signature still matches.
    if (cached != libraries_.cend() && cached->signature == currentSignature)
        co_return cached->titles;

    QElapsedTimer timer;
    timer.start();
    auto rows = std::make_shared<std::vector<FilmographyRow>>(loadRows(database_.connection(), playlistId, library, current.rows));
    const qint64 loadMs = timer.elapsed();
    const auto watch = lifetime_.watch();
    // the keys of a large library are made by both workers, each over half of it
    const size_t half = rows->size() / 2;
    using Piece = std::pair<std::vector<qint64>, std::vector<QString>>;
    const auto piece = [rows](size_t begin, size_t end) {
        Piece made;
        made.first = TitleKeyIndex::sortedKeyEntries(*rows, begin, end, &made.second);
        return made;
    };
    auto firstHalf = inBackground([piece, half] { return piece(0, half); });
    auto secondHalf = inBackground([piece, half, rows] { return piece(half, rows->size()); });
    // Both workers were started before either is awaited, so they run side by side.
    Piece first = co_await std::move(firstHalf);
    Piece second = co_await std::move(secondHalf);
    auto finishing = inBackground([rows, first = std::move(first), second = std::move(second)]() mutable {
        auto titles = std::make_shared<LibraryTitles>();
        titles->index = TitleKeyIndex::fromSortedKeys(*rows, mergedKeys(first.first, second.first));
        titles->idEntries = LibraryTitles::sortedIdEntries(*rows);
        titles->rowKeys = std::move(first.second);
        titles->rowKeys.insert(titles->rowKeys.end(), std::make_move_iterator(second.second.begin()),
                               std::make_move_iterator(second.second.end()));
        return titles;
    });
    std::shared_ptr<LibraryTitles> titles = co_await std::move(finishing);
    // The rows move into the snapshot only after the background jobs that read them are done.
    titles->rows = std::move(*rows);
    std::shared_ptr<const LibraryTitles> built = std::move(titles);
    // If the repository is gone, the snapshot is still returned but neither cached nor recorded.
    if (!watch.alive())
        co_return built;
    // `lastBuild_` records the row count, the load time and the build time.
    lastBuild_ = {built->rows.size(), loadMs, timer.elapsed() - loadMs};
    libraries_.insert(cacheKey, {currentSignature, built});
    co_return built;
}

VerifiedTmdbIds FilmographyRepository::verifiedTmdbIds(const QString& playlistId, bool requireVerification)
{
    // A key range from the prefix to the prefix followed by U+FFFF selects the keys starting with
    // the prefix.
    const QString prefix = QStringLiteral("tmdb-info:") + playlistId + QLatin1Char(':');
    const auto entries = database_.connection().query(
        "SELECT key, value FROM meta WHERE key >= ? AND key <= ? ORDER BY key",
        [](const SqlRow& row) { return std::pair(row.text("key"), row.text("value")); }, prefix,
        prefix + QChar(0xFFFF));
    VerifiedTmdbIds verified;
    for (const auto& [key, value] : entries) {
        const QJsonObject media = QJsonDocument::fromJson(value.toUtf8()).object().value(QStringLiteral("media")).toObject();
        const QJsonValue id = media.value(QStringLiteral("tmdbId"));
        // `tmdbId` must be a number with no fractional part.
        if (!id.isDouble() || double(qint64(id.toDouble())) != id.toDouble())
            continue;
        if (requireVerification && media.value(QStringLiteral("verified")) != QJsonValue(true))
            continue;
        // The item id kept is the part of the key after the ten characters of "tmdb-info:", up to
        // its first "@".
        verified.insert(key.mid(10).section(QLatin1Char('@'), 0, 0), qint64(id.toDouble()));
    }
    return verified;
}

QCoro::Task<std::optional<Filmography>> FilmographyRepository::filmography(qint64 personId, QString language)
{
    const QString key = QString::number(personId) + QLatin1Char('@') + language;
    // A hit moves to the front, so the back holds the least recently used filmography.
    for (auto it = filmographies_.begin(); it != filmographies_.end(); ++it) {
        if (it->first == key) {
            filmographies_.splice(filmographies_.begin(), filmographies_, it);
            co_return filmographies_.front().second;
        }
    }
    const auto watch = lifetime_.watch();
    auto fetching = client_.person(personId, language);
    std::optional<Filmography> result = co_await std::move(fetching);
    if (!watch.alive())
        co_return result;
    // Another call may have stored the same key while this one waited, so the old entry is removed
    // before the new one goes to the front; the list is then cut to `filmographyLimit`.
    std::erase_if(filmographies_, [&key](const auto& entry) { return entry.first == key; });
    filmographies_.emplace_front(key, result);
    while (filmographies_.size() > filmographyLimit)
        filmographies_.pop_back();
    co_return result;
}

std::vector<FilmographyTitle> FilmographyRepository::loadTitles(const std::vector<CreditMatch>& matches)
{
    std::vector<FilmographyTitle> titles;
    for (const auto& match : matches) {
        // an item removed since the snapshot was built is left out
        if (const auto row = database_.item(match.row.id))
            titles.push_back({itemModel(*row), match.credit});
    }
    return titles;
}

QCoro::Task<std::vector<FilmographyTitle>> FilmographyRepository::titles(QString playlistId, Filmography filmography)
{
    const auto watch = lifetime_.watch();
    LibraryTitlesByKind libraries;
    // Snapshots are built only for kinds some credit has.
    for (const ContentKind kind : {ContentKind::MOVIE, ContentKind::SERIES}) {
        const bool wanted = std::any_of(filmography.credits.begin(), filmography.credits.end(),
                                        [kind](const PersonCredit& credit) { return credit.kind == kind; });
        if (!wanted)
            continue;
        auto building = library(playlistId, libraryOf(kind));
        std::shared_ptr<const LibraryTitles> titles = co_await std::move(building);
        if (!watch.alive())
            co_return {};
        libraries[kind] = std::move(titles);
    }
    // Filmography matching accepts every cached TMDB id, verified flag or not.
    const auto matches = matchCredits(filmography.credits, libraries, verifiedTmdbIds(playlistId));
    co_return sortFilmography(loadTitles(matches));
}

std::shared_ptr<FilmographyRepository::PendingFeeds>
FilmographyRepository::relatedRequest(const CatalogItem& item, qint64 tmdbId, const QString& language)
{
    const QString key = name(item.kind) + QLatin1Char(':') + QString::number(tmdbId) + QLatin1Char('@') + language;
    const qint64 now = nowMs();
    // A live entry is shared even while its request is still pending; an expired one is erased and
    // replaced below.
    for (auto it = related_.begin(); it != related_.end(); ++it) {
        if (it->key != key)
            continue;
        if (it->expiresAt > now)
            return it->request;
        related_.erase(it);
        break;
    }
    auto pending = std::make_shared<PendingFeeds>();
    related_.push_back({key, now + relatedLifetimeMs, pending});
    // The oldest entries are dropped first; a dropped request still finishes for the callers
    // holding it.
    while (related_.size() > relatedLimit)
        related_.pop_front();
    auto request = client_.related(item.kind, tmdbId, language);
    auto filling = fillFeeds(pending, std::move(request));
    Q_UNUSED(filling);
    return pending;
}

void FilmographyRepository::forgetRelated(const std::shared_ptr<PendingFeeds>& request)
{
    std::erase_if(related_, [&request](const RelatedEntry& entry) { return entry.request == request; });
}

QCoro::Task<std::vector<RelatedRow>> FilmographyRepository::relatedTitles(CatalogItem item, qint64 tmdbId,
                                                                          QString language)
{
    if (item.kind != ContentKind::MOVIE && item.kind != ContentKind::SERIES)
        co_return {};
    const auto watch = lifetime_.watch();
    const std::shared_ptr<PendingFeeds> pending = relatedRequest(item, tmdbId, language);
    co_await PendingFeeds::Wait{*pending};
    if (!watch.alive())
        co_return {};
    // A failed request is forgotten so that the next call asks again, and its exception is
    // rethrown to this caller.
    if (pending->failure) {
        forgetRelated(pending);
        std::rethrow_exception(pending->failure);
    }
    const RelatedFeeds feeds = *pending->value;
    // an answer missing a feed is used once, not kept
    if (!feeds.similar || !feeds.recommendations)
        forgetRelated(pending);

    std::vector<PersonCredit> candidates;
    // `seen` starts with the title's own TMDB id, so the title is never a candidate. Duplicates
    // across feeds are kept once, in order, with similar titles first.
    QSet<qint64> seen{tmdbId};
    for (const auto* feed : {&feeds.similar, &feeds.recommendations}) {
        for (const auto& credit : feed->value_or(std::vector<PersonCredit>{})) {
            if (credit.kind == item.kind && !seen.contains(credit.tmdbId)) {
                seen.insert(credit.tmdbId);
                candidates.push_back(credit);
            }
        }
    }
    if (candidates.empty())
        co_return {};
    auto building = library(item.playlistId, libraryOf(item.kind));
    std::shared_ptr<const LibraryTitles> titles = co_await std::move(building);
    if (!watch.alive())
        co_return {};
    // Related titles accept only ids the cache marked verified.
    VerifiedTmdbIds verified = verifiedTmdbIds(item.playlistId, true);
    // the title itself is never offered as related to itself
    verified.insert(item.id, tmdbId);
    const auto matches = matchCredits(candidates, {{item.kind, titles}}, verified, true);
    co_return RelatedTitleRules::rows(feeds, loadTitles(matches));
}

namespace {

QCoro::Task<void> fillFeeds(std::shared_ptr<FilmographyRepository::PendingFeeds> pending,
                            QCoro::Task<RelatedFeeds> request)
{
    try {
        // Any exception is stored rather than thrown, so that `finish` always runs and releases
        // the waiters.
        pending->value = co_await std::move(request);
    } catch (...) {
        pending->failure = std::current_exception();
    }
    pending->finish();
}

} // namespace
