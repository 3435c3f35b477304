// The pure rules: file names that can never leave their directory, failure texts, the retry
// sequence, size texts, and what a stored download turns into for playback.

#include "data/downloads/download.h"
#include "data/downloads/download_rules.h"
#include "text/message_table.h"

#include <QTemporaryDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

// Each remote-id character outside the allowed set becomes one underscore, while dots stay, so
// "../../etc/passwd" keeps its dots but loses both slashes; a NUL, "é" and a backslash each become
// "_", and a 100-digit id is cut to 80 digits.
TEST(DownloadRules, FileNamesKeepOnlySafeCharacters)
{
    const struct {
        QString kind, remoteId, extension, expected;
    } cases[] = {
        {"MOVIE", "1234", "mkv", "MOVIE-1234.mkv"},
        {"MOVIE", "a/b c", "ts?x", "MOVIE-a_b_c.mp4"},
        {"EPISODE", "../../etc/passwd", "mp4", "EPISODE-.._.._etc_passwd.mp4"},
        {"MOVIE", QStringLiteral("x") + QChar(0) + QStringLiteral("y"), "", "MOVIE-x_y.mp4"},
        {"MOVIE", "7", "averylongext", "MOVIE-7.mp4"},
        {"MOVIE", "7", "../x", "MOVIE-7.mp4"},
        {"SERIES", "55", "art", "SERIES-55.art"},
        {"MOVIE", QString(100, QLatin1Char('9')), "ts", "MOVIE-" + QString(80, QLatin1Char('9')) + ".ts"},
        {"MOVIE", QStringLiteral("é\\"), "MP4", "MOVIE-__.MP4"},
    };
    // An extension that is empty, 12 letters long or holds other characters ("ts?x", "../x") falls
    // back to "mp4"; "MP4" keeps its case.
    for (const auto& c : cases)
        EXPECT_EQ(DownloadRules::fileName(c.kind, c.remoteId, c.extension), c.expected) << c.remoteId.toStdString();
}

// Only the whole names "..", "." and "" gain a leading underscore; "../../home" gets none once its
// slashes become underscores.
TEST(DownloadRules, PlaylistDirectoriesNeverPointUpwards)
{
    const struct {
        QString id, expected;
    } cases[] = {
        {"11111111-1111-4111-8111-111111111111", "11111111-1111-4111-8111-111111111111"},
        {"..", "_.."},
        {".", "_."},
        {"", "_"},
        {"../../home", ".._.._home"},
        {"a/b", "a_b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadRules::directoryName(c.id), c.expected) << c.id.toStdString();
}

// 401 and 403 keep their code in the refusal text, 404 and 410 share one text, and every other
// status, a 302 included, becomes the generic provider error with its code.
TEST(DownloadRules, FailureTextsByStatus)
{
    EXPECT_EQ(DownloadRules::failure(401), S().errDownloadRefused(401));
    EXPECT_EQ(DownloadRules::failure(403), S().errDownloadRefused(403));
    EXPECT_EQ(DownloadRules::failure(404), S().errTitleGone);
    EXPECT_EQ(DownloadRules::failure(410), S().errTitleGone);
    EXPECT_EQ(DownloadRules::failure(500), S().errProviderHttp(500));
    EXPECT_EQ(DownloadRules::failure(302), S().errProviderHttp(302));
    // Busy is a separate check: 502 is an ordinary provider error, not busy.
    for (int busy : {429, 456, 458, 503, 509})
        EXPECT_TRUE(DownloadRules::providerBusy(busy)) << busy;
    for (int other : {200, 404, 500, 502})
        EXPECT_FALSE(DownloadRules::providerBusy(other)) << other;
}

TEST(DownloadRules, RetriesWaitLongerUpToHalfAnHour)
{
    const qint64 minute = 60'000;
    // The delay doubles from one minute per retry and stops at 30: retry 5 would be 32 minutes, so
    // it and every later one wait 30.
    const std::vector<qint64> expected{1, 2, 4, 8, 16, 30, 30, 30};
    for (size_t retries = 0; retries < expected.size(); ++retries)
        EXPECT_EQ(DownloadRules::retryDelayMs(int(retries)), expected[retries] * minute) << retries;
    // A count of 1000 must still give the cap, so the doubling must not overflow.
    EXPECT_EQ(DownloadRules::retryDelayMs(1000), 30 * minute);
}

// Three significant digits in decimal units, so 1234 gives 1.23 kB and 45678901 gives 45.7 MB;
// below 1000 the count is whole, and TB is the largest unit, hence 5000 TB.
TEST(DownloadRules, FormatsSizesInPowersOfAThousand)
{
    const struct {
        qint64 bytes;
        QString text;
    } cases[] = {
        {0, "0 B"},           {999, "999 B"},         {1000, "1.00 kB"},       {1234, "1.23 kB"},
        {45678901, "45.7 MB"}, {1250000000, "1.25 GB"}, {123456789012, "123 GB"}, {qint64(5e15), "5000 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadRules::formatBytes(c.bytes), c.text) << c.bytes;
}

TEST(DownloadRecord, FractionAndPlayableItems)
{
    Download download;
    download.id = QStringLiteral("p:EPISODE:9");
    download.playlistId = QStringLiteral("p");
    download.kind = ContentKind::EPISODE;
    download.remoteId = QStringLiteral("9");
    download.title = QStringLiteral("Pilot");
    download.parentId = QStringLiteral("p:SERIES:77");
    // No total means no fraction; 50 of 200 bytes is 0.25, and 300 of 200 is held at 1.0.
    EXPECT_EQ(download.fraction(), std::nullopt);
    download.totalBytes = 200;
    download.bytesDownloaded = 50;
    EXPECT_EQ(download.fraction(), 0.25);
    download.bytesDownloaded = 300;
    EXPECT_EQ(download.fraction(), 1.0);

    // no file: nothing to play
    EXPECT_EQ(download.item().streamUrl, QString());
    // The stream URL appears only once filePath names a file; opening a QFile for writing creates
    // an empty one, and the directory is removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EPISODE-9.mp4"));
    QFile(path).open(QIODevice::WriteOnly);
    download.filePath = path;
    EXPECT_EQ(download.item().streamUrl, QUrl::fromLocalFile(path).toString());
    EXPECT_EQ(download.item().kind, ContentKind::EPISODE);

    // The series item takes its id and remote id "77" from parentId, the episode's title and the
    // file's extension; a movie gets none.
    const auto series = download.seriesItem();
    ASSERT_TRUE(series);
    EXPECT_EQ(series->id, QStringLiteral("p:SERIES:77"));
    EXPECT_EQ(series->remoteId, QStringLiteral("77"));
    EXPECT_EQ(series->title, QStringLiteral("Pilot"));
    EXPECT_EQ(series->extension, QStringLiteral("mp4"));
    download.kind = ContentKind::MOVIE;
    EXPECT_EQ(download.seriesItem(), std::nullopt);
}
