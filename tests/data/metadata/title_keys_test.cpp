/*
 * Tests the title normalisation that turns catalog titles into lookup keys, the year read from a
 * title, the key hash, and TitleKeyIndex over filmography rows. The shared cases come from a JSON
 * file read at run time; the other tests run each normalisation step alone and pin hash values.
 * The index keeps (hash, row) pairs as 64-bit entries sorted as unsigned, and lookups by hash or
 * tmdb id return row numbers in ascending order.
 */
#include "data/metadata/title_key_index.h"
#include "data/metadata/title_keys.h"
#include "support/printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file cannot be opened. The test below asserts it is not empty,
// so a missing file fails instead of passing with no cases.
QJsonArray sharedCases()
{
    QFile file(QStringLiteral(OLVA_TEST_DATA_DIR "/data/metadata/title_keys_cases.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cases")).toArray();
}

// Brackets make each key visible in a failure message, so a stray space or an extra key shows.
// Example: {"a", "b"} → "[a] [b]".
QString joined(const QStringList& keys)
{
    return QLatin1Char('[') + keys.join(QStringLiteral("] [")) + QLatin1Char(']');
}

} // namespace

// The same file holds the metadata service to these keys, so the two cannot drift apart.
TEST(TitleKeys, SharedCasesGiveTheirKeysAndYear)
{
    const QJsonArray cases = sharedCases();
    ASSERT_FALSE(cases.isEmpty()) << "title_keys_cases.json was not found or is not readable";
    for (const auto& value : cases) {
        const QJsonObject c = value.toObject();
        const QString title = c.value(QStringLiteral("title")).toString();
        QStringList expected;
        for (const auto& key : c.value(QStringLiteral("keys")).toArray())
            expected.append(key.toString());
        EXPECT_EQ(joined(titleKeys(title)), joined(expected)) << title.toStdString();
        const auto year = c.value(QStringLiteral("year"));
        // A case without a numeric year expects nullopt, so titles with no year are checked too.
        EXPECT_EQ(titleYear(title), year.isDouble() ? std::optional(year.toInt()) : std::nullopt) << title.toStdString();
    }
}

TEST(TitleKeys, StepsOnTheirOwn)
{
    struct Case {
        const char* what;
        QString actual;
        QString expected;
    };
    // Each row calls one step directly. withoutQuality removes repeated quality tags but leaves
    // them inside words. cleanTitle drops everything after a bracketed year. latinOnly keeps the
    // Latin part of a mixed title but leaves text that is wholly one script unchanged.
    const Case cases[] = {
        {"two quality passes", withoutQuality(u"The Matrix 1080p [HEVC]"_s), u"The Matrix"_s},
        {"quality after a no-break space", withoutQuality(u"Film\u00a04K"_s), u"Film"_s},
        {"quality inside a word stays", withoutQuality(u"Shd"_s), u"Shd"_s},
        // word boundaries are ASCII ones, as in scripts: "é" does not join "HD" into a word
        {"ASCII word boundary", withoutQuality(u"Caf\u00e9HD"_s), u"Caf\u00e9"_s},
        {"cut after a bracketed year", cleanTitle(u"Alien (1979) Director's Cut"_s), u"Alien"_s},
        {"bracketed year at the start", cleanTitle(u"(1999) Something"_s), u"Something"_s},
        {"bare year", cleanTitle(u"Heat  1995"_s), u"Heat"_s},
        {"accents and ampersand", normalizedTitle(u"Am\u00e9lie & Co."_s), u"amelie and co"_s},
        {"decomposed accents", normalizedTitle(u"Ame\u0301lie"_s), u"amelie"_s},
        {"lone surrogate is no letter", normalizedTitle(u"Ab"_s + QChar(0xD800) + u"cd"_s), u"ab cd"_s},
        {"latin part of a bilingual title", latinOnly(u"The Matrix | \u0627\u0644\u0645\u0635\u0641\u0648\u0641\u0629"_s),
         u"The Matrix"_s},
        {"wholly Arabic unchanged", latinOnly(u"\u0627\u0644\u0645\u0635\u0641\u0648\u0641\u0629 |"_s),
         u"\u0627\u0644\u0645\u0635\u0641\u0648\u0641\u0629 |"_s},
        {"wholly Latin unchanged", latinOnly(u" - The Matrix - "_s), u" - The Matrix - "_s},
        {"separators between removed runs", latinOnly(u"\u041c\u0438\u0440 / - Peace"_s), u"Peace"_s},
        {"fullwidth", foldCompatibilityForms(u"\uff2d\uff41\uff54\uff52\uff49\uff58\uff08\uff11\uff09"_s),
         u"Matrix(1)"_s},
        {"ligature letters fold, symbols stay", foldCompatibilityForms(u"\ufb01lm\u2122 \u00bd"_s),
         u"film\u2122 \u00bd"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(TitleKeys, YearWrittenInTheTitle)
{
    // A bare four-digit number counts as a year when it stands alone in the title.
    EXPECT_EQ(titleYear(u"Blade Runner 2049"_s), 2049);
    EXPECT_EQ(titleYear(u"Film"_s), std::nullopt);
    EXPECT_EQ(titleYear(u"Film [2001] 4K"_s), 2001);
    // two years: the bracketed one, wherever it stands
    EXPECT_EQ(titleYear(u"(2019) 1917"_s), 2019);
    EXPECT_EQ(titleYear(u"Film (1999) 2010"_s), 1999);
    // 1899 is not taken as a year, so numbers below some floor stay part of the title.
    EXPECT_EQ(titleYear(u"Film 1899"_s), std::nullopt);
}

TEST(TitleKeys, HashIsFnv1aOverWholeCodeUnits)
{
    // reference values computed over UTF-16 code units outside this code base
    EXPECT_EQ(hashKey(u""), 2166136261u);
    // The empty key hashes to the 32-bit FNV-1a offset basis, since no unit is mixed in.
    EXPECT_EQ(hashKey(u"the matrix"), 4290650381u);
    // each unit is XORed whole: over its two bytes this would be 276207162
    EXPECT_EQ(hashKey(u"\u0100"), 84593183u);
    // a surrogate pair is two units
    EXPECT_EQ(hashKey(u"\U00029E3D"), 964173025u);
}

TEST(TitleKeyIndex, FindsRowsByKeyHashAndByTmdbId)
{
    // Row 0 has a language tag and a year, so it gives both "the matrix" and "fr the matrix" as
    // keys. The rows with id 3000000000 and id 0 fall outside the indexed range.
    const std::vector<FilmographyRow> rows{
        {u"p:1"_s, u"[FR] The Matrix (1999)"_s, 1999, 603, {}},
        {u"p:2"_s, u"Heat"_s, 1995, {}, {}},
        {u"p:3"_s, u"The Matrix"_s, {}, 603, {}},
        {u"p:4"_s, u"Big id"_s, {}, 3000000000, {}},
        {u"p:5"_s, u"Zero id"_s, {}, 0, {}},
        {u"p:6"_s, u"Top id"_s, {}, 2147483647, {}},
    };
    const auto index = TitleKeyIndex::build(rows);
    // Rows with the same key come back together in row order: 0 from the tagged title and 2 from
    // the plain one.
    EXPECT_EQ(index.rowsWithKeyHash(hashKey(u"the matrix")), (std::vector<quint32>{0, 2}));
    EXPECT_EQ(index.rowsWithKeyHash(hashKey(u"fr the matrix")), (std::vector<quint32>{0}));
    EXPECT_EQ(index.rowsWithKeyHash(hashKey(u"alien")), std::vector<quint32>{});
    EXPECT_EQ(index.rowsWithTmdbId(603), (std::vector<quint32>{0, 2}));
    EXPECT_EQ(index.rowsWithTmdbId(2147483647), (std::vector<quint32>{5}));
    // ids outside 1 … 2147483647 are not indexed
    EXPECT_EQ(index.ids().size(), 3u);
    EXPECT_EQ(index.rowsWithTmdbId(0), std::vector<quint32>{});
}

TEST(TitleKeyIndex, OrdersAndSearchesAsUnsigned)
{
    // hashes from 2^31 up make negative entries; they still sort after the smaller ones
    std::vector<qint64> entries{indexEntry(0xF0000000u, 1), indexEntry(7, 9), indexEntry(0xF0000000u, 0),
                                indexEntry(7, 2), indexEntry(0x80000000u, 0xFFFFFFFFu), indexEntry(8, 0)};
    // A signed sort would put the negative entries first; sortUnsigned keeps them after every
    // smaller hash, which the search below relies on.
    TitleKeyIndex::sortUnsigned(entries);
    // The two entries for hash 7 were inserted as rows 9 then 2, and they come back as {2, 9}.
    EXPECT_EQ(TitleKeyIndex::rows(entries, 7), (std::vector<quint32>{2, 9}));
    EXPECT_EQ(TitleKeyIndex::rows(entries, 0xF0000000u), (std::vector<quint32>{0, 1}));
    EXPECT_EQ(TitleKeyIndex::rows(entries, 0x80000000u), (std::vector<quint32>{0xFFFFFFFFu}));
    EXPECT_EQ(TitleKeyIndex::rows(entries, 9), std::vector<quint32>{});
    EXPECT_EQ(TitleKeyIndex::rows({}, 9), std::vector<quint32>{});
    // a row whose two keys share a hash has two entries
    std::vector<qint64> twice{indexEntry(5, 3), indexEntry(5, 3)};
    // Duplicate entries are kept, so the same row can come back twice.
    EXPECT_EQ(TitleKeyIndex::rows(twice, 5), (std::vector<quint32>{3, 3}));
}
