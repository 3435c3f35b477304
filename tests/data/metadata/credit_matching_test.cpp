/*
 * Checks matchCredits, which pairs a person's credits with library rows of the same content kind.
 * A credit takes a row when their title keys meet and the years are near, or when no other credit
 * shares the key. It also takes a row that carries the credit's TMDB id along with a shared key or
 * near year, or that the cache verified to that id. Verified rows and rows with artwork beat
 * earlier ones, and each row is matched once. Corroboration demands more.
 */
#include "data/metadata/credit_matching.h"
#include "data/metadata/title_keys.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// artwork defaults to true and gives the row a poster URL built from its id; passing false leaves
// the row without one.
FilmographyRow row(const QString& id, const QString& title, std::optional<int> year = {},
                   std::optional<qint64> tmdbId = {}, bool artwork = true)
{
    return {id, title, year, tmdbId,
            artwork ? std::optional(u"https://img.example.com/"_s + id + u".jpg"_s) : std::nullopt};
}

// A credit as the service sends it: its keys made from the work's title with the same rules.
PersonCredit credit(qint64 tmdbId, const QString& title, std::optional<int> year = {},
                    ContentKind kind = ContentKind::MOVIE)
{
    PersonCredit c;
    c.tmdbId = tmdbId;
    c.kind = kind;
    c.year = year;
    c.keys = titleKeys(title);
    return c;
}

// Only the movie library is filled, so a credit of any other kind finds nothing to match.
LibraryTitlesByKind movies(std::vector<FilmographyRow> rows)
{
    return {{ContentKind::MOVIE, std::make_shared<const LibraryTitles>(LibraryTitles::make(std::move(rows)))}};
}

// "credit id → row id" of each match, in order.
QString matched(const std::vector<CreditMatch>& matches)
{
    QStringList out;
    for (const auto& match : matches)
        out.append(QString::number(match.credit.tmdbId) + u"→"_s + match.row.id);
    return out.join(u' ');
}

} // namespace

TEST(CreditMatching, TitleYearAndUniqueness)
{
    // A one-year gap (1999 against 2000) counts as near and an eight-year gap (1996 against 2004)
    // does not. A keyed row without a year is taken only when exactly one credit has that key.
    const struct {
        const char* name;
        std::vector<PersonCredit> credits;
        std::vector<FilmographyRow> rows;
        // Maps row id to the TMDB id the cache confirmed. Such an entry decides the match whatever
        // the title, and rules that row out for any other credit.
        VerifiedTmdbIds verified;
        QString expected;
    } cases[] = {
        {"same key, near year", {credit(603, u"The Matrix"_s, 1999)}, {row(u"a"_s, u"[EN] The Matrix (2000)"_s, 2000)},
         {}, u"603→a"_s},
        {"same key, years apart", {credit(1571, u"Crash"_s, 1996)}, {row(u"a"_s, u"Crash"_s, 2004)}, {}, u""_s},
        {"same key, no year, unique among the credits", {credit(1571, u"Crash"_s, 1996)}, {row(u"a"_s, u"Crash"_s)}, {},
         u"1571→a"_s},
        {"same key twice among the credits, no year",
         {credit(10549, u"Hamlet"_s, 1990), credit(10264, u"Hamlet"_s, 1996)},
         {row(u"a"_s, u"Hamlet"_s)},
         {},
         u""_s},
        {"provider TMDB id and a shared key need no year",
         {credit(603, u"The Matrix"_s, 1999), credit(624860, u"The Matrix"_s, 2021)},
         {row(u"a"_s, u"The Matrix"_s, {}, 603)},
         {},
         u"603→a"_s},
        {"provider TMDB id and a near year need no shared key", {credit(603, u"The Matrix"_s, 1999)},
         {row(u"a"_s, u"Matrix"_s, 1999, 603)}, {}, u"603→a"_s},
        {"provider TMDB id alone is not enough", {credit(603, u"The Matrix"_s, 1999)}, {row(u"a"_s, u"Other"_s, {}, 603)},
         {}, u""_s},
        {"verified by the cache, whatever the title", {credit(603, u"The Matrix"_s, 1999)},
         {row(u"a"_s, u"Completely different"_s, 1980)}, {{u"a"_s, 603}}, u"603→a"_s},
        {"verified to another work is never taken", {credit(603, u"The Matrix"_s, 1999)},
         {row(u"a"_s, u"The Matrix"_s, 1999)}, {{u"a"_s, 604}}, u""_s},
        {"a verified row beats an earlier unverified one", {credit(603, u"The Matrix"_s, 1999)},
         {row(u"a"_s, u"The Matrix"_s, 1999), row(u"b"_s, u"The Matrix"_s, 1999)}, {{u"b"_s, 603}}, u"603→b"_s},
        {"a row with artwork beats an earlier one without", {credit(603, u"The Matrix"_s, 1999)},
         {row(u"a"_s, u"The Matrix"_s, 1999, {}, false), row(u"b"_s, u"The Matrix"_s, 1999)}, {}, u"603→b"_s},
        {"each row is taken once", {credit(949, u"Heat"_s, 1995), credit(950, u"Heat"_s, 1995)},
         {row(u"a"_s, u"Heat"_s, 1995)}, {}, u"949→a"_s},
        {"a series credit looks only at series", {credit(19885, u"Sherlock"_s, 2010, ContentKind::SERIES)},
         {row(u"a"_s, u"Sherlock"_s, 2010)}, {}, u""_s},
    };
    // matchCredits is called with three arguments here, leaving corroboration at its default; the
    // next test passes true.
    for (const auto& c : cases)
        EXPECT_EQ(matched(matchCredits(c.credits, movies(c.rows), c.verified)), c.expected) << c.name;
}

TEST(CreditMatching, CorroborationAsksForMore)
{
    // With corroboration a keyed row needs a year or the provider id. Another credit of the same
    // key one year away makes the row ambiguous, but one eight years away does not.
    const struct {
        const char* name;
        std::vector<PersonCredit> credits;
        std::vector<FilmographyRow> rows;
        QString expected;
    } cases[] = {
        {"shared key, near year, unambiguous", {credit(604, u"The Matrix Reloaded"_s, 2003)},
         {row(u"a"_s, u"The Matrix Reloaded (2003)"_s, 2003)}, u"604→a"_s},
        {"shared key without a year is not enough", {credit(604, u"The Matrix Reloaded"_s, 2003)},
         {row(u"a"_s, u"The Matrix Reloaded"_s)}, u""_s},
        {"provider id makes up for the missing year", {credit(604, u"The Matrix Reloaded"_s, 2003)},
         {row(u"a"_s, u"The Matrix Reloaded"_s, {}, 604)}, u"604→a"_s},
        {"another credit of the same key and a near year makes it ambiguous",
         {credit(1571, u"Crash"_s, 1996), credit(1572, u"Crash"_s, 1997)},
         {row(u"a"_s, u"Crash"_s, 1996)},
         u""_s},
        {"a credit of the same key far in time does not", {credit(1571, u"Crash"_s, 1996), credit(1640, u"Crash"_s, 2004)},
         {row(u"a"_s, u"Crash"_s, 1996)}, u"1571→a"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matched(matchCredits(c.credits, movies(c.rows), {}, true)), c.expected) << c.name;
}

// A thousand rows check that rowOf finds a row by id, returning position 777, and gives nullopt
// for an id past the last. They also check that a cache-verified row matches a credit sharing
// neither title nor year with it.
TEST(CreditMatching, RowsOfVerifiedItemsAreFoundWithoutTheirKeys)
{
    std::vector<FilmographyRow> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back(row(u"p:%1"_s.arg(i), u"Title %1"_s.arg(i), 2000));
    const auto library = movies(rows);
    EXPECT_EQ(library.at(ContentKind::MOVIE)->rowOf(u"p:777"_s), 777u);
    EXPECT_EQ(library.at(ContentKind::MOVIE)->rowOf(u"p:1000"_s), std::nullopt);
    EXPECT_EQ(matched(matchCredits({credit(5, u"Unrelated"_s, 1950)}, library, {{u"p:777"_s, 5}})), u"5→p:777"_s);
}
