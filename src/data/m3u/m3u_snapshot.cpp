/*
 * Turns an M3uSnapshot into JSON text and back. Encoding writes UTF-8 bytes directly in a fixed
 * key order (v, streams, guideUrls, episodes), and readEncodedM3uSnapshot expects exactly that
 * order. Decoding first tries that fast reader. Only when it gives none does decoding parse a
 * general QJsonDocument, checking each value's type and throwing std::invalid_argument through
 * malformed() on any mismatch. M3uEpisode::toJson and fromJson give the per-episode object form;
 * appendEpisode writes the same keys by hand.
 */
#include "data/m3u/m3u_snapshot.h"

#include "core/json_utf8.h"
#include "data/m3u/m3u_snapshot_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <stdexcept>

namespace {

// Written by hand into UTF-8: building a QJsonObject of 200 000 members one by one costs quadratic
// time, and a UTF-16 text of the snapshot would be twice its size.
void appendEpisode(QByteArray& out, const M3uEpisode& episode)
{
    // The key order id, title, season, episode, extension, logo must match the literals the fast
    // reader checks; with any other order, every stored snapshot falls back to the slower JSON
    // parse.
    out += "{\"id\":";
    appendJsonUtf8(out, episode.id);
    out += ",\"title\":";
    appendJsonUtf8(out, episode.title);
    out += ",\"season\":";
    out += QByteArray::number(episode.season);
    out += ",\"episode\":";
    out += QByteArray::number(episode.episode);
    out += ",\"extension\":";
    appendJsonUtf8(out, episode.extension);
    out += ",\"logo\":";
    // A missing logo is written as JSON null, which both readers turn back into std::nullopt.
    if (episode.logo)
        appendJsonUtf8(out, *episode.logo);
    else
        out += "null";
    out += '}';
}

[[noreturn]] void malformed() { throw std::invalid_argument("Malformed M3U snapshot"); }

int integer(const QJsonValue& value)
{
    const double number = value.toDouble();
    // Only a whole JSON number inside int range passes: 2.5 differs from its truncation 2.0 and
    // throws, 3e9 exceeds INT_MAX and throws, and a string or missing value fails isDouble.
    if (!value.isDouble() || number != double(qint64(number)) || number < INT_MIN || number > INT_MAX)
        malformed();
    return int(number);
}

} // namespace

QJsonObject M3uEpisode::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("season"), season);
    object.insert(QStringLiteral("episode"), episode);
    object.insert(QStringLiteral("extension"), extension);
    object.insert(QStringLiteral("logo"), logo ? QJsonValue(*logo) : QJsonValue(QJsonValue::Null));
    return object;
}

M3uEpisode M3uEpisode::fromJson(const QJsonValue& value)
{
    // For a non-object value, toObject gives an empty object, so every lookup below is undefined
    // and the type check throws.
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue title = object.value(QStringLiteral("title"));
    const QJsonValue extension = object.value(QStringLiteral("extension"));
    const QJsonValue logo = object.value(QStringLiteral("logo"));
    if (!value.isObject() || !id.isString() || !title.isString() || !extension.isString()
        || !(logo.isString() || logo.isNull()))
        malformed();
    // integer() throws when season or episode is missing or not a whole number; a string logo
    // becomes present and a null logo becomes nullopt.
    return M3uEpisode{id.toString(),
                      title.toString(),
                      integer(object.value(QStringLiteral("season"))),
                      integer(object.value(QStringLiteral("episode"))),
                      extension.toString(),
                      logo.isString() ? std::optional<QString>(logo.toString()) : std::nullopt};
}

QString M3uSnapshot::encode() const
{
    return QString::fromUtf8(encodeUtf8());
}

QByteArray M3uSnapshot::encodeUtf8() const
{
    QByteArray out;
    // For 10 000 streams this reserves 1 200 064 bytes; episodes are not counted, so a playlist
    // rich in series still grows the array while writing.
    out.reserve(64 + streams.size() * 120); // address space: pages are touched as the text grows
    out += "{\"v\":1,\"streams\":{";
    bool first = true;
    for (auto it = streams.constBegin(); it != streams.constEnd(); ++it) {
        // std::exchange returns the old flag and clears it, so the comma is left out only before
        // the first member.
        if (!std::exchange(first, false))
            out += ',';
        appendJsonUtf8(out, it.key());
        out += ':';
        appendJsonUtf8(out, it.value());
    }
    out += "},\"guideUrls\":[";
    for (qsizetype i = 0; i < guideUrls.size(); ++i) {
        if (i > 0)
            out += ',';
        appendJsonUtf8(out, guideUrls[i]);
    }
    out += "],\"episodes\":{";
    first = true;
    for (auto it = episodes.constBegin(); it != episodes.constEnd(); ++it) {
        if (!std::exchange(first, false))
            out += ',';
        appendJsonUtf8(out, it.key());
        out += ":[";
        for (size_t i = 0; i < it->size(); ++i) {
            if (i > 0)
                out += ',';
            appendEpisode(out, (*it)[i]);
        }
        out += ']';
    }
    out += "}}";
    return out;
}

M3uSnapshot M3uSnapshot::decode(const QString& text)
{
    // The fast reader accepts only text laid out exactly as encodeUtf8 writes it; other spacing,
    // key order or version number falls through to the general parser below.
    if (auto encoded = readEncodedM3uSnapshot(text))
        return std::move(*encoded);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        malformed();
    const QJsonObject root = document.object();
    const QJsonValue streams = root.value(QStringLiteral("streams"));
    const QJsonValue episodes = root.value(QStringLiteral("episodes"));
    if (!streams.isObject() || !episodes.isObject())
        malformed();

    M3uSnapshot snapshot;
    const QJsonObject streamObject = streams.toObject();
    snapshot.streams.reserve(streamObject.size());
    for (auto it = streamObject.constBegin(); it != streamObject.constEnd(); ++it) {
        if (!it.value().isString())
            malformed();
        snapshot.streams.insert(it.key(), it.value().toString());
    }
    const QJsonObject episodeObject = episodes.toObject();
    for (auto it = episodeObject.constBegin(); it != episodeObject.constEnd(); ++it) {
        if (!it.value().isArray())
            malformed();
        std::vector<M3uEpisode> list;
        // fromJson throws for any malformed episode, so one bad entry rejects the whole snapshot.
        for (const QJsonValue& episode : it.value().toArray())
            list.push_back(M3uEpisode::fromJson(episode));
        snapshot.episodes.insert(it.key(), std::move(list));
    }
    // guideUrls is optional here: a missing or non-array value leaves the list empty, and
    // non-string items are skipped rather than rejected.
    const QJsonValue guideUrls = root.value(QStringLiteral("guideUrls"));
    if (guideUrls.isArray())
        for (const QJsonValue& url : guideUrls.toArray())
            if (url.isString())
                snapshot.guideUrls.append(url.toString());
    return snapshot;
}
