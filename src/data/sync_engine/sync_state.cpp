/*
 * Stores SyncState and the Outbox as JSON text in the key-value store. Reading treats absent or
 * malformed text as empty, and writing swallows store errors. The outbox is written by hand in
 * arrival order and read back with a small scanner that recovers that order, because QJsonObject
 * sorts its members. IdMaps travel as JSON objects of backend id → local id.
 */
#include "data/sync_engine/sync_state.h"

#include "data/storage/key_value_store.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {
std::optional<QJsonObject> storedObject(const SqliteKeyValueStore& keyValues, const char* key)
{
    const std::optional<QString> text = keyValues.get(QString::fromLatin1(key));
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    // Valid JSON that is not an object, such as an array, counts as absent.
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

void storeObject(SqliteKeyValueStore& keyValues, const char* key, const QJsonObject& object)
{
    try {
        keyValues.set(QString::fromLatin1(key), QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } catch (...) {
        // best effort: the next save writes the whole value again
    }
}

// The member names of a top-level JSON object in the order the text gives them.
std::vector<QString> objectKeysInOrder(const QByteArray& text)
{
    std::vector<QString> keys;
    // depth counts open braces and brackets. expectKey marks that the next string at depth 1 is a
    // member name, which is set after the opening brace and after each comma at depth 1. Example:
    // {"a":1,"b\"c":{"x":2}} yields a and b"c only.
    int depth = 0;
    bool expectKey = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const qsizetype begin = i;
            // A backslash skips the following character, so an escaped quote does not end the
            // string. The loop stops on the closing quote.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            if (depth == 1 && expectKey) {
                // Wrapping the quoted token in brackets lets the JSON parser resolve its escapes.
                const QJsonDocument decoded = QJsonDocument::fromJson('[' + text.mid(begin, i - begin + 1) + ']');
                keys.push_back(decoded.array().at(0).toString());
                expectKey = false;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
            // Only the outermost container expects a key; a nested object or array turns it off.
            expectKey = depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
    }
    return keys;
}

IdMap mapFrom(const QJsonValue& value)
{
    IdMap map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isString())
            map.set(it.key(), it.value().toString());
    return map;
}

QJsonObject mapJson(const IdMap& map)
{
    QJsonObject object;
    for (auto it = map.entries().begin(); it != map.entries().end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}
} // namespace

QString IdMap::backend(const QString& localId) const
{
    // A linear scan in hash order. If two backend ids point at one local id, which of them is
    // returned is not fixed.
    for (auto it = map_.begin(); it != map_.end(); ++it)
        if (it.value() == localId)
            return it.key();
    return localId;
}

void IdMap::set(const QString& backendId, const QString& localId)
{
    // Insert replaces any earlier local id for the same backend id.
    map_.insert(backendId, localId);
}

SyncState SyncState::freshFor(std::optional<QString> userId)
{
    SyncState state;
    state.userId = std::move(userId);
    // Everything else keeps its defaults: cursor 0, empty maps, no last sync time.
    state.fullPush = true;
    return state;
}

SyncState SyncState::load(const SqliteKeyValueStore& keyValues)
{
    SyncState state;
    const std::optional<QJsonObject> object = storedObject(keyValues, storeKey);
    if (!object)
        return state;
    const QJsonValue user = object->value(QLatin1String("userId"));
    if (user.isString())
        state.userId = user.toString();
    const QJsonValue cursor = object->value(QLatin1String("cursor"));
    // A negative or non-number cursor keeps 0; a fraction is truncated by the conversion.
    if (cursor.isDouble() && cursor.toDouble() >= 0)
        state.cursor = qint64(cursor.toDouble());
    state.fullPush = object->value(QLatin1String("fullPush")).toBool(false);
    state.profiles = mapFrom(object->value(QLatin1String("profiles")));
    state.playlists = mapFrom(object->value(QLatin1String("playlists")));
    const QJsonValue last = object->value(QLatin1String("lastSyncAt"));
    if (last.isDouble())
        state.lastSyncAt = qint64(last.toDouble());
    return state;
}

void SyncState::save(SqliteKeyValueStore& keyValues) const
{
    // Unset user id and last sync time are written as null. load reads null as neither string nor
    // number, so they stay unset.
    QJsonObject object{{QStringLiteral("userId"), userId ? QJsonValue(*userId) : QJsonValue(QJsonValue::Null)},
                       {QStringLiteral("cursor"), double(cursor)},
                       {QStringLiteral("fullPush"), fullPush},
                       {QStringLiteral("profiles"), mapJson(profiles)},
                       {QStringLiteral("playlists"), mapJson(playlists)},
                       {QStringLiteral("lastSyncAt"), lastSyncAt ? QJsonValue(double(*lastSyncAt)) : QJsonValue(QJsonValue::Null)}};
    storeObject(keyValues, storeKey, object);
}

void Outbox::record(const QString& key, qint64 timestamp)
{
    auto found = index_.find(key);
    if (found != index_.end()) {
        // An existing key keeps its position and the larger time: stored 100 stays 100 after
        // record(key, 50) and becomes 200 after record(key, 200).
        found->timestamp = std::max(found->timestamp, timestamp);
        return;
    }
    // Encoding ["key"] and trimming the brackets leaves the key as a quoted, escaped JSON string
    // for save.
    index_.insert(key, Slot{next_, timestamp, QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact).mid(1).chopped(1)});
    // Sequence numbers only grow, so a key removed and added again moves to the end.
    order_.emplace(next_++, key);
}

void Outbox::add(const QString& key, qint64 timestamp)
{
    if (!contains(key))
        record(key, timestamp);
}

void Outbox::remove(const QString& key)
{
    const auto found = index_.constFind(key);
    if (found == index_.constEnd())
        return;
    order_.erase(found->sequence);
    index_.erase(found);
}

std::optional<qint64> Outbox::timestamp(const QString& key) const
{
    const auto found = index_.constFind(key);
    if (found == index_.constEnd())
        return std::nullopt;
    return found->timestamp;
}

std::vector<Outbox::Entry> Outbox::entries() const
{
    std::vector<Entry> entries;
    entries.reserve(order_.size());
    for (const auto& [sequence, key] : order_)
        entries.push_back({key, index_.value(key).timestamp});
    return entries;
}

void Outbox::clear()
{
    index_.clear();
    order_.clear();
}

Outbox Outbox::load(const SqliteKeyValueStore& keyValues)
{
    Outbox outbox;
    const std::optional<QJsonObject> object = storedObject(keyValues, storeKey);
    if (!object)
        return outbox;
    // QJsonObject forgets the order; the stored text (valid JSON, as just read) keeps it
    for (const QString& key : objectKeysInOrder(keyValues.get(QString::fromLatin1(storeKey))->toUtf8())) {
        const QJsonValue value = object->value(key);
        if (value.isDouble())
            outbox.record(key, qint64(value.toDouble()));
    }
    return outbox;
}

void Outbox::save(SqliteKeyValueStore& keyValues) const
{
    // written by hand: QJsonObject would sort the keys
    QByteArray text = "{";
    // Reserves about 96 bytes per entry to limit reallocations.
    text.reserve(qsizetype(order_.size()) * 96);
    bool first = true;
    for (const auto& [sequence, key] : order_) {
        if (!first)
            text += ',';
        first = false;
        const Slot& slot = *index_.constFind(key);
        text += slot.quoted;
        text += ':';
        // The time is written as integer text; load reads it back as a JSON number.
        text += QByteArray::number(slot.timestamp);
    }
    text += '}';
    try {
        keyValues.set(QString::fromLatin1(storeKey), QString::fromUtf8(text));
    } catch (...) {
        // best effort
    }
}
