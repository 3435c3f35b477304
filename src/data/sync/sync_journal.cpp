/*
 * Builds journal keys as compact JSON arrays of strings and parses them back into typed entries.
 * Each JournalKeys function puts the kind name first and the record's ids after it, in the order
 * parseJournalKey reads them back. Bad JSON, a non-string element, an unknown kind or too few
 * parts all parse to none.
 */
#include "data/sync/sync_journal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <initializer_list>

namespace {

// JSON escaping keeps the parts apart whatever they contain: profile id "p1" gives
// ["profile","p1"], and an id holding a comma or a quote still comes back as one part.
QString keyOf(std::initializer_list<QString> parts)
{
    QJsonArray array;
    for (const auto& part : parts)
        array.append(part);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

NoJournal& NoJournal::instance()
{
    // Created on first use and shared by every caller for the life of the program.
    static NoJournal journal;
    return journal;
}

namespace JournalKeys {

QString settings()
{
    return keyOf({QStringLiteral("settings")});
}

QString profile(const QString& profileId)
{
    return keyOf({QStringLiteral("profile"), profileId});
}

QString playlist(const QString& playlistId)
{
    return keyOf({QStringLiteral("playlist"), playlistId});
}

QString preferences(const QString& profileId)
{
    return keyOf({QStringLiteral("preferences"), profileId});
}

QString sorting(const QString& profileId)
{
    return keyOf({QStringLiteral("sorting"), profileId});
}

QString profileSettings(const QString& profileId)
{
    return keyOf({QStringLiteral("profileSettings"), profileId});
}

QString progress(const QString& profileId, const QString& playlistId, const QString& contentId, ContentKind kind)
{
    // The content kind goes last as its name text; parseJournalKey turns it back with
    // contentKindFrom.
    return keyOf({QStringLiteral("progress"), profileId, playlistId, contentId, name(kind)});
}

QString favorite(const QString& profileId, const QString& playlistId, const QString& contentId, ContentKind kind)
{
    return keyOf({QStringLiteral("favorite"), profileId, playlistId, contentId, name(kind)});
}

} // namespace JournalKeys

std::optional<JournalEntry> parseJournalKey(const QString& key)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(key.toUtf8(), &error);
    // Only a well-formed JSON array can be a key; a bare string or an object is refused.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList parts;
    for (const auto& element : document.array()) {
        if (!element.isString())
            return std::nullopt;
        parts.append(element.toString());
    }
    if (parts.isEmpty())
        return std::nullopt;
    const QString& kind = parts.first();
    // Parts beyond those a kind needs are ignored, so ["settings","x"] still parses to
    // SettingsEntry.
    if (kind == QLatin1String("settings"))
        return SettingsEntry{};
    // Every kind but settings needs its id in the second part.
    if (parts.size() < 2)
        return std::nullopt;
    if (kind == QLatin1String("profile"))
        return ProfileEntry{parts[1]};
    if (kind == QLatin1String("playlist"))
        return PlaylistEntry{parts[1]};
    if (kind == QLatin1String("preferences"))
        return PreferencesEntry{parts[1]};
    if (kind == QLatin1String("sorting"))
        return SortingEntry{parts[1]};
    if (kind == QLatin1String("profileSettings"))
        return ProfileSettingsEntry{parts[1]};
    if (kind == QLatin1String("progress") || kind == QLatin1String("favorite")) {
        // Progress and favorites need five parts: kind, profile id, playlist id, content id and
        // content kind.
        if (parts.size() < 5)
            return std::nullopt;
        return RecordEntry{kind == QLatin1String("favorite"), parts[1], parts[2], parts[3], contentKindFrom(parts[4])};
    }
    return std::nullopt;
}
