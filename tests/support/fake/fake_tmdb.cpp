/*
 * A fake of TMDB served from a FakeMetadataCatalog. `handle` first checks the key, then uses up
 * any failures injected by `failNext`, then routes by path to search, work details, related lists
 * or person details. `listed` builds the short entry used in every list, and `details` and
 * `personDetails` extend it. Titles and overviews come from `translations_` when a translation
 * exists for the requested language and fall back to the catalog's English text.
 */
#include "support/fake/fake_tmdb.h"

#include "data/metadata/title_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A known year becomes a date on the 31st of March of that year; an unknown year becomes an empty
// string rather than null.
QJsonValue dateOf(const FakeWork& work)
{
    return work.year ? QJsonValue(QStringLiteral("%1-03-31").arg(*work.year)) : QJsonValue(QString());
}

// Only the first two letters count, so "de-DE" becomes "de". A missing parameter means "en".
QString languageOf(const ServedRequest& request)
{
    const QString language = request.queryValue(QStringLiteral("language"));
    return language.isEmpty() ? QStringLiteral("en") : language.left(2);
}

} // namespace

FakeTmdb::FakeTmdb(FakeMetadataCatalog catalog, QByteArray key)
    : catalog_(std::move(catalog)), key_(std::move(key)),
      server_([this](const ServedRequest& request) { return handle(request); })
{
}

QString FakeTmdb::baseUrl() const
{
    // `baseUrl` already ends in '/', so this gives ".../3", and request paths then start with
    // "/3/".
    return server_.baseUrl() + QStringLiteral("3");
}

// A second call for the same id and language replaces the earlier translation.
void FakeTmdb::translate(qint64 tmdbId, const QString& language, const QString& title, const QString& overview)
{
    translations_.insert(QStringLiteral("%1@%2").arg(tmdbId).arg(language), {title, overview});
}

// A later call replaces the reply and the count. A count of 0 or less disables the injected
// failure.
void FakeTmdb::failNext(ServerReply reply, int times)
{
    failure_ = std::move(reply);
    failures_ = times;
}

// Counts every recorded request whose path starts with the prefix, including those refused for a
// bad key or answered by an injected failure.
int FakeTmdb::count(const QString& prefix) const
{
    int n = 0;
    for (const auto& request : server_.requests())
        n += request.path.startsWith(prefix) ? 1 : 0;
    return n;
}

// Falls back to the catalog title, which is also what English requests get unless someone
// translated into "en".
QString FakeTmdb::titleOf(const FakeWork& work, const QString& language) const
{
    const auto found = translations_.find(QStringLiteral("%1@%2").arg(work.tmdbId).arg(language));
    return found == translations_.end() ? work.title : found->first;
}

// Series use the TV field names (name, original_name, first_air_date) and movies the film ones.
// Popularity is 10 plus the id modulo 7; for example, id 603 gives 11.
QJsonObject FakeTmdb::listed(const FakeWork& work, const QString& language) const
{
    const QString titleKey = work.series ? QStringLiteral("name") : QStringLiteral("title");
    return QJsonObject{
        {QStringLiteral("id"), work.tmdbId},
        {titleKey, titleOf(work, language)},
        {work.series ? QStringLiteral("original_name") : QStringLiteral("original_title"), work.title},
        {work.series ? QStringLiteral("first_air_date") : QStringLiteral("release_date"), dateOf(work)},
        {QStringLiteral("poster_path"), QStringLiteral("/poster-%1.jpg").arg(work.tmdbId)},
        {QStringLiteral("popularity"), 10.0 + double(work.tmdbId % 7)},
        {QStringLiteral("media_type"), work.series ? QStringLiteral("tv") : QStringLiteral("movie")},
    };
}

// Starts from the list entry, so the title, dates and poster agree with search results. It then
// adds the overview from the same translation lookup.
QJsonObject FakeTmdb::details(const FakeWork& work, const QString& language) const
{
    QJsonObject out = listed(work, language);
    const auto translated = translations_.find(QStringLiteral("%1@%2").arg(work.tmdbId).arg(language));
    out.insert(QStringLiteral("overview"), translated == translations_.end() ? work.overview : translated->second);
    out.insert(QStringLiteral("backdrop_path"), QStringLiteral("/backdrop-%1.jpg").arg(work.tmdbId));
    out.insert(QStringLiteral("tagline"), work.tagline);
    // With no rating, the average is 0 and the vote count is 0; with a rating, the vote count is
    // always 1200.
    out.insert(QStringLiteral("vote_average"), work.rating.value_or(0));
    out.insert(QStringLiteral("vote_count"), work.rating ? 1200 : 0);
    QJsonArray genres;
    // Every genre gets the same id 28, so only the names tell genres apart.
    for (const auto& genre : work.genres)
        genres.append(QJsonObject{{QStringLiteral("id"), 28}, {QStringLiteral("name"), genre}});
    out.insert(QStringLiteral("genres"), genres);
    // Series report the runtime as a one-element array under episode_run_time, while movies use a
    // scalar "runtime". Both are empty or null when the runtime is unknown.
    if (work.series)
        out.insert(QStringLiteral("episode_run_time"), work.runtimeMinutes ? QJsonArray{*work.runtimeMinutes} : QJsonArray());
    else
        out.insert(QStringLiteral("runtime"), work.runtimeMinutes ? QJsonValue(*work.runtimeMinutes) : QJsonValue());
    // Credits whose person is not in the catalog still appear, named "Person <id>", so a credit is
    // never dropped. `roleKey` is "character" for cast and "job" for crew.
    const auto people = [this](const std::vector<std::pair<qint64, QString>>& credits, const char* roleKey) {
        QJsonArray list;
        for (const auto& [id, role] : credits) {
            const FakePerson* person = catalog_.person(id);
            list.append(QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("name"), person ? person->name : QStringLiteral("Person %1").arg(id)},
                                    {QString::fromLatin1(roleKey), role},
                                    {QStringLiteral("profile_path"), QStringLiteral("/profile-%1.jpg").arg(id)}});
        }
        return list;
    };
    out.insert(QStringLiteral("credits"), QJsonObject{{QStringLiteral("cast"), people(work.cast, "character")},
                                                      {QStringLiteral("crew"), people(work.crew, "job")}});
    // A Vimeo trailer is listed before the official YouTube one, so a client that takes the first
    // trailer gets the wrong site.
    QJsonArray videos;
    if (work.trailerKey) {
        videos.append(QJsonObject{{QStringLiteral("site"), QStringLiteral("Vimeo")}, {QStringLiteral("key"), QStringLiteral("123")},
                                  {QStringLiteral("type"), QStringLiteral("Trailer")}});
        videos.append(QJsonObject{{QStringLiteral("site"), QStringLiteral("YouTube")}, {QStringLiteral("key"), *work.trailerKey},
                                  {QStringLiteral("type"), QStringLiteral("Trailer")}, {QStringLiteral("official"), true}});
    }
    out.insert(QStringLiteral("videos"), QJsonObject{{QStringLiteral("results"), videos}});
    return out;
}

// The entries are always built in English. Credits whose work is missing from the catalog are
// skipped.
QJsonObject FakeTmdb::personDetails(const FakePerson& person) const
{
    QJsonArray cast;
    QJsonArray crew;
    for (const auto& credit : person.credits) {
        const FakeWork* work = catalog_.work(credit.workId);
        if (!work)
            continue;
        QJsonObject entry = listed(*work, QStringLiteral("en"));
        entry.insert(QStringLiteral("popularity"), credit.popularity);
        if (credit.episodes)
            entry.insert(QStringLiteral("episode_count"), *credit.episodes);
        // An Acting department makes the credit a cast entry with its role as the character.
        if (credit.departments.contains(QStringLiteral("Acting"))) {
            entry.insert(QStringLiteral("character"), credit.role);
            cast.append(entry);
        }
        // Each other department adds its own crew entry. Because `entry` is reused, a credit that
        // also has Acting carries its "character" into those crew entries too.
        for (const auto& department : credit.departments) {
            if (department == QLatin1String("Acting"))
                continue;
            entry.insert(QStringLiteral("department"), department);
            entry.insert(QStringLiteral("job"), credit.role);
            crew.append(entry);
        }
    }
    return QJsonObject{{QStringLiteral("id"), person.id},
                       {QStringLiteral("name"), person.name},
                       {QStringLiteral("known_for_department"), person.department},
                       {QStringLiteral("profile_path"), QStringLiteral("/profile-%1.jpg").arg(person.id)},
                       {QStringLiteral("combined_credits"),
                        QJsonObject{{QStringLiteral("cast"), cast}, {QStringLiteral("crew"), crew}}}};
}

// The key is checked before an injected failure is used up, so requests with a bad key do not
// consume `failures_`.
ServerReply FakeTmdb::handle(const ServedRequest& request)
{
    // Accepts the key either as a bearer token or as the api_key query parameter.
    const bool keyed = request.headers.value("authorization") == "Bearer " + key_
        || request.queryValue(QStringLiteral("api_key")).toUtf8() == key_;
    if (!keyed)
        return ServerReply::json(R"({"status_code":7,"status_message":"Invalid API key"})", 401);
    if (failures_ > 0) {
        --failures_;
        return failure_;
    }
    const QString language = languageOf(request);
    const QString path = request.path;
    // Group 1 is the media type, group 2 the id, and group 3 the optional /similar or
    // /recommendations suffix.
    static const QRegularExpression workPath(QStringLiteral(R"(^/3/(movie|tv)/(\d+)(/similar|/recommendations)?$)"));
    static const QRegularExpression personPath(QStringLiteral(R"(^/3/person/(\d+)$)"));
    const auto results = [](const QJsonArray& list) {
        return ServerReply::json(compact(QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("results"), list}}));
    };
    // Movie and TV search differ in which works they keep and in the year parameter: year for
    // movies, first_air_date_year for series.
    if (path == QLatin1String("/3/search/movie") || path == QLatin1String("/3/search/tv")) {
        const bool series = path.endsWith(QLatin1String("tv"));
        const QString wanted = normalizedTitle(request.queryValue(QStringLiteral("query")));
        const QString year = request.queryValue(series ? QStringLiteral("first_air_date_year") : QStringLiteral("year"));
        QJsonArray found;
        // The catalog is scanned by id from 1 upwards, so results come in id order. An empty query
        // skips the loop and answers an empty page.
        for (qint64 id = 1; id < 2000000 && !wanted.isEmpty(); ++id) {
            const FakeWork* work = catalog_.work(id);
            // When a year is asked for, works without a year are dropped as well as those with a
            // different year.
            if (!work || work->series != series || (!year.isEmpty() && (!work->year || QString::number(*work->year) != year)))
                continue;
            // A work matches on its title in the requested language or on its original title, both
            // normalized by `normalizedTitle`.
            if (normalizedTitle(titleOf(*work, language)).contains(wanted) || normalizedTitle(work->title).contains(wanted))
                found.append(listed(*work, language));
        }
        return results(found);
    }
    if (path == QLatin1String("/3/search/person")) {
        const QString wanted = normalizedTitle(request.queryValue(QStringLiteral("query")));
        QJsonArray found;
        // Person search never matches an empty query, and its known_for lists every credited work
        // in the catalog.
        for (const auto& person : catalog_.people()) {
            if (wanted.isEmpty() || !normalizedTitle(person.name).contains(wanted))
                continue;
            QJsonArray knownFor;
            for (const auto& credit : person.credits)
                if (const FakeWork* work = catalog_.work(credit.workId))
                    knownFor.append(listed(*work, language));
            found.append(QJsonObject{{QStringLiteral("id"), person.id},
                                     {QStringLiteral("name"), person.name},
                                     {QStringLiteral("known_for_department"), person.department},
                                     {QStringLiteral("profile_path"), QStringLiteral("/profile-%1.jpg").arg(person.id)},
                                     {QStringLiteral("known_for"), knownFor}});
        }
        return results(found);
    }
    // Details come without a suffix; the related lists are built from the work's similar or
    // recommendations ids.
    if (const auto match = workPath.match(path); match.hasMatch()) {
        const FakeWork* work = catalog_.work(match.captured(2).toLongLong());
        // Asking for a movie id under /tv, or the other way round, answers 404 like an unknown id.
        if (!work || work->series != (match.captured(1) == QLatin1String("tv")))
            return ServerReply::json(R"({"status_code":34,"status_message":"not found"})", 404);
        if (match.captured(3).isEmpty())
            return ServerReply::json(compact(details(*work, language)));
        QJsonArray related;
        // Related ids missing from the catalog are left out.
        for (const qint64 id : match.captured(3) == QLatin1String("/similar") ? work->similar : work->recommendations)
            if (const FakeWork* other = catalog_.work(id))
                related.append(listed(*other, language));
        return results(related);
    }
    // Person ids outside the catalog answer the same not-found body as unknown paths.
    if (const auto match = personPath.match(path); match.hasMatch()) {
        const FakePerson* person = catalog_.person(match.captured(1).toLongLong());
        if (!person)
            return ServerReply::json(R"({"status_code":34,"status_message":"not found"})", 404);
        return ServerReply::json(compact(personDetails(*person)));
    }
    return ServerReply::json(R"({"status_code":34,"status_message":"not found"})", 404);
}
