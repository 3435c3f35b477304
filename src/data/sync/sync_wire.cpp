/*
 * Converts sync rows to and from the backend's JSON. On the push side, one `toJson` overload per
 * row type builds an object, `arrayOf` maps a list through those overloads, and `AccountChanges`
 * and `ProfileChanges` put together the request bodies. On the pull side, `PullPage::fromJson`
 * reads the page head with a `Reader` and throws `SyncError` when it is unusable. `rowsOf` then
 * reads each array through a per-type `...From` function and adds every rejected row to
 * `skippedRows`. A `Reader`'s failure flag sticks, so a row read member by member is judged once,
 * at the end.
 */
#include "data/sync/sync_wire.h"

#include "data/sync/sync_error.h"

#include <QJsonArray>
#include <cmath>

namespace SyncWire {

namespace {

// Members read strictly: a missing member or one of another type makes the row unusable.
class Reader {
public:
    // Holds a reference to the object, so the `Reader` must not outlive it; `rowsOf` keeps the
    // object in a local that lives longer than the reader.
    explicit Reader(const QJsonObject& row) : row_(row) {}
    bool ok() const { return ok_; }

    QString text(const char* name)
    {
        const QJsonValue value = row_.value(QLatin1String(name));
        // A failure never clears again, and the value is still returned (empty for a non-string),
        // so callers read every member before checking `ok()`.
        ok_ = ok_ && value.isString();
        return value.toString();
    }
    std::optional<QString> optionalText(const char* name)
    {
        const QJsonValue value = row_.value(QLatin1String(name));
        // Null counts as present and yields `nullopt`; only a missing member or one of another
        // type fails.
        ok_ = ok_ && (value.isString() || value.isNull());
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    }
    qint64 integer(const char* name)
    {
        const QJsonValue value = row_.value(QLatin1String(name));
        const double number = value.toDouble();
        // within the range a double holds exactly
        ok_ = ok_ && value.isDouble() && std::trunc(number) == number && std::abs(number) <= 9007199254740992.0;
        return ok_ ? qint64(number) : 0;
    }
    bool boolean(const char* name)
    {
        const QJsonValue value = row_.value(QLatin1String(name));
        ok_ = ok_ && value.isBool();
        return value.toBool();
    }
    ContentKind kind(const char* name)
    {
        const QString text = this->text(name);
        const ContentKind kind = contentKindFrom(text);
        // The text must be exactly the name its kind converts back to, so any text that
        // `contentKindFrom` does not map onto itself makes the row unusable.
        ok_ = ok_ && ::name(kind) == text;
        return kind;
    }
    QJsonValue any(const char* name)
    {
        const QJsonValue value = row_.value(QLatin1String(name));
        // Accepts any JSON value, null included; only absence fails.
        ok_ = ok_ && !value.isUndefined();
        return value;
    }

private:
    const QJsonObject& row_;
    bool ok_ = true;
};

QJsonObject toJson(const Profile& row)
{
    // Times go out as JSON numbers, the same form `Reader::integer` accepts on the way back.
    return {{"id", row.id}, {"name", row.name}, {"avatar", row.avatar}, {"updated_at", double(row.updatedAt)},
            {"deleted", row.deleted}};
}

QJsonObject toJson(const Playlist& row)
{
    return {{"id", row.id}, {"fingerprint", row.fingerprint}, {"payload", row.payload},
            {"updated_at", double(row.updatedAt)}, {"deleted", row.deleted}};
}

QJsonValue toJson(const std::optional<Settings>& settings)
{
    // No settings is sent as an explicit JSON null rather than by leaving the member out.
    if (!settings)
        return QJsonValue::Null;
    return QJsonObject{{"active_playlist_id", settings->activePlaylistId ? QJsonValue(*settings->activePlaylistId) : QJsonValue::Null},
                       {"updated_at", double(settings->updatedAt)}};
}

QJsonObject toJson(const Progress& row)
{
    return {{"profile_id", row.profileId}, {"playlist_id", row.playlistId}, {"content_ref", row.contentRef},
            {"kind", name(row.kind)}, {"position_ms", double(row.positionMs)}, {"duration_ms", double(row.durationMs)},
            {"updated_at", double(row.updatedAt)}};
}

QJsonObject toJson(const Favorite& row)
{
    return {{"profile_id", row.profileId}, {"playlist_id", row.playlistId}, {"content_ref", row.contentRef},
            {"kind", name(row.kind)}, {"created_at", double(row.createdAt)}, {"updated_at", double(row.updatedAt)},
            {"deleted", row.deleted}};
}

QJsonObject toJson(const ProfileData& row)
{
    return {{"profile_id", row.profileId}, {"data", row.data}, {"updated_at", double(row.updatedAt)}};
}

template <class Row>
QJsonArray arrayOf(const QList<Row>& rows)
{
    QJsonArray array;
    for (const Row& row : rows)
        array.append(toJson(row));
    return array;
}

std::optional<Profile> profileFrom(Reader& in)
{
    // Braced initialisers run left to right, so every member is read in order, and the single
    // `ok()` check covers all of them.
    Profile row{in.text("id"), in.text("name"), int(in.integer("avatar")), in.integer("updated_at"), in.boolean("deleted")};
    return in.ok() ? std::optional(row) : std::nullopt;
}

std::optional<Playlist> playlistFrom(Reader& in)
{
    Playlist row{in.text("id"), in.text("fingerprint"), in.text("payload"), in.integer("updated_at"), in.boolean("deleted")};
    return in.ok() ? std::optional(row) : std::nullopt;
}

std::optional<Progress> progressFrom(Reader& in)
{
    Progress row{in.text("profile_id"), in.text("playlist_id"), in.text("content_ref"), in.kind("kind"),
                 in.integer("position_ms"), in.integer("duration_ms"), in.integer("updated_at")};
    return in.ok() ? std::optional(row) : std::nullopt;
}

std::optional<Favorite> favoriteFrom(Reader& in)
{
    Favorite row{in.text("profile_id"), in.text("playlist_id"), in.text("content_ref"), in.kind("kind"),
                 in.integer("created_at"), in.integer("updated_at"), in.boolean("deleted")};
    return in.ok() ? std::optional(row) : std::nullopt;
}

std::optional<ProfileData> profileDataFrom(Reader& in)
{
    // `data` passes through whatever JSON the backend sent, null included.
    ProfileData row{in.text("profile_id"), in.any("data"), in.integer("updated_at")};
    return in.ok() ? std::optional(row) : std::nullopt;
}

// The usable rows of one array of the page; a missing array is an empty one.
template <class Row, class Read>
QList<Row> rowsOf(const QJsonObject& page, const char* name, Read read, int& skipped)
{
    QList<Row> rows;
    // A missing or null array adds no rows and no skip. Any other non-array value counts as one
    // skipped row.
    const QJsonValue array = page.value(QLatin1String(name));
    if (!array.isArray()) {
        skipped += array.isUndefined() || array.isNull() ? 0 : 1;
        return rows;
    }
    for (const QJsonValue value : array.toArray()) {
        const QJsonObject object = value.toObject();
        Reader in(object);
        // Non-objects skip the reader entirely. For example, [{valid row}, 5, {"id": 1}] gives one
        // row and two skips.
        const std::optional<Row> row = value.isObject() ? read(in) : std::nullopt;
        if (row)
            rows.append(*row);
        else
            ++skipped;
    }
    return rows;
}

} // namespace

QJsonObject AccountChanges::toJson() const
{
    // `settings` is always present, as an object or as null.
    return {{"verifier", verifier}, {"profiles", arrayOf(profiles)}, {"playlists", arrayOf(playlists)},
            {"settings", SyncWire::toJson(settings)}};
}

QJsonObject ProfileChanges::toJson() const
{
    QJsonObject changes{{"verifier", verifier}, {"progress", arrayOf(progress)}, {"favorites", arrayOf(favorites)},
                        {"preferences", arrayOf(preferences)}};
    // `sorting` and `profile_settings` are left out when empty, while the other three lists always
    // go out, empty or not.
    if (!sorting.isEmpty())
        changes.insert("sorting", arrayOf(sorting));
    if (!profileSettings.isEmpty())
        changes.insert("profile_settings", arrayOf(profileSettings));
    return changes;
}

PushReply PushReply::fromJson(const std::optional<QJsonObject>& reply)
{
    PushReply result;
    // With no reply, both maps stay empty.
    if (!reply)
        return result;
    // A member that is not an object reads as empty. Only non-empty string values are kept, so
    // {"a":"b","c":"","d":3} gives {a→b}.
    const auto mapOf = [&reply](const char* name) {
        QHash<QString, QString> map;
        const QJsonObject object = reply->value(QLatin1String(name)).toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.value().isString() && !it.value().toString().isEmpty())
                map.insert(it.key(), it.value().toString());
        return map;
    };
    result.profiles = mapOf("profiles");
    result.playlists = mapOf("playlists");
    return result;
}

PullPage PullPage::fromJson(const QJsonObject& page)
{
    PullPage result;
    Reader head(page);
    result.verifier = head.text("verifier");
    result.cursor = head.integer("cursor");
    result.more = head.boolean("more");
    // Unlike bad rows, an unusable head or a negative cursor fails the whole page, because paging
    // cannot continue without them.
    if (!head.ok() || result.cursor < 0)
        throw SyncError::unexpectedReply();
    result.profiles = rowsOf<Profile>(page, "profiles", profileFrom, result.skippedRows);
    result.playlists = rowsOf<Playlist>(page, "playlists", playlistFrom, result.skippedRows);
    result.progress = rowsOf<Progress>(page, "progress", progressFrom, result.skippedRows);
    result.favorites = rowsOf<Favorite>(page, "favorites", favoriteFrom, result.skippedRows);
    result.preferences = rowsOf<ProfileData>(page, "preferences", profileDataFrom, result.skippedRows);
    result.sorting = rowsOf<ProfileData>(page, "sorting", profileDataFrom, result.skippedRows);
    result.profileSettings = rowsOf<ProfileData>(page, "profile_settings", profileDataFrom, result.skippedRows);
    // A missing member, a non-object or {} all leave `settings` unset. A settings object that
    // fails to read is dropped without adding to `skippedRows`.
    const QJsonObject settings = page.value(QLatin1String("settings")).toObject();
    if (!settings.isEmpty()) {
        Reader in(settings);
        // `active_playlist_id` may be null, but the member must exist.
        const Settings row{in.optionalText("active_playlist_id"), in.integer("updated_at")};
        if (in.ok())
            result.settings = row;
    }
    return result;
}

} // namespace SyncWire
