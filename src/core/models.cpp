/*
 * Implements the catalog vocabulary: enum names and their reverse lookups with fixed fallbacks,
 * each library's Xtream action names, the resume rules for progress, and helpers for ids, hashes
 * and text. The reverse lookups scan the all* arrays and compare against name or playlistTypeCode,
 * so a new enum value needs both an array entry and a switch case.
 */
#include "core/models.h"

#include <openssl/rand.h>
#include <stdexcept>

QString name(ContentKind kind)
{
    switch (kind) {
    case ContentKind::MOVIE: return QStringLiteral("MOVIE");
    case ContentKind::EPISODE: return QStringLiteral("EPISODE");
    case ContentKind::LIVE: return QStringLiteral("LIVE");
    case ContentKind::SERIES: return QStringLiteral("SERIES");
    }
    return {};
}

QString name(Library library)
{
    switch (library) {
    case Library::LIVE: return QStringLiteral("LIVE");
    case Library::MOVIES: return QStringLiteral("MOVIES");
    case Library::SERIES: return QStringLiteral("SERIES");
    }
    return {};
}

ContentKind contentKindFrom(const QString& text)
{
    for (auto kind : allContentKinds)
        if (name(kind) == text)
            return kind;
    return ContentKind::MOVIE;
}

Library libraryFrom(const QString& text)
{
    for (auto library : allLibraries)
        if (name(library) == text)
            return library;
    return Library::LIVE;
}

std::optional<QString> playlistTypeCode(PlaylistType type)
{
    switch (type) {
    case PlaylistType::xtream: return std::nullopt;
    case PlaylistType::m3uUrl: return QStringLiteral("m3u-url");
    case PlaylistType::m3uFile: return QStringLiteral("m3u-file");
    }
    return std::nullopt;
}

PlaylistType playlistTypeOf(const std::optional<QString>& code)
{
    for (auto type : allPlaylistTypes)
        if (playlistTypeCode(type) == code)
            return type;
    // xtream's code is nullopt, so an absent code matches it on the first pass; an unrecognised
    // code also ends up as xtream.
    return PlaylistType::xtream;
}

const LibraryInfo& LibraryInfo::of(Library library)
{
    static const std::array<LibraryInfo, 3> infos{{
        {Library::LIVE, QStringLiteral("Live TV"), QStringLiteral("get_live_categories"),
         QStringLiteral("get_live_streams"), ContentKind::LIVE, QStringLiteral("Live")},
        {Library::MOVIES, QStringLiteral("Movies"), QStringLiteral("get_vod_categories"),
         QStringLiteral("get_vod_streams"), ContentKind::MOVIE, QStringLiteral("Movies")},
        {Library::SERIES, QStringLiteral("Series"), QStringLiteral("get_series_categories"),
         QStringLiteral("get_series"), ContentKind::SERIES, QStringLiteral("Series")},
    }};
    // Indexed by the enum's underlying value, so the table order must follow Library's declaration
    // order: LIVE, MOVIES, SERIES.
    return infos[static_cast<size_t>(library)];
}

bool PlaybackProgress::matches(const CatalogItem& item) const
{
    return playlistId == item.playlistId && contentId == item.id && kind == item.kind;
}

double PlaybackProgress::fractionWatched() const
{
    // A zero or negative duration yields 0 instead of dividing. Example: position 120000 of
    // duration 100000 gives 1.2, which is clamped to 1.0.
    if (durationMs <= 0)
        return 0.0;
    const double fraction = double(positionMs) / double(durationMs);
    return fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
}

bool PlaybackProgress::canResume() const
{
    if (kind != ContentKind::MOVIE && kind != ContentKind::EPISODE)
        return false;
    // Resuming needs at least 30 seconds watched and less than 95 % of the duration; with no known
    // duration, only the 30-second rule applies. Example: 95000 of 100000 counts as finished,
    // while 94000 can resume.
    if (positionMs < 30000)
        return false;
    const bool finished = durationMs >= 1 && double(positionMs) / double(durationMs) >= 0.95;
    return !finished;
}

QString randomId()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("secure random source unavailable");
    // Sets the version nibble to 4 and the variant bits to 10, as RFC 4122 defines for random
    // UUIDs.
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    static constexpr char digits[] = "0123456789abcdef";
    QString id;
    id.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout of 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += QLatin1Char('-');
        id += QLatin1Char(digits[bytes[i] >> 4]);
        id += QLatin1Char(digits[bytes[i] & 0x0F]);
    }
    return id;
}

QString catalogId(const QString& playlistId, ContentKind kind, const QString& remoteId)
{
    // Example: playlist "p", SERIES and remote id "7" give "p:SERIES:7".
    return playlistId + QLatin1Char(':') + name(kind) + QLatin1Char(':') + remoteId;
}

qint32 javaHashCode(const QString& text)
{
    // Unsigned arithmetic wraps modulo 2^32 instead of overflowing, and the cast gives the signed
    // result. Example: "ab" is 97*31+98 = 3105.
    quint32 h = 0;
    for (QChar c : text)
        h = h * 31u + c.unicode();
    return static_cast<qint32>(h);
}

QString epgChannelKey(const CatalogItem& item)
{
    // A blank or whitespace-only EPG id falls back to the remote id; a non-blank one is returned
    // untrimmed.
    if (item.epgChannelId && !item.epgChannelId->trimmed().isEmpty())
        return *item.epgChannelId;
    return item.remoteId;
}

int compareNoCase(const QString& a, const QString& b)
{
    // Both sides are lower-cased before a case-sensitive compare, so "ABC" and "abc" compare equal
    // (0).
    return a.toLower().compare(b.toLower(), Qt::CaseSensitive);
}

bool titleMatches(const QString& title, const QString& query)
{
    // An empty query matches every title.
    return query.isEmpty() || title.toLower().contains(query.toLower());
}

bool hasControlCharacters(const QString& text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Covers the C0 controls 0 to 31, and DEL with the C1 controls 127 to 159.
        if (u <= 31 || (u >= 127 && u <= 159))
            return true;
    }
    return false;
}
