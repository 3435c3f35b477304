/*
 * Checks the orders SortRules puts titles and categories in, and which orders a library keeps
 * given what a playlist sends. It also checks the labels and reasons shown for each order, and how
 * sort choices are written to and read from JSON. Helpers build ItemRow and Category values and
 * reduce a sorted list to a string of ids, so each expected order reads as one short text. Each
 * title-order case sorts a fresh fixture() given in provider order.
 */
#include "data/storage/rows.h"
#include "data/browsing/sorting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Sets only the id, the title and the three sort fields; every other field keeps its ItemRow
// default.
ItemRow row(const QString& id, const QString& title, std::optional<qint64> added = {},
            std::optional<qint64> year = {}, std::optional<double> rating = {})
{
    ItemRow r;
    r.id = id;
    r.title = title;
    r.added = added;
    r.year = year;
    r.rating = rating;
    return r;
}

// Provider order: ties, missing values and several scripts.
std::vector<ItemRow> fixture()
{
    return {
        row("1", "beta", 300, 2010, 7.5),
        row("2", "Alpha", {}, 2020, {}),
        row("3", "\u00c9clair", 100, {}, 9.0),
        row("4", "alpha", 300, 2020, 7.5),
        row("5", "\u0416\u0443\u043a", {}, {}, {}),
        row("6", "Beta", 200, 1999, 3.0),
        row("7", "\u0641\u064a\u0644\u0645", {}, 2015, {}),
        row("8", "Alpha", 50, {}, 9.0),
    };
}

// Each id here is one character, so joining them with no separator stays unambiguous.
QString ids(const std::vector<ItemRow>& rows)
{
    QString text;
    for (const auto& r : rows)
        text += r.id;
    return text;
}

// Only the id and the name vary; every category built here shares the other fields.
Category category(const QString& id, const QString& name)
{
    return Category{id, "p", name, Library::LIVE, 0};
}

} // namespace

TEST(SortRules, TitleOrders)
{
    // The two "Alpha" rows, 2 and 8, keep input order in both name directions, so descending ends
    // "28" rather than "82".
    const std::pair<TitleSort, QString> cases[] = {
        {TitleSort::provider, "12345678"},
        // "alpha" < "alpha" ties break by the raw texts ("Alpha" < "alpha"), then by input order.
        {TitleSort::name, "28461357"},
        {TitleSort::nameDesc, "75316428"},
        // present values first, largest first, ties and missing values in input order
        {TitleSort::added, "14638257"},
        {TitleSort::year, "24716358"},
        {TitleSort::rating, "38146257"},
    };
    for (const auto& [order, expected] : cases)
        EXPECT_EQ(ids(SortRules::titles(fixture(), order)), expected) << sortCode(order).toStdString();
}

TEST(SortRules, NameOrdersPastTheSharedPrefixAndKeepRepeatedNamesInInputOrder)
{
    // longer than the packed prefix, repeated, and equal once lowered
    const std::vector<ItemRow> rows{row("1", "The Midnight Harbor 2"), row("2", "the midnight harbor 10"),
                                    row("3", "The Midnight Harbor 2"), row("4", "The Midnight Harbor"),
                                    row("5", "THE MIDNIGHT HARBOR 2")};
    // Row 4 is a prefix of the others and sorts first. "10" sorts before "2" character by
    // character. Among the names that are equal once lowered, all-capital row 5 comes before rows
    // 1 and 3, which keep input order in both directions.
    EXPECT_EQ(ids(SortRules::titles(rows, TitleSort::name)), "42513");
    EXPECT_EQ(ids(SortRules::titles(rows, TitleSort::nameDesc)), "13524");
}

TEST(SortRules, CompareNames)
{
    struct Case {
        QString a, b;
        int sign;
    };
    const Case cases[] = {
        {"apple", "Banana", -1}, {"Apple", "apple", -1}, {"apple", "apple", 0}, {"Zeta", "alpha", 1},
        {"\u00e9", "z", 1},        {"", "a", -1},          {"\u0416", "\u0436", -1},
        // code units: a surrogate pair (U+1F600) sorts before U+FF21 (fullwidth A, lowered to U+FF41)
        {QString::fromUcs4(U"\U0001F600"), "\uFF21", -1},
    };
    for (const auto& c : cases) {
        const int result = SortRules::compareNames(c.a, c.b);
        // The result is reduced to -1, 0 or 1, so only its sign is compared.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
    }
}

TEST(SortRules, CategoryOrdersKeepUncategorizedLast)
{
    // Both ids ending in ":category:uncategorized" sort last under the name orders, even though
    // "Other" would otherwise come before "Sports". In provider order they stay where they were
    // given.
    const std::vector<Category> list{
        category("p:category:uncategorized", "Uncategorized"), category("p:c1", " news"),
        category("p:c2", "Sports"), category("p:c3", "news"), category("p:c4", "\u0410\u0440\u0442"),
        category("q:category:uncategorized", "Other"),
    };
    auto idsOf = [](const std::vector<Category>& sorted) {
        QStringList result;
        for (const auto& c : sorted)
            result.append(c.id);
        return result.join(',');
    };
    EXPECT_EQ(idsOf(SortRules::categories(list, CategorySort::provider)),
              "p:category:uncategorized,p:c1,p:c2,p:c3,p:c4,q:category:uncategorized");
    // trimmed names: " news" and "news" tie and keep input order
    EXPECT_EQ(idsOf(SortRules::categories(list, CategorySort::name)),
              "p:c1,p:c3,p:c2,p:c4,p:category:uncategorized,q:category:uncategorized");
    // Descending puts the tied " news" and "news" as p:c3 before p:c1.
    EXPECT_EQ(idsOf(SortRules::categories(list, CategorySort::nameDesc)),
              "p:c4,p:c2,p:c3,p:c1,p:category:uncategorized,q:category:uncategorized");
}

TEST(SortRules, EffectiveOrderNeedsOfferAndSupport)
{
    // Name orders are always kept. A derived order falls back to provider when its flag is false.
    // LIVE keeps only added, losing year and rating even when every flag is set.
    const SortAvailability none{false, false, false, true};
    const SortAvailability years{false, true, false, true};
    const SortAvailability all{true, true, true, true};
    struct Case {
        Library library;
        TitleSort order;
        SortAvailability availability;
        TitleSort expected;
    };
    const Case cases[] = {
        {Library::MOVIES, TitleSort::year, none, TitleSort::provider},
        {Library::MOVIES, TitleSort::year, years, TitleSort::year},
        {Library::MOVIES, TitleSort::rating, years, TitleSort::provider},
        {Library::MOVIES, TitleSort::name, none, TitleSort::name},
        {Library::SERIES, TitleSort::nameDesc, none, TitleSort::nameDesc},
        {Library::LIVE, TitleSort::added, all, TitleSort::added},
        {Library::LIVE, TitleSort::added, none, TitleSort::provider},
        {Library::LIVE, TitleSort::year, all, TitleSort::provider},
        {Library::LIVE, TitleSort::rating, all, TitleSort::provider},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortRules::effective(c.library, c.order, c.availability), c.expected)
            << name(c.library).toStdString() << " " << sortCode(c.order).toStdString();
}

TEST(SortRules, EncodeAndParse)
{
    const SortPreferences chosen = SortPreferences{}
                                       .withLibrary(Library::LIVE, {CategorySort::nameDesc, TitleSort::added})
                                       .withLibrary(Library::SERIES, {CategorySort::name, TitleSort::rating});
    // QJsonObject writes its keys sorted. Every library is written, even MOVIES left at its
    // defaults, so the text can be compared exactly.
    const QByteArray text = QJsonDocument(SortRules::encode(chosen)).toJson(QJsonDocument::Compact);
    EXPECT_EQ(text, R"({"live":{"categories":"name-desc","titles":"added"},)"
                    R"("movies":{"categories":"provider","titles":"provider"},)"
                    R"("series":{"categories":"name","titles":"rating"}})");
    EXPECT_EQ(SortRules::parse(QJsonDocument::fromJson(text).object()), chosen);

    const SortPreferences defaults;
    // Each field falls back on its own. A titles order LIVE does not offer, a wrongly cased code,
    // a non-string, a library that is not an object, or a top-level array each leave the defaults
    // while valid fields are kept.
    const std::pair<QByteArray, SortPreferences> cases[] = {
        {R"({"live":{"categories":"name","titles":"rating"}})",
         defaults.withLibrary(Library::LIVE, {CategorySort::name, TitleSort::provider})},
        {R"({"movies":{"categories":"Name","titles":"year"}})",
         defaults.withLibrary(Library::MOVIES, {CategorySort::provider, TitleSort::year})},
        {R"({"movies":{"categories":5,"titles":null},"series":"name"})", defaults},
        {R"({"live":[],"movies":{}})", defaults},
        {R"([1,2])", defaults},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(SortRules::parse(QJsonDocument::fromJson("[" + json + "]").array().first()), expected)
            << json.toStdString();
    EXPECT_EQ(SortRules::parse(QJsonValue("text")), defaults);
    EXPECT_EQ(SortRules::parse(QJsonValue()), defaults);
}

TEST(SortRules, AvailabilitySupports)
{
    // Support depends only on the first three flags: added, year and rating. Rating is supported
    // here although the fourth flag is false, and provider and name orders are always supported.
    const SortAvailability onlyRating{false, false, true, false};
    for (const auto order : allTitleSorts) {
        const bool expected = order != TitleSort::added && order != TitleSort::year;
        EXPECT_EQ(onlyRating.supports(order), expected) << sortCode(order).toStdString();
    }
}

TEST(SortRules, LabelsAndUnavailableReasons)
{
    EXPECT_EQ(SortRules::titleSortLabel(Library::LIVE, TitleSort::provider), "Channel number");
    EXPECT_EQ(SortRules::titleSortLabel(Library::MOVIES, TitleSort::provider), "Provider order");
    EXPECT_EQ(SortRules::titleSortLabel(Library::SERIES, TitleSort::nameDesc), u"Name Z \u2192 A"_qs);
    EXPECT_EQ(SortRules::titleSortLabel(Library::MOVIES, TitleSort::rating), "Rating, highest first");

    const SortAvailability notImported{false, false, false, false};
    const SortAvailability imported{false, true, false, true};
    struct Case {
        TitleSort order;
        SortAvailability availability;
        std::optional<QString> expected;
    };
    // A name order never gets a reason. While the fourth flag is false, a derived order waits for
    // a refresh; once it is set, the reason names the value the playlist lacks.
    const Case cases[] = {
        {TitleSort::name, notImported, std::nullopt},
        {TitleSort::year, notImported, "Available after the playlist refreshes"},
        {TitleSort::year, imported, std::nullopt},
        {TitleSort::rating, imported, "This playlist does not send ratings"},
        {TitleSort::added, imported, "This playlist does not send the date each title was added"},
        {TitleSort::year, SortAvailability{true, false, true, true}, "This playlist does not send years"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortRules::unavailableReason(c.order, c.availability), c.expected) << sortCode(c.order).toStdString();
}
