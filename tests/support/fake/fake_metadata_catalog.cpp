/*
 * Keeps an in-memory set of works and people for a fake metadata service, with lookups by id and
 * by title. seeded() builds a small catalog by hand. matching() builds one work for every movie
 * and series a CatalogGenerator produces, then derives each person's credits from the works'
 * casts. add keeps a list and an id-to-position index side by side, so lookups return pointers
 * into the list.
 */
#include "support/fake/fake_metadata_catalog.h"

#include "support/fake/catalog_generator.h"

#include "data/metadata/title_keys.h"

namespace {

// A movie with fixed defaults (Drama, 7.5, 120 minutes); callers override single fields
// afterwards.
FakeWork movie(qint64 id, const char* title, int year, std::vector<std::pair<qint64, QString>> cast = {},
               std::vector<qint64> similar = {}, std::vector<qint64> recommendations = {})
{
    FakeWork work;
    work.tmdbId = id;
    work.title = QString::fromUtf8(title);
    work.year = year;
    work.overview = QStringLiteral("A story told in %1.").arg(year);
    work.genres = {QStringLiteral("Drama")};
    work.rating = 7.5;
    work.runtimeMinutes = 120;
    work.cast = std::move(cast);
    work.similar = std::move(similar);
    work.recommendations = std::move(recommendations);
    return work;
}

FakeWork series(qint64 id, const char* title, int year, std::vector<std::pair<qint64, QString>> cast = {})
{
    // A series reuses the movie defaults but has no runtime.
    FakeWork work = movie(id, title, year, std::move(cast));
    work.series = true;
    work.runtimeMinutes = std::nullopt;
    return work;
}

} // namespace

FakeMetadataCatalog FakeMetadataCatalog::seeded()
{
    FakeMetadataCatalog catalog;
    // The Matrix links to others by id; 949 (Heat) is listed as similar and 27205 (Inception) as a
    // recommendation, and both are added below.
    FakeWork matrix = movie(603, "The Matrix", 1999, {{6384, QStringLiteral("Neo")}, {530, QStringLiteral("Trinity")}},
                            {604, 605, 949}, {27205, 604});
    matrix.crew = {{9339, QStringLiteral("Director")}};
    matrix.genres = {QStringLiteral("Action"), QStringLiteral("Science Fiction")};
    matrix.tagline = QStringLiteral("Welcome to the real world.");
    matrix.trailerKey = QStringLiteral("vKQi3bBA1y8");
    catalog.add(std::move(matrix));
    catalog.add(movie(604, "The Matrix Reloaded", 2003, {{6384, QStringLiteral("Neo")}}, {603}, {605}));
    catalog.add(movie(605, "The Matrix Revolutions", 2003, {{6384, QStringLiteral("Neo")}}, {603}, {604}));
    catalog.add(movie(27205, "Inception", 2010, {}, {603}, {}));
    catalog.add(movie(949, "Heat", 1995, {{6384, QStringLiteral("Chris")}}));
    // Crash and Hamlet each appear twice with different years, so a title lookup can only tell
    // them apart by year.
    catalog.add(movie(1571, "Crash", 1996));
    catalog.add(movie(1640, "Crash", 2004));
    catalog.add(movie(10549, "Hamlet", 1990));
    catalog.add(movie(10264, "Hamlet", 1996));
    catalog.add(series(1396, "Breaking Bad", 2008));
    catalog.add(series(19885, "Sherlock", 2010, {{6384, QStringLiteral("Guest")}}));

    FakePerson lane{6384, QStringLiteral("Lane Rivers"), QStringLiteral("Acting"), {}};
    // Person 6384 is credited on works from both kinds, including the series 19885.
    lane.credits = {{603, QStringLiteral("Neo"), {QStringLiteral("Acting")}, 80},
                    {604, QStringLiteral("Neo"), {QStringLiteral("Acting")}, 50},
                    {605, QStringLiteral("Neo"), {QStringLiteral("Acting")}, 45},
                    {949, QStringLiteral("Chris"), {QStringLiteral("Acting")}, 40},
                    {19885, QStringLiteral("Guest"), {QStringLiteral("Acting")}, 60, 2}};
    catalog.add(std::move(lane));
    catalog.add(FakePerson{530, QStringLiteral("Tess Morrow"), QStringLiteral("Acting"),
                           {{603, QStringLiteral("Trinity"), {QStringLiteral("Acting")}, 30}}});
    catalog.add(FakePerson{9339, QStringLiteral("Ana Wachs"), QStringLiteral("Directing"),
                           {{603, QStringLiteral("Director"), {QStringLiteral("Directing")}, 20}}});
    catalog.add(FakePerson{2001, QStringLiteral("Rita Crane"), QStringLiteral("Acting"),
                           {{1571, QStringLiteral("Helen")}, {10549, QStringLiteral("Ophelia")},
                            {10264, QStringLiteral("Ophelia")}}});
    return catalog;
}

FakeMetadataCatalog FakeMetadataCatalog::matching(const CatalogGenerator& generator)
{
    FakeMetadataCatalog catalog;
    const auto& size = generator.size();
    const int castSize = 4;
    const int people = 12;
    // Movies come first and series follow, so index i maps to movie i and then to series i -
    // movies.
    for (int i = 0; i < size.movies + size.series; ++i) {
        const bool isSeries = i >= size.movies;
        const int index = isSeries ? i - size.movies : i;
        const QString name = isSeries ? generator.seriesName(index) : generator.movieName(index);
        // Works get ids 100000 + index for movies and 700000 + index for series; title and year
        // come from the generated name through cleanTitle and titleYear.
        FakeWork work = isSeries ? series(700000 + index, "", 2000) : movie(100000 + index, "", 2000);
        work.title = cleanTitle(name);
        work.year = titleYear(name);
        work.overview = QStringLiteral("%1, as the metadata service tells it.").arg(work.title);
        // Each work casts four consecutive people out of twelve. For example, i = 10 gives people
        // 11, 12, 1 and 2.
        for (int c = 0; c < castSize; ++c)
            work.cast.push_back({1 + (i + c) % people, QStringLiteral("Role %1").arg(c + 1)});
        for (int r = 1; r <= 6; ++r) {
            // With the default 12 movies and 4 series, i = 0 visits 7, 14, 5, 12, 3 and 10. The
            // series at 14 and 12 are dropped because only works of the same kind are linked. Odd
            // steps fill similar (100007, 100005, 100003) and even steps fill recommendations
            // (100010).
            const int other = (i + r * 7) % (size.movies + size.series);
            const bool otherSeries = other >= size.movies;
            if (otherSeries == isSeries)
                (r % 2 ? work.similar : work.recommendations)
                    .push_back(otherSeries ? 700000 + other - size.movies : 100000 + other);
        }
        catalog.add(std::move(work));
    }
    for (int p = 0; p < people; ++p) {
        FakePerson person{1 + p, QStringLiteral("Person %1").arg(p + 1), QStringLiteral("Acting"), {}};
        // Credits are collected after all works exist, so every cast entry finds its person; the
        // fourth credit value is tmdbId % 97.
        for (const auto& work : catalog.works_) {
            for (const auto& [id, role] : work.cast) {
                if (id == person.id)
                    person.credits.push_back({work.tmdbId, role, {QStringLiteral("Acting")}, double(work.tmdbId % 97)});
            }
        }
        catalog.add(std::move(person));
    }
    return catalog;
}

void FakeMetadataCatalog::add(FakeWork work)
{
    // The index records the position before the push, so it equals the new element's slot. A
    // repeated id points the lookup at the newer entry while the older one stays in the list.
    workAt_.insert(work.tmdbId, works_.size());
    works_.push_back(std::move(work));
}

void FakeMetadataCatalog::add(FakePerson person)
{
    personAt_.insert(person.id, people_.size());
    people_.push_back(std::move(person));
}

// Returns nullptr for an unknown id. The pointer refers into the stored list, so a later add can
// move it.
const FakeWork* FakeMetadataCatalog::work(qint64 tmdbId) const
{
    const auto at = workAt_.find(tmdbId);
    return at == workAt_.end() ? nullptr : &works_[*at];
}

const FakePerson* FakeMetadataCatalog::person(qint64 id) const
{
    const auto at = personAt_.find(id);
    return at == personAt_.end() ? nullptr : &people_[*at];
}

const FakeWork* FakeMetadataCatalog::find(bool series, const QString& title) const
{
    // A year is used only if titleYear finds one in the query.
    const QStringList wanted = titleKeys(title);
    const std::optional<int> year = titleYear(title);
    for (const auto& work : works_) {
        // Works of the other kind are skipped, and so are works whose year disagrees when both
        // years are known. For example, if a query for "Crash" carries 2004, 1571 is skipped and
        // 1640 can match.
        if (work.series != series || (year && work.year && *year != *work.year))
            continue;
        // The first work in insertion order that shares any title key wins, so without a year the
        // earlier of two same-named works is returned.
        for (const auto& key : titleKeys(work.title)) {
            if (wanted.contains(key))
                return &work;
        }
    }
    return nullptr;
}

QString FakeMetadataCatalog::posterUrl(qint64 tmdbId)
{
    // The URL is built from the id alone, so the same id always gives the same image address.
    return QStringLiteral("https://image.tmdb.org/t/p/w342/poster-%1.jpg").arg(tmdbId);
}

QString FakeMetadataCatalog::profileUrl(qint64 personId)
{
    return QStringLiteral("https://image.tmdb.org/t/p/w185/profile-%1.jpg").arg(personId);
}
