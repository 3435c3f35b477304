/*
 * Checks every written language table against rules that span languages: each message shows all
 * its arguments, only Arabic wraps inserted values in isolation marks, translations differ from
 * English unless listed, and chosen rows read exactly. Most tests walk writtenTables() and
 * compare, per language, the outputs of runMessages() or the lists of textEntries(). They index
 * these by position, so message m or entry i must name the same thing in every table and every
 * run. The namespace sets tableWords, sameAsEnglish and isolatedNumbers hold the agreed
 * exceptions. They are keyed by entry key or by "message:argumentIndex".
 */
#include "message_runs.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
constexpr QChar firstStrongIsolate(0x2068);
constexpr QChar popDirectionalIsolate(0x2069);

const WholeTable& english()
{
    // Dereferences without a null check, so every caller needs the English table to exist. Tests
    // for other languages check wholeTableFor for null instead.
    return *wholeTableFor(u"en");
}

// Whether the first occurrence of value sits inside an isolation span.
bool isolated(const QString& output, const QString& value)
{
    const qsizetype at = output.indexOf(value);
    // An absent value reads as not isolated. That agrees only with arguments the caller expects
    // outside any isolate, so a missing isolated argument still fails.
    if (at < 0)
        return false;
    qsizetype before = at - 1;
    while (before >= 0 && output[before] != firstStrongIsolate && output[before] != popDirectionalIsolate)
        --before;
    qsizetype after = at + value.size();
    while (after < output.size() && output[after] != firstStrongIsolate && output[after] != popDirectionalIsolate)
        ++after;
    // Either scan may run off the end of the string. The bounds checks then make a value with no
    // mark on that side count as not isolated.
    return before >= 0 && output[before] == firstStrongIsolate && after < output.size()
        && output[after] == popDirectionalIsolate;
}

QString argumentKey(const QString& key, std::size_t index)
{
    // Builds the per-argument key that tableWords and isolatedNumbers use; for example,
    // "avatarSummary" with index 1 gives "avatarSummary:1".
    return key + u':' + QString::number(index);
}

// Arguments that are themselves words of the table (aspect, colour, face, language and track kind
// names, month names) or the job and department names that the table translates.
const QSet<QString> tableWords{
    "aspectLabel:0",  "avatarBackgroundNamed:0", "avatarSummary:0", "avatarSummary:1", "crewRole:0",
    "personDepartment:0", "languageDeviceDetail:0", "trackFallback:0", "dateTimeLabel:1",
};
// What a language writes exactly as English does: loan words and names that read the same, and job or
// department names it keeps ("crewRole:…", "personDepartment:…"). One block per language.
const QHash<QString, QSet<QString>> sameAsEnglish{
    {"ar", {
    }},

    {"de", {
        "syncPassphrase", "trailer", "downloads", "pause", "playlists", "sortName", "sortNameDesc",
        "avatarColorNames[0]", "libraryTabs.LIVE", "trackLanguageNames.hi", "trackLanguageNames.ta",
        "trackLanguageNames.te", "trackLanguageNames.ur",
    }},

    {"el", {
    }},

    {"es", {
        "downloadsTabSeries", "settingsGeneral", "libraryNames.SERIES", "libraryTabs.SERIES", "libraryNouns.SERIES",
        "sortTitlesShort.SERIES", "trackLanguageNames.hi", "trackLanguageNames.ta", "trackLanguageNames.te",
        "trackLanguageNames.ur",
    }},

    {"fr", {
        "playlists", "pause", "avatarColorNames[0]", "trackLanguageNames.ca", "trackLanguageNames.hi",
        "personDepartment:Production",
    }},

    {"it", {
        "syncPassphrase", "password", "trackLanguageNames.hi", "trackLanguageNames.pa", "trackLanguageNames.ta",
        "trackLanguageNames.te", "trackLanguageNames.ur",
    }},

    {"pt", {
        "downloads", "trackLanguageNames.ur",
    }},

    {"ru", {
    }},
};

// Numbers that carry a sign with them (a percentage) and so are isolated like outside values.
const QSet<QString> isolatedNumbers{"downloadDownloading:0", "downloadPaused:0"};
}

TEST(Tables, EveryMessageUsesAllItsArgumentsInEveryLanguage)
{
    for (const auto& [code, table] : writtenTables()) {
        // The same table is run once for each library value. The three result lists line up, so
        // live[m] and series[m] are the same message as runs[m] with only the library changed.
        const auto runs = runMessages(*table, Library::MOVIES);
        const auto live = runMessages(*table, Library::LIVE);
        const auto series = runMessages(*table, Library::SERIES);
        for (std::size_t m = 0; m < runs.size(); ++m) {
            const MessageRun& run = runs[m];
            const std::string where = code.toStdString() + " " + run.key.toStdString();
            EXPECT_FALSE(run.output.isEmpty()) << where;
            for (const Argument& argument : run.arguments) {
                // A library argument has no printed value to search for, so it is checked by its
                // effect: all three library runs must give pairwise different outputs.
                if (argument.kind == Argument::Kind::library) {
                    EXPECT_NE(run.output, live[m].output) << where;
                    EXPECT_NE(run.output, series[m].output) << where;
                    EXPECT_NE(live[m].output, series[m].output) << where;
                } else {
                    // Every other argument must appear in the output exactly as the runner passed
                    // it, as a substring.
                    EXPECT_TRUE(run.output.contains(argument.value))
                        << where << " leaves out " << argument.value.toStdString() << ": "
                        << run.output.toStdString();
                }
            }
        }
    }
}

TEST(Tables, OnlyArabicIsolatesInsertedValues)
{
    for (const auto& [code, table] : writtenTables()) {
        for (const MessageRun& run : runMessages(*table)) {
            const std::string where = code.toStdString() + " " + run.key.toStdString() + ": "
                + run.output.toStdString();
            // Languages other than Arabic may contain neither mark anywhere in any message.
            if (code != u"ar") {
                EXPECT_FALSE(run.output.contains(firstStrongIsolate) || run.output.contains(popDirectionalIsolate))
                    << where;
                continue;
            }
            // Equal counts only show balance. Whether each argument sits between an opening and a
            // closing mark is checked one argument at a time below.
            EXPECT_EQ(run.output.count(firstStrongIsolate), run.output.count(popDirectionalIsolate)) << where;
            for (std::size_t i = 0; i < run.arguments.size(); ++i) {
                const Argument& argument = run.arguments[i];
                const QString key = argumentKey(run.key, i);
                // An argument belongs inside an isolate when it is free text not listed in
                // tableWords, or a number listed in isolatedNumbers. Plain numbers and the table's
                // own words stay bare. For example, "dateTimeLabel:1" is text but is listed, so
                // outside is false and the month must not be isolated.
                const bool outside = (argument.kind == Argument::Kind::text && !tableWords.contains(key))
                    || isolatedNumbers.contains(key);
                // Library arguments are skipped because their value never appears in the output.
                if (argument.kind != Argument::Kind::library) {
                    EXPECT_EQ(isolated(run.output, argument.value), outside) << where << " argument " << i;
                }
            }
        }
    }
}

TEST(Tables, NoTranslationRepeatsTheEnglishText)
{
    // Texts that read the same in every language: the product name and the aspect ratios.
    const QSet<QString> everywhere{"appName", "aspectNames.WIDE", "aspectNames.CLASSIC"};
    // Entries are compared with English by position, which needs every table to list the same keys
    // in the same order. A size mismatch ends the whole test at the ASSERT, before any index could
    // run past the end.
    const auto englishEntries = textEntries(english());
    for (const auto& [code, table] : writtenTables()) {
        if (code == u"en")
            continue;
        const auto entries = textEntries(*table);
        ASSERT_EQ(entries.size(), englishEntries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const QString& key = entries[i].key;
            // sameAsEnglish.value returns an empty set for a code with no block, so that language
            // is allowed no exceptions beyond the everywhere set.
            if (everywhere.contains(key) || sameAsEnglish.value(code).contains(key))
                continue;
            EXPECT_NE(entries[i].text, englishEntries[i].text)
                << code.toStdString() << " " << key.toStdString() << ": " << entries[i].text.toStdString();
        }
    }
}

TEST(Tables, TellingRowsReadExactly)
{
    // The date row names the language's own December abbreviation where it says %1.
    const struct {
        const char16_t* code;
        QString passphrase;
        QString upNextIn5;
        QString episode;
        QString date;
    } rows[] = {
        {u"en", "Use at least 8 characters.", "Playing in 5 seconds", "S2 E7", "14 %1 2026, 07:05"},
        {u"de", "Verwenden Sie mindestens 8 Zeichen.", "Startet in 5 Sekunden", "S2 F7", "14. %1 2026, 07:05"},
        {u"el", "Χρησιμοποιήστε τουλάχιστον 8 χαρακτήρες.", "Ξεκινά σε 5 δευτερόλεπτα", "Σ2 Ε7",
         "14 %1 2026, 07:05"},
        {u"es", "Usa al menos 8 caracteres.", "Empieza en 5 segundos", "T2 E7", "14 %1 2026, 07:05"},
        {u"fr", "Utilisez au moins 8 caractères.", "Lecture dans 5 secondes", "S2 É7", "14 %1 2026, 07:05"},
        {u"it", "Usa almeno 8 caratteri.", "Parte tra 5 secondi", "S2 E7", "14 %1 2026, 07:05"},
        {u"pt", "Use pelo menos 8 caracteres.", "Começa em 5 segundos", "T2 E7", "14 de %1 de 2026, 07:05"},
        {u"ru", "Не менее 8 символов.", "Начало через 5 секунд", "С2 Э7", "14 %1 2026 г., 07:05"},
        {u"ar", "استخدم 8 أحرف على الأقل.", "يبدأ خلال 5 ثوانٍ", "م2 ح7", "14 %1 2026، " + isolate("07:05")},
    };
    for (const auto& row : rows) {
        const WholeTable* table = wholeTableFor(row.code);
        if (!table)
            continue;  // not written yet
        const std::string code = QString::fromUtf16(row.code).toStdString();
        EXPECT_EQ(table->errPassphraseLength(), row.passphrase) << code;
        EXPECT_EQ(table->upNextIn(5), row.upNextIn5) << code;
        // Season 2 episode 7 is written with each language's own letters, e.g. "S2 E7" in English
        // but "T2 E7" in Spanish and Portuguese.
        EXPECT_EQ(table->episodeCode(2, 7), row.episode) << code;
        // The month comes from the table and is substituted for %1 in the expected text. The rows
        // therefore fix order, separators and the year suffix without spelling out any month. In
        // the Arabic row only the time is wrapped by isolate(), because the month is a table word.
        const QString december = table->monthsShort[11];
        EXPECT_EQ(table->dateTimeLabel(14, december, 2026, "07:05"), row.date.arg(december)) << code;
    }
}

TEST(Tables, EnglishCountsAndFixedPieces)
{
    const WholeTable& s = english();
    // Both 1 and 0 are checked because English uses the singular only for exactly 1; zero takes
    // the plural.
    EXPECT_EQ(s.upNextIn(1), "Playing in 1 second");
    EXPECT_EQ(s.upNextIn(0), "Playing in 0 seconds");
    EXPECT_EQ(s.downloadsEpisodes(1), "1 episode");
    EXPECT_EQ(s.downloadsEpisodes(12), "12 episodes");
    EXPECT_EQ(s.personTitlesCount(1, "Home"), "1 title in Home");
    EXPECT_EQ(s.trackChannels(1), "1 channels");
    EXPECT_EQ(s.reconnecting(3), "Reconnecting… (3 of 5)");
    EXPECT_EQ(s.guideNow("20:00", "21:30", "News"), "Now · 20:00–21:30 · News");
    EXPECT_EQ(s.searchNoResults("abc", "Home"), "Nothing matches “abc” in Home");
    // These two messages take a Library value rather than text and put that library's own noun
    // into the sentence.
    EXPECT_EQ(s.noCategoryResults(Library::LIVE), "No channels found in this category.");
    EXPECT_EQ(s.allLibrary(Library::MOVIES), "All Movies");
    EXPECT_EQ(s.speedLabel("1.5"), "Speed: 1.5×");
    // The terms text must open with the fixed label, have something after it, and contain no
    // address scheme.
    const QString terms = s.disclaimerTerms;
    EXPECT_TRUE(terms.startsWith("Terms of Use: ")) << terms.toStdString();
    EXPECT_FALSE(terms.contains("://")) << terms.toStdString();
    EXPECT_GT(terms.size(), QString("Terms of Use: ").size());
}

TEST(Tables, BothAllEpisodesChipsReadTheSame)
{
    for (const auto& [code, table] : writtenTables()) {
        // The counts include 0, 1 and larger numbers ending in 1, 2, 3 and 5, so the two chips are
        // compared across several count forms in every language.
        for (int n : {0, 1, 2, 5, 11, 21, 103})
            EXPECT_EQ(table->allEpisodesCount(n), table->playbackAllEpisodes(n)) << code.toStdString() << " " << n;
    }
}

TEST(Tables, RolesAndDepartmentsTranslateOnlyTheKnownNames)
{
    const QStringList roles{"Director", "Writer", "Screenplay", "Story", "Creator", "Executive Producer", "Producer"};
    const QStringList departments{"Acting", "Directing", "Writing", "Production"};
    for (const auto& [language, table] : writtenTables()) {
        const QString& code = language; // lambdas cannot capture a structured binding in clang 14
        const auto translates = [&](const QString& key) {
            // A known name must change exactly when the language is not English and the name is
            // not listed for it. In English every known name comes back unchanged.
            return code != u"en" && !sameAsEnglish.value(code).contains(key);
        };
        for (const QString& role : roles)
            EXPECT_EQ(table->crewRole(role) != role, translates("crewRole:" + role))
                << code.toStdString() << " " << role.toStdString();
        for (const QString& department : departments)
            EXPECT_EQ(table->personDepartment(department) != department, translates("personDepartment:" + department))
                << code.toStdString() << " " << department.toStdString();
        // A name outside the lists comes back unchanged, including a different letter case of a
        // known name ("director") and the empty string.
        for (const QString other : {"Gaffer", "director", "Sound", ""}) {
            EXPECT_EQ(table->crewRole(other), other) << code.toStdString();
            EXPECT_EQ(table->personDepartment(other), other) << code.toStdString();
        }
    }
    if (const WholeTable* german = wholeTableFor(u"de")) {
        EXPECT_EQ(german->crewRole("Director"), "Regie");
    }
    if (const WholeTable* arabic = wholeTableFor(u"ar")) {
        EXPECT_EQ(arabic->crewRole("Director"), "إخراج");
        EXPECT_EQ(arabic->personDepartment("Acting"), "التمثيل");
    }
}

TEST(Tables, FrenchKeepsTheSecondsUnitOnTheSameLine)
{
    if (const WholeTable* french = wholeTableFor(u"fr")) {
        // The number and the unit are joined by a no-break space (U+00A0), so "20 s" cannot be
        // split at the space.
        EXPECT_EQ(french->startupElapsed(20), QString("20") + QChar(0x00A0) + "s");
    }
}

TEST(Tables, MapsAreFoundByTheirValueNames)
{
    const WholeTable& s = english();
    // Maps are indexed by Library value, or searched by the string name of a key with find. Every
    // find result that is dereferenced, except "zh", is first guarded by ASSERT_NE. A name the map
    // lacks, such as "fit" or "xx", gives null.
    EXPECT_EQ(s.libraryTabs[Library::LIVE].str(), "Live");
    EXPECT_EQ(s.sortRemembered[Library::SERIES].str(), "Remembered for Series on this profile");
    ASSERT_NE(s.posterSizeNames.find(u"standard"), nullptr);
    EXPECT_EQ(s.posterSizeNames.find(u"standard")->str(), "Default");
    EXPECT_EQ(s.posterSizeDetails.find(u"Standard"), nullptr);
    ASSERT_NE(s.aspectNames.find(u"CROP"), nullptr);
    EXPECT_EQ(s.aspectNames.find(u"CROP")->str(), "Fill / crop");
    EXPECT_EQ(s.aspectNames.find(u"fit"), nullptr);
    ASSERT_NE(s.trackLanguageNames.find(u"nb"), nullptr);
    EXPECT_EQ(s.trackLanguageNames.find(u"nb")->str(), "Norwegian Bokmål");
    EXPECT_EQ(s.trackLanguageNames.find(u"zh")->str(), "Chinese");
    EXPECT_EQ(s.trackLanguageNames.find(u"xx"), nullptr);
    EXPECT_EQ(s.monthsShort[0].str(), "Jan");
    EXPECT_EQ(s.avatarFaceNames[15].str(), "Puppy avatar");
}
