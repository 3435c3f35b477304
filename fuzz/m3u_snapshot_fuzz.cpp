// Stored M3U snapshots: the direct reader must read what the general JSON reading reads whenever it
// accepts a text, and whatever decodes must encode and read back to itself.

#include "fuzz_input.h"

#include "data/m3u/m3u_snapshot.h"
#include "data/m3u/m3u_snapshot_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

// The plain reading: the JSON document, member by member.
std::optional<M3uSnapshot> readByDocument(const QString& text)
{
    // Any parse error, or a root that is not an object, ends the reading with no snapshot, so an
    // array or a bare value never counts as a snapshot.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue streams = root.value(QStringLiteral("streams"));
    const QJsonValue episodes = root.value(QStringLiteral("episodes"));
    // Both "streams" and "episodes" must be objects, and a missing member reads as undefined and
    // rejects the text; "guideUrls" further down is optional.
    if (!streams.isObject() || !episodes.isObject())
        return std::nullopt;
    M3uSnapshot snapshot;
    const QJsonObject streamObject = streams.toObject();
    for (auto it = streamObject.constBegin(); it != streamObject.constEnd(); ++it) {
        // One stream value that is not a string rejects the whole text rather than being skipped.
        if (!it.value().isString())
            return std::nullopt;
        snapshot.streams.insert(it.key(), it.value().toString());
    }
    const QJsonObject episodeObject = episodes.toObject();
    for (auto it = episodeObject.constBegin(); it != episodeObject.constEnd(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        std::vector<M3uEpisode> list;
        // M3uEpisode::fromJson reports a bad episode by throwing invalid_argument; catching it
        // here turns any one bad episode into no snapshot, the same answer as an optional reader
        // gives.
        try {
            for (const QJsonValue& episode : it.value().toArray())
                list.push_back(M3uEpisode::fromJson(episode));
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
        snapshot.episodes.insert(it.key(), std::move(list));
    }
    // guideUrls is lenient: an absent or non-array member reads as an empty list and non-string
    // elements are dropped, so only streams and episodes can reject a text.
    const QJsonValue guideUrls = root.value(QStringLiteral("guideUrls"));
    if (guideUrls.isArray())
        for (const QJsonValue& url : guideUrls.toArray())
            if (url.isString())
                snapshot.guideUrls.append(url.toString());
    return snapshot;
}

// Renders a snapshot through encodeUtf8 for the failure report, or "none" when a reader refused
// the text.
QString describe(const std::optional<M3uSnapshot>& snapshot)
{
    if (!snapshot)
        return QStringLiteral("none");
    return QString::fromUtf8(snapshot->encodeUtf8());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Only texts the direct reader accepts are compared: it may refuse more than the document
    // reading, but whatever it accepts the document reading must accept with an equal snapshot.
    const std::optional<M3uSnapshot> direct = readEncodedM3uSnapshot(text);
    if (direct) {
        const std::optional<M3uSnapshot> plain = readByDocument(text);
        if (!plain || !(*plain == *direct))
            disagree("direct reader and JSON document", text + QStringLiteral("\ndirect: ") + describe(direct) + QStringLiteral("\ndocument: ") + describe(plain));
    }
    try {
        // decode throws invalid_argument on text it refuses, and such inputs end the round trip
        // silently; this check runs whether or not the direct reader accepted the text.
        const M3uSnapshot decoded = M3uSnapshot::decode(text);
        const QString encoded = decoded.encode();
        // encode and encodeUtf8 must give the same text, compared after the UTF-8 bytes are turned
        // back into a QString.
        if (QString::fromUtf8(decoded.encodeUtf8()) != encoded)
            disagree("encode and encodeUtf8", encoded);
        // The encoded form goes back through the direct reader rather than decode, so the direct
        // reader is also checked against decode's own output.
        const std::optional<M3uSnapshot> again = readEncodedM3uSnapshot(encoded);
        if (!again || !(*again == decoded))
            disagree("encoded snapshot reads back differently", encoded + QStringLiteral("\n") + describe(again));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
