// Wordings that a native read of the tables got wrong once: the screen a message belongs to, reading
// order in Arabic, quoting of inserted row names, and agreement inside one control.

#include "message_runs.h"

#include <gtest/gtest.h>

namespace {
constexpr QChar rightToLeftMark(0x200F);
constexpr QChar leftToRightIsolate(0x2066);
constexpr QChar rightToLeftIsolate(0x2067);
constexpr QChar firstStrongIsolate(0x2068);
constexpr QChar popDirectionalIsolate(0x2069);

bool opensIsolate(QChar c)
{
    return c == leftToRightIsolate || c == rightToLeftIsolate || c == firstStrongIsolate;
}

// The direction a paragraph made of text takes by default: that of its first strong character,
// skipping isolated spans and counting the right-to-left mark as strong.
QChar::Direction paragraphDirection(const QString& text)
{
    int depth = 0;
    for (const QChar c : text) {
        if (opensIsolate(c)) {
            ++depth;
        } else if (c == popDirectionalIsolate) {
            depth = std::max(depth - 1, 0);
        } else if (depth == 0) {
            const QChar::Direction d = c.direction();
            if (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL)
                return d;
        }
    }
    return QChar::DirON;
}

// Whether every occurrence of piece sits inside a left-to-right isolate.
bool alwaysLeftToRight(const QString& text, const QString& piece)
{
    for (qsizetype at = text.indexOf(piece); at >= 0; at = text.indexOf(piece, at + 1)) {
        const qsizetype open = text.lastIndexOf(leftToRightIsolate, at);
        const qsizetype close = text.lastIndexOf(popDirectionalIsolate, at);
        if (open < 0 || close > open || text.indexOf(popDirectionalIsolate, at) < 0)
            return false;
    }
    return true;
}

const QString rowName = QStringLiteral("Zephyr Row");
}

TEST(ReviewedTexts, ReadExactly)
{
    const struct {
        const char16_t* code;
        const char* key;
        QString (*text)(const WholeTable&);
        QString expected;
    } rows[] = {
        // The download queue's error, not playback's.
        {u"de", "errConnectionLost", [](const WholeTable& s) { return QString(s.errConnectionLost); },
         "Verbindung unterbrochen. Der Download wird fortgesetzt, sobald es möglich ist."},
        {u"fr", "errConnectionLost", [](const WholeTable& s) { return QString(s.errConnectionLost); },
         "Connexion perdue. Le téléchargement reprendra dès que possible."},
        {u"ar", "errConnectionLost", [](const WholeTable& s) { return QString(s.errConnectionLost); },
         "انقطع الاتصال. سيُستأنف التنزيل عندما يصبح ذلك ممكنًا."},
        // The import screen says import; sync is the account feature.
        {u"en", "import headings",
         [](const WholeTable& s) {
             return QStringList{s.syncPaused, s.couldNotFinishSync, s.syncCancelled, s.syncingPlaylist}.join(" | ");
         },
         "Import paused | Could not finish import | Import canceled | Importing playlist"},
        {u"de", "import headings",
         [](const WholeTable& s) {
             return QStringList{s.syncPaused, s.couldNotFinishSync, s.syncCancelled, s.syncingPlaylist}.join(" | ");
         },
         "Import pausiert | Import konnte nicht abgeschlossen werden | Import abgebrochen | Playlist wird importiert"},
        {u"en", "errRequestLimit", [](const WholeTable& s) { return s.errRequestLimit(429, 30); },
         "Provider request limit reached (HTTP 429). Import stopped; try again in 30 seconds."},
        {u"de", "errRequestLimit", [](const WholeTable& s) { return s.errRequestLimit(429, 30); },
         "Anfragelimit des Anbieters erreicht (HTTP 429). Import gestoppt; versuchen Sie es in 30 Sekunden erneut."},
        // Legal text with a whole negation; a warning whose subject stays clear.
        {u"de", "disclaimerNoContent", [](const WholeTable& s) { return QString(s.disclaimerNoContent).section('.', 0, 0); },
         "OLVA stellt keine Inhalte bereit und liefert, hostet, verkauft oder empfiehlt auch keine"},
        {u"de", "syncCreateHint", [](const WholeTable& s) { return QString(s.syncCreateHint).section(' ', 0, 2); },
         "Die Passphrase verschlüsselt"},
        // Cached guide information, not recorded shows.
        {u"de", "errGuideFallback", [](const WholeTable& s) { return QString(s.errGuideFallback); },
         "TV-Programm nicht verfügbar. Gespeicherte Programmdaten und die Live-Wiedergabe bleiben verfügbar."},
        {u"fr", "errGuideFallback", [](const WholeTable& s) { return QString(s.errGuideFallback); },
         "Guide indisponible. Les informations du guide déjà téléchargées et le direct restent disponibles."},
        // The two values of one setting, and the states of one list, agree with each other.
        {u"fr", "autoplay values", [](const WholeTable& s) { return QString(s.autoplayOn) + " / " + s.off; },
         "Activé / Désactivé"},
        {u"fr", "library states",
         [](const WholeTable& s) {
             return QStringList{s.libraryStateImported, s.libraryStatePaused, s.libraryStateNotStarted,
                                s.libraryStateCancelled}
                 .join(" / ");
         },
         "Importée / En pause / Non commencée / Annulée"},
        {u"ar", "autoplay values", [](const WholeTable& s) { return QString(s.autoplayOn) + " / " + s.off; },
         "تشغيل / إيقاف"},
        // Counts that read wrong with one.
        {u"fr", "trackChannels", [](const WholeTable& s) { return s.trackChannels(1) + ", " + s.trackChannels(6); },
         "1 canal, 6 canaux"},
        {u"de", "trackChannels", [](const WholeTable& s) { return s.trackChannels(1) + ", " + s.trackChannels(6); },
         "1 Kanal, 6 Kanäle"},
        {u"ar", "personTitlesCount",
         [](const WholeTable& s) {
             return s.personTitlesCount(15, "x") + " | " + s.personTitlesCount(100, "x") + " | "
                 + s.personTitlesCount(5, "x");
         },
         "15 عنوانًا في \u2068x\u2069 | 100 عنوان في \u2068x\u2069 | 5 عناوين في \u2068x\u2069"},
        // A language's own name written as it is inside a French sentence.
        {u"fr", "languageDeviceDetail",
         [](const WholeTable& s) { return s.languageDeviceDetail("Français") + " " + s.languageDeviceDetail("Deutsch"); },
         "Suit la langue de cet appareil (actuellement français) Suit la langue de cet appareil (actuellement Deutsch)"},
    };
    for (const auto& row : rows) {
        const WholeTable* table = wholeTableFor(row.code);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(row.text(*table), row.expected) << QString::fromUtf16(row.code).toStdString() << " " << row.key;
    }
}

TEST(ReviewedTexts, FailureCardBackButtonNamesNoKindOfTitle)
{
    // The card is shown for films, episodes and channels alike.
    for (const auto& [code, table] : writtenTables())
        EXPECT_EQ(QString(table->backToFilm), QString(table->back)) << code.toStdString();
}

TEST(ReviewedTexts, InsertedRowNamesStandBetweenQuotes)
{
    // Row names such as "Continue watching" read as part of the sentence when they stand bare.
    const QString opening = QStringLiteral("„“«");
    const QString closing = QStringLiteral("“”»");
    const auto quoted = [&](const QString& text) {
        qsizetype before = text.indexOf(rowName) - 1;
        qsizetype after = text.indexOf(rowName) + rowName.size();
        while (before >= 0 && (text[before] == firstStrongIsolate || text[before] == QChar(0x00A0)))
            --before;
        while (after < text.size() && (text[after] == popDirectionalIsolate || text[after] == QChar(0x00A0)))
            ++after;
        return before >= 0 && after < text.size() && opening.contains(text[before]) && closing.contains(text[after]);
    };
    for (const auto& [code, table] : writtenTables()) {
        if (code == u"en")
            continue;  // English capitalises the row name, which sets it apart
        EXPECT_TRUE(quoted(table->removeFrom(rowName))) << code.toStdString() << ": "
                                                        << table->removeFrom(rowName).toStdString();
        EXPECT_TRUE(quoted(table->removedFrom(rowName))) << code.toStdString() << ": "
                                                         << table->removedFrom(rowName).toStdString();
    }
}

TEST(ReviewedTexts, ArabicTextsLayOutRightToLeft)
{
    const WholeTable* arabic = wholeTableFor(u"ar");
    ASSERT_NE(arabic, nullptr);
    for (const TextEntry& entry : textEntries(*arabic)) {
        if (entry.key == u"appName" || entry.key.startsWith(u"aspectNames."))
            continue;  // the product name and ratios stand alone
        EXPECT_NE(paragraphDirection(entry.text), QChar::DirL) << entry.key.toStdString() << ": "
                                                               << entry.text.toStdString();
    }
    for (const MessageRun& run : runMessages(*arabic)) {
        // Words the table inserts itself (a month, a job name) are Arabic in use.
        QString output = run.output;
        for (const Argument& argument : run.arguments) {
            if (argument.kind == Argument::Kind::text)
                output.replace(argument.value, QStringLiteral("كلمة"));
        }
        EXPECT_NE(paragraphDirection(output), QChar::DirL) << run.key.toStdString() << ": " << output.toStdString();
    }
}

TEST(ReviewedTexts, ArabicKeepsAddressSchemesLeftToRight)
{
    // Unisolated, "http://" beside Arabic shows as "//:http".
    const WholeTable* arabic = wholeTableFor(u"ar");
    ASSERT_NE(arabic, nullptr);
    for (const TextEntry& entry : textEntries(*arabic)) {
        EXPECT_TRUE(alwaysLeftToRight(entry.text, "://")) << entry.key.toStdString() << ": "
                                                          << entry.text.toStdString();
    }
}
