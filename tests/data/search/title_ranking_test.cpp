// Ranking a library's titles: word starts first in catalog order, then other title hits, then
// titles found through a list entry; caps and early stops.

#include "data/search/search_rules.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Title {
    QString name;
    std::optional<QString> genre;
    std::optional<QString> cast;
    std::optional<QString> director;
};

// Builds one row per title with id "p:" plus the count of rows already built, so the third title
// gets "p:2", and every row sits in playlist "p". Catalog order is therefore the vector's order,
// which is the tie-break the expected lists depend on.
std::vector<ItemRow> rowsOf(const std::vector<Title>& titles)
{
    std::vector<ItemRow> rows;
    for (const auto& title : titles) {
        ItemRow row;
        row.id = u"p:"_s + QString::number(rows.size());
        row.playlistId = u"p"_s;
        row.title = title.name;
        row.genre = title.genre;
        row.cast = title.cast;
        row.director = title.director;
        rows.push_back(row);
    }
    return rows;
}

// "name" for a title hit, "name <field>:<entry>" for a reason hit.
std::vector<QString> ranked(const std::vector<Title>& titles, const QString& query, bool withReasons = true)
{
    std::vector<QString> out;
    // searchTitles yields pairs of a row and an optional reason; an empty reason marks a hit in
    // the title itself, and a present one names the list field and the entry that matched.
    for (const auto& [row, reason] : SearchRules::searchTitles(rowsOf(titles), query, withReasons)) {
        if (!reason) {
            out.push_back(row.title);
            continue;
        }
        // The array is indexed by the integer value of reason->field, so field 0 prints as genre,
        // 1 as cast and 2 as director.
        const char* fields[] = {"genre", "cast", "director"};
        out.push_back(row.title + u' ' + QLatin1String(fields[int(reason->field)]) + u':' + reason->entry);
    }
    return out;
}

// Eight titles with word starts at the front ("Man on Fire") and later ("Iron Man"), an inner hit
// ("Batman"), an accented name, list fields split by "/", "|" and ", ", and one title with no
// lists at all.
const std::vector<Title> library = {
    {u"Batman"_s, u"Action"_s, u"Michael Keaton"_s, u"Tim Burton"_s},
    {u"Man on Fire"_s, u"Action/Thriller"_s, u"Denzel Washington"_s, u"Tony Scott"_s},
    {u"Sleepless in Seattle"_s, u"Romance|Comedy"_s, u"Tom Hanks, Meg Ryan"_s, u"Nora Ephron"_s},
    {u"Iron Man"_s, u"Action"_s, u"Robert Downey Jr."_s, u"Jon Favreau"_s},
    {u"Amélie"_s, u"Comedy, Romance"_s, u"Audrey Tautou"_s, u"Jean-Pierre Jeunet"_s},
    {u"Comet"_s, u"Drama"_s, u"Emmy Rossum"_s, u"Sam Esmail"_s},
    {u"Heat"_s, u"Crime"_s, u"Al Pacino, Comer Lee"_s, u"Michael Mann"_s},
    {u"The Office"_s, std::nullopt, std::nullopt, std::nullopt},
};

TEST(TitleRanking, RanksWordStartsThenInnerHitsThenReasons)
{
    struct Case {
        QString query;
        std::vector<QString> expected;
    };
    // For "man", "Man on Fire" and "Iron Man" start a word, "Batman" only contains it, and Heat is
    // found through its director. Both spellings of "amelie" find "Amélie", so case and accents
    // are folded. "ryan" and "meg" find Meg Ryan as a list entry, while "eg" inside it finds
    // nothing. For "com", the two Comedy genres follow catalog order (Sleepless before Amélie) and
    // come before Heat's cast hit. A blank query or one longer than every title finds nothing.
    const Case cases[] = {
        {u"man"_s, {u"Man on Fire"_s, u"Iron Man"_s, u"Batman"_s, u"Heat director:Michael Mann"_s}},
        {u"amelie"_s, {u"Amélie"_s}},
        {u"AMÉLIE"_s, {u"Amélie"_s}},
        {u"meg"_s, {u"Sleepless in Seattle cast:Meg Ryan"_s}},
        {u"ryan"_s, {u"Sleepless in Seattle cast:Meg Ryan"_s}},
        {u"eg"_s, {}},
        // genre is preferred over cast; the title "Comet" comes first
        {u"com"_s, {u"Comet"_s, u"Sleepless in Seattle genre:Comedy"_s, u"Amélie genre:Comedy"_s, u"Heat cast:Comer Lee"_s}},
        {u"thrill"_s, {u"Man on Fire genre:Thriller"_s}},
        {u"burton"_s, {u"Batman director:Tim Burton"_s}},
        {u"   "_s, {}},
        {u"a query far longer than any title in this library"_s, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ranked(library, c.query), c.expected) << c.query.toStdString();
}

// Without reasons only title hits remain, so "meg", which matches only a cast entry, finds
// nothing.
TEST(TitleRanking, ChannelsGetNoReasonHits)
{
    EXPECT_EQ(ranked(library, u"man"_s, false), (std::vector<QString>{u"Man on Fire"_s, u"Iron Man"_s, u"Batman"_s}));
    EXPECT_EQ(ranked(library, u"meg"_s, false), std::vector<QString>{});
}

TEST(TitleRanking, AWordStartLaterInTheTitleCounts)
{
    // the first "man" is inside a word, the second starts one
    const std::vector<Title> titles = {{u"Batman"_s}, {u"Batman and the Man"_s}};
    // "Batman and the Man" ranks as a word start because its second "man" starts a word, so it
    // goes ahead of plain "Batman".
    EXPECT_EQ(ranked(titles, u"man"_s), (std::vector<QString>{u"Batman and the Man"_s, u"Batman"_s}));
}

// Superman is an inner hit and "Later" matches only through its genre. Sixty titles start with
// "Man", and the search stops after the fiftieth, so only Man 0 to Man 49 come back, with neither
// Superman nor the reason hit.
TEST(TitleRanking, StopsAfterFiftyWordStartsAndCapsEveryList)
{
    std::vector<Title> titles;
    titles.push_back({u"Superman"_s});                       // inner hit, before the word starts
    for (int i = 0; i < 60; ++i)
        titles.push_back({u"Man %1"_s.arg(i)});
    titles.push_back({u"Later"_s, u"Man-made"_s});            // a reason after the fiftieth word start
    const auto found = ranked(titles, u"man"_s);
    ASSERT_EQ(found.size(), 50u);
    EXPECT_EQ(found.front(), u"Man 0"_s);
    EXPECT_EQ(found.back(), u"Man 49"_s);

    // fewer word starts: inner hits fill up, reasons come last and are cut at 50 in all
    std::vector<Title> mixed;
    // Ten word starts fill indexes 0 to 9, the thirty inner hits fill 10 to 39, and the seventy
    // cast hits are cut to the 10 that bring the total to 50. Film 0 lands at index 40 and Film 9
    // at index 49.
    for (int i = 0; i < 30; ++i)
        mixed.push_back({u"Batman %1"_s.arg(i)});
    for (int i = 0; i < 10; ++i)
        mixed.push_back({u"Man %1"_s.arg(i)});
    for (int i = 0; i < 70; ++i)
        mixed.push_back({u"Film %1"_s.arg(i), std::nullopt, u"Manny Pacquiao"_s});
    const auto filled = ranked(mixed, u"man"_s);
    ASSERT_EQ(filled.size(), 50u);
    EXPECT_EQ(filled[0], u"Man 0"_s);
    EXPECT_EQ(filled[10], u"Batman 0"_s);
    EXPECT_EQ(filled[39], u"Batman 29"_s);
    EXPECT_EQ(filled[40], u"Film 0 cast:Manny Pacquiao"_s);
    EXPECT_EQ(filled[49], u"Film 9 cast:Manny Pacquiao"_s);
}

TEST(TitleRanking, RepeatedTitlesAreAllFound)
{
    const std::vector<Title> titles = {{u"Heat"_s}, {u"Other"_s}, {u"Heat"_s}, {u"heat"_s}};
    // Equal titles are not merged: both "Heat" rows and the lower-case "heat" come back in catalog
    // order, and "Other" is left out.
    EXPECT_EQ(ranked(titles, u"hea"_s), (std::vector<QString>{u"Heat"_s, u"Heat"_s, u"heat"_s}));
}

} // namespace
