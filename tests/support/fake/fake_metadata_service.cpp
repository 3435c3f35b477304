/*
 * Serves a fake metadata API. Each request from the test server goes through handle: a queued
 * script for that exact path answers first, and otherwise the path picks one of four JSON builders
 * that read the catalog. Scripts wait in a deque per path and are used front first. A script with
 * a positive count is dropped after that many answers, and one with zero stays and blocks any
 * script queued behind it. misbehave queues a script that builds a faulty reply, and some faulty
 * replies reuse the normal answers. count and last read the server's request log, so they see
 * scripted and unscripted requests alike.
 */
#include "support/fake/fake_metadata_service.h"

#include "data/metadata/title_keys.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QByteArray compact(const QJsonObject& object)
{
    // Compact output, so bodies carry no indentation or line breaks.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonValue orNull(const std::optional<QString>& value)
{
    // Gives an explicit JSON null for an empty optional, unlike the QJsonValue() that other
    // optional fields in media use, so trailerUrl is sent as null when a work has no trailer key.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The same shape with a wrong type in every field.
QJsonValue scrambled(const QJsonValue& value)
{
    // Recurses through objects so every key stays, and swaps each leaf for another type: string to
    // 7, number to "7", bool to "true", array to "[]", and null to [1]. For example
    // {"title":"X","year":1999,"cast":[…]} becomes {"title":7,"year":"7","cast":"[]"}. Arrays are
    // replaced whole, so objects inside them are not kept.
    switch (value.type()) {
    case QJsonValue::Object: {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), scrambled(it.value()));
        return out;
    }
    case QJsonValue::Array:
        return QJsonValue(QStringLiteral("[]"));
    case QJsonValue::String:
        return QJsonValue(7);
    case QJsonValue::Double:
        return QJsonValue(QStringLiteral("7"));
    case QJsonValue::Bool:
        return QJsonValue(QStringLiteral("true"));
    default:
        return QJsonValue(QJsonArray{1});
    }
}

} // namespace

FakeMetadataService::FakeMetadataService(FakeMetadataCatalog catalog, const QHostAddress& address, quint16 port)
    : catalog_(std::move(catalog)),
      server_([this](const ServedRequest& request) { return handle(request); }, address, port)
{
}

QString FakeMetadataService::baseUrl(const QString& host) const
{
    // The server's URL ends in a slash, and chop(1) drops that last character.
    QString url = server_.baseUrl(host);
    url.chop(1);
    return url;
}

void FakeMetadataService::misbehave(const QString& route, Misbehaviour misbehaviour, int times)
{
    // Captures this, so the faulty reply is built for each request and the lookup-based faults see
    // that request's query.
    script(route, [this, misbehaviour](const ServedRequest& request) { return misbehaviourReply(misbehaviour, request); },
           times);
}

void FakeMetadataService::script(const QString& route, ServerReply reply, int times)
{
    // The reply is captured by value, and the same reply is returned for every request the script
    // answers.
    script(route, [reply](const ServedRequest&) { return reply; }, times);
}

void FakeMetadataService::script(const QString& route, std::function<ServerReply(const ServedRequest&)> handler, int times)
{
    // Appended behind any scripts already queued for the route, so they play in order. A script
    // queued with times 0 is never popped, so scripts behind it never run.
    scripts_[route].push_back({std::move(handler), times});
}

int FakeMetadataService::count(const QString& route) const
{
    // Matches the exact path with the query ignored, and counts scripted requests too.
    int n = 0;
    for (const auto& request : server_.requests())
        n += request.path == route ? 1 : 0;
    return n;
}

const ServedRequest* FakeMetadataService::last(const QString& route) const
{
    const auto& requests = server_.requests();
    // Scans from the newest request backwards and returns a pointer into the server's own request
    // list.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        if (it->path == route)
            return &*it;
    }
    return nullptr;
}

ServerReply FakeMetadataService::handle(const ServedRequest& request)
{
    // Scripts take precedence over the catalog answers.
    auto found = scripts_.find(request.path);
    if (found != scripts_.end() && !found->empty()) {
        Script& next = found->front();
        ServerReply reply = next.handler(request);
        // Only a positive count is decremented. With times 2, the first request takes it from 2 to
        // 1, the second from 1 to 0 and pops the script, and the third falls through to the
        // catalog. A count of 0 or below never changes, so that script stays.
        if (next.remaining > 0 && --next.remaining == 0)
            found->pop_front();
        return reply;
    }
    const QString path = request.path;
    // Only kind=series means series. A missing or other value means movie.
    const bool series = request.queryValue(QStringLiteral("kind")) == QLatin1String("series");
    if (path == QLatin1String("/v1/lookup"))
        return ServerReply::json(compact(lookupAnswer(request)));
    if (path == QLatin1String("/v1/person"))
        return ServerReply::json(compact(personAnswer(request.queryValue(QStringLiteral("id")).toLongLong())));
    if (path == QLatin1String("/v1/related"))
        return ServerReply::json(compact(relatedAnswer(series, request.queryValue(QStringLiteral("id")).toLongLong())));
    if (path == QLatin1String("/v1/people"))
        return ServerReply::json(compact(peopleAnswer(request.queryValue(QStringLiteral("query")))));
    // Any other path gets a 404.
    return ServerReply::error(404);
}

ServerReply FakeMetadataService::misbehaviourReply(Misbehaviour misbehaviour, const ServedRequest& request) const
{
    switch (misbehaviour) {
    case Misbehaviour::rateLimit:
        return ServerReply::error(429, QByteArray("60"));
    case Misbehaviour::serverError:
        return ServerReply::error(503);
    case Misbehaviour::stall: {
        ServerReply reply;
        reply.stall = true;
        return reply;
    }
    case Misbehaviour::html:
        return ServerReply::html("<!doctype html><html><body>Service maintenance</body></html>");
    case Misbehaviour::malformedJson:
        // The body is cut off inside a string, so no JSON parser can accept it.
        return ServerReply::json(R"({"media": {"tmdbId": 603, "title": "The Ma)");
    case Misbehaviour::wrongKind: {
        // Takes the normal lookup answer and flips its kind. When the lookup found nothing, the
        // media object is empty and its kind is "", so the reply becomes
        // {"media":{"kind":"MOVIE"}} with no source.
        QJsonObject answer = lookupAnswer(request);
        QJsonObject media = answer.value(QStringLiteral("media")).toObject();
        media.insert(QStringLiteral("kind"),
                     media.value(QStringLiteral("kind")).toString() == QLatin1String("MOVIE") ? QStringLiteral("SERIES")
                                                                                              : QStringLiteral("MOVIE"));
        answer.insert(QStringLiteral("media"), media);
        return ServerReply::json(compact(answer));
    }
    case Misbehaviour::mediaNull:
        return ServerReply::json(R"({"media": null})");
    case Misbehaviour::deepNesting: {
        // 200000 opening brackets followed by 200000 closing ones make valid JSON of 400000 bytes.
        const int depth = 200000;
        return ServerReply::json(QByteArray(depth, '[') + QByteArray(depth, ']'));
    }
    case Misbehaviour::hugeBody: {
        // json() sets up a JSON reply, and its blank body is then replaced. Sending 65536 bytes
        // 1600 times between prefix and suffix gives 104857600 bytes of x inside the overview
        // string.
        auto reply = ServerReply::json(QByteArray(1 << 16, ' '));
        reply.prefix = R"({"media": {"overview": ")";
        reply.body = QByteArray(1 << 16, 'x');
        reply.repeat = 1600;
        reply.suffix = R"("}})";
        return reply;
    }
    case Misbehaviour::wrongTypes: {
        // Uses the normal answer of the requested route. /v1/people and any other path fall to the
        // lookup answer.
        QJsonObject normal;
        if (request.path == QLatin1String("/v1/person"))
            normal = personAnswer(request.queryValue(QStringLiteral("id")).toLongLong());
        else if (request.path == QLatin1String("/v1/related"))
            normal = relatedAnswer(request.queryValue(QStringLiteral("kind")) == QLatin1String("series"),
                                   request.queryValue(QStringLiteral("id")).toLongLong());
        else
            normal = lookupAnswer(request);
        return ServerReply::json(compact(scrambled(normal).toObject()));
    }
    }
    // Reached only for a value that no case covers.
    return ServerReply::error(500);
}

QJsonObject FakeMetadataService::lookupAnswer(const ServedRequest& request) const
{
    // Tries the id first and falls back to a title search when the id is missing, unknown, or
    // names a work of the other kind. If tmdbId=603 names a movie but kind=series, the title
    // decides and source becomes "search".
    const bool series = request.queryValue(QStringLiteral("kind")) == QLatin1String("series");
    const qint64 providerId = request.queryValue(QStringLiteral("tmdbId")).toLongLong();
    // Ids of 0 or below skip the id lookup.
    const FakeWork* work = providerId > 0 ? catalog_.work(providerId) : nullptr;
    QString source = QStringLiteral("provider-id");
    if (!work || work->series != series) {
        work = catalog_.find(series, request.queryValue(QStringLiteral("title")));
        source = QStringLiteral("search");
    }
    if (!work)
        return QJsonObject{{QStringLiteral("media"), QJsonValue::Null}};
    return QJsonObject{{QStringLiteral("media"), media(*work)}, {QStringLiteral("source"), source}};
}

QJsonObject FakeMetadataService::media(const FakeWork& work) const
{
    // A credited person missing from the catalog still gets an entry, named "Person <id>".
    const auto people = [this](const std::vector<std::pair<qint64, QString>>& credits) {
        QJsonArray out;
        for (const auto& [id, role] : credits) {
            const FakePerson* person = catalog_.person(id);
            out.append(QJsonObject{{QStringLiteral("id"), id},
                                   {QStringLiteral("name"), person ? person->name : QStringLiteral("Person %1").arg(id)},
                                   {QStringLiteral("role"), role},
                                   {QStringLiteral("profileUrl"), FakeMetadataCatalog::profileUrl(id)}});
        }
        return out;
    };
    QJsonObject media{
        {QStringLiteral("tmdbId"), work.tmdbId},
        {QStringLiteral("kind"), work.series ? QStringLiteral("SERIES") : QStringLiteral("MOVIE")},
        {QStringLiteral("title"), work.title},
        {QStringLiteral("overview"), work.overview},
        {QStringLiteral("posterUrl"), FakeMetadataCatalog::posterUrl(work.tmdbId)},
        {QStringLiteral("releaseDate"), work.year ? QJsonValue(QStringLiteral("%1-06-01").arg(*work.year)) : QJsonValue()},
        {QStringLiteral("rating"), work.rating ? QJsonValue(*work.rating) : QJsonValue()},
        {QStringLiteral("genres"), QJsonArray::fromStringList(work.genres)},
        {QStringLiteral("backdropUrl"), QStringLiteral("https://image.tmdb.org/t/p/w1280/backdrop-%1.jpg").arg(work.tmdbId)},
        {QStringLiteral("tagline"), work.tagline.isEmpty() ? QJsonValue() : QJsonValue(work.tagline)},
        {QStringLiteral("runtimeMinutes"), work.runtimeMinutes ? QJsonValue(*work.runtimeMinutes) : QJsonValue()},
        {QStringLiteral("cast"), people(work.cast)},
        {QStringLiteral("crew"), people(work.crew)},
        {QStringLiteral("trailerUrl"),
         orNull(work.trailerKey ? std::optional(QStringLiteral("https://www.youtube.com/watch?v=") + *work.trailerKey)
                                : std::nullopt)},
    };
    return media;
}

QJsonObject FakeMetadataService::credit(const FakeWork& work, const FakeCredit* of) const
{
    // keys holds the title's matching keys from titleKeys, so clients can match the credit against
    // their own titles.
    QJsonObject credit{
        {QStringLiteral("tmdbId"), work.tmdbId},
        {QStringLiteral("kind"), work.series ? QStringLiteral("SERIES") : QStringLiteral("MOVIE")},
        {QStringLiteral("title"), work.title},
        {QStringLiteral("year"), work.year ? QJsonValue(*work.year) : QJsonValue()},
        {QStringLiteral("posterUrl"), FakeMetadataCatalog::posterUrl(work.tmdbId)},
        {QStringLiteral("keys"), QJsonArray::fromStringList(titleKeys(work.title))},
    };
    // Only person credits pass a FakeCredit. Related feeds pass null and get no role, departments,
    // popularity or episodes.
    if (of) {
        credit.insert(QStringLiteral("role"), of->role);
        credit.insert(QStringLiteral("departments"), QJsonArray::fromStringList(of->departments));
        credit.insert(QStringLiteral("popularity"), of->popularity);
        credit.insert(QStringLiteral("episodes"), of->episodes ? QJsonValue(*of->episodes) : QJsonValue());
    }
    return credit;
}

QJsonObject FakeMetadataService::personAnswer(qint64 id) const
{
    const FakePerson* person = catalog_.person(id);
    if (!person)
        return QJsonObject{{QStringLiteral("person"), QJsonValue::Null}};
    // Credits whose work is not in the catalog are skipped.
    QJsonArray credits;
    for (const auto& c : person->credits) {
        if (const FakeWork* work = catalog_.work(c.workId))
            credits.append(credit(*work, &c));
    }
    return QJsonObject{{QStringLiteral("person"),
                        QJsonObject{{QStringLiteral("id"), person->id},
                                    {QStringLiteral("name"), person->name},
                                    {QStringLiteral("profileUrl"), FakeMetadataCatalog::profileUrl(person->id)},
                                    {QStringLiteral("department"), person->department},
                                    {QStringLiteral("credits"), credits}}}};
}

QJsonObject FakeMetadataService::relatedAnswer(bool series, qint64 id) const
{
    const FakeWork* work = catalog_.work(id);
    QJsonArray similar;
    QJsonArray recommendations;
    // An unknown id or a kind mismatch gives two empty lists rather than null. Related ids missing
    // from the catalog are dropped.
    if (work && work->series == series) {
        for (const qint64 other : work->similar) {
            if (const FakeWork* found = catalog_.work(other))
                similar.append(credit(*found));
        }
        for (const qint64 other : work->recommendations) {
            if (const FakeWork* found = catalog_.work(other))
                recommendations.append(credit(*found));
        }
    }
    return QJsonObject{{QStringLiteral("similar"), similar}, {QStringLiteral("recommendations"), recommendations}};
}

// Shaped as the hosted service answers: at most 8 people, each with up to 3 titles they are known for.
QJsonObject FakeMetadataService::peopleAnswer(const QString& query) const
{
    QJsonArray people;
    // Both sides are normalized and matched by substring. An empty query matches no one.
    const QString wanted = normalizedTitle(query);
    for (const auto& person : catalog_.people()) {
        // The check sits at the top of the loop, so the list stops at 8 people.
        if (people.size() == 8)
            break;
        if (wanted.isEmpty() || !normalizedTitle(person.name).contains(wanted))
            continue;
        QJsonArray knownFor;
        for (const FakeCredit& credit : person.credits) {
            // Stops at 3 titles. Credits whose work is missing are skipped without taking a slot.
            if (knownFor.size() == 3)
                break;
            if (const FakeWork* work = catalog_.work(credit.workId))
                knownFor.append(work->title);
        }
        people.append(QJsonObject{{QStringLiteral("id"), person.id},
                                  {QStringLiteral("name"), person.name},
                                  {QStringLiteral("profileUrl"), FakeMetadataCatalog::profileUrl(person.id)},
                                  {QStringLiteral("department"), person.department},
                                  {QStringLiteral("knownFor"), knownFor}});
    }
    return QJsonObject{{QStringLiteral("people"), people}};
}
