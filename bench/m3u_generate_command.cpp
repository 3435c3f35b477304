// olva-bench generate-m3u ENTRIES FILE: writes a provider-like M3U playlist for the benchmarks.
// About 20 % live channels, 50 % movies and 30 % episodes, with multilingual names, realistic
// attribute lengths and a few malformed lines. The items are the entries, the bytes those written.

#include "bench_commands.h"

#include <QFile>
#include <QString>
#include <random>

namespace {

// Word pools for names; the Arabic, Greek and Cyrillic ones give multi-byte UTF-8 text.
const char* const showWords[] = {"Dark", "Waters", "Silent", "Harbor", "Broken", "Crown", "Last", "Summer", "Night",
                                 "Shift", "Iron", "Valley", "Golden", "Road", "Hidden", "Truth", "Winter", "Garden"};
const char* const arabicWords[] = {"الليل", "البحر", "المدينة", "الحب", "الطريق", "الصمت", "القمر", "الحكاية"};
const char* const greekWords[] = {"Η", "Νύχτα", "Θάλασσα", "Πόλη", "Αγάπη", "Δρόμος", "Σιωπή", "Φεγγάρι"};
const char* const cyrillicWords[] = {"Тёмные", "воды", "Город", "Любовь", "Дорога", "Тишина", "Луна", "Сказка"};
// Title prefixes; the empty one leaves some titles unprefixed.
const char* const prefixes[] = {"EN - ", "AR - ", "GR - ", "RU - ", "|EN| ", "[MULTI] ", "", "FR: "};
const char* const genres[] = {"Action", "Drama", "Comedy", "Kids", "Documentary", "Thriller", "Romance", "Sci-Fi"};
const char* const countries[] = {"UK", "US", "AR", "GR", "RU", "DE", "FR", "IT"};

// Deterministic source of every random choice: the same seed and the same call order give the same
// playlist with the same standard library.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // Uniform integer from 0 to n - 1; n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    QString words(int count)
    {
        // One pool per call, so all words of a name share a language; values 0 to 2 pick a pool
        // each and 3 falls to Cyrillic.
        const int language = below(4);
        QStringList parts;
        for (int i = 0; i < count; ++i) {
            switch (language) {
            case 0: parts << QString::fromUtf8(showWords[below(std::size(showWords))]); break;
            case 1: parts << QString::fromUtf8(arabicWords[below(std::size(arabicWords))]); break;
            case 2: parts << QString::fromUtf8(greekWords[below(std::size(greekWords))]); break;
            default: parts << QString::fromUtf8(cyrillicWords[below(std::size(cyrillicWords))]); break;
            }
        }
        return parts.join(u' ');
    }

    QString token(int length)
    {
        // 62 usable characters: sizeof counts the terminating NUL, so the - 1 keeps it from ever
        // being picked.
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QString text(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            text[i] = QLatin1Char(alphabet[below(sizeof alphabet - 1)]);
        return text;
    }

    QString poster() { return QStringLiteral("https://image.tmdb.org/t/p/w600_and_h900_bestv2/%1.jpg").arg(token(27)); }

private:
    std::mt19937 random_;
};

const QString server = QStringLiteral("http://line.provider-example.com:8080");
const QString account = QStringLiteral("user48213/Pa55w0rd9");

QString extinf(const QString& attributes, const QString& title)
{
    return QStringLiteral("#EXTINF:-1 %1,%2\n").arg(attributes, title);
}

QString liveEntry(Generator& g, int id)
{
    const QString country = QString::fromLatin1(countries[g.below(std::size(countries))]);
    // below(3) is nonzero two times in three, giving HD; otherwise FHD.
    const QString name = QStringLiteral("%1: %2 %3").arg(country, g.words(2), g.below(3) ? QStringLiteral("HD") : QStringLiteral("FHD"));
    const QString attributes =
        QStringLiteral("tvg-id=\"%1.%2\" tvg-name=\"%3\" tvg-logo=\"https://logos.provider-cdn.com/channels/%2/%4.png\" "
                       "group-title=\"%5 | %6\"")
            .arg(g.token(8).toLower(), country.toLower(), name, g.token(16), country,
                 QString::fromLatin1(genres[g.below(std::size(genres))]));
    // The two-argument arg fills %1 and %2 and leaves %3 for the id, which is an integer.
    return extinf(attributes, name) + QStringLiteral("%1/live/%2/%3.ts\n").arg(server, account).arg(id);
}

QString movieEntry(Generator& g, int id)
{
    // Year from 1970 to 2024.
    const QString name = QStringLiteral("%1%2 (%3)")
                             .arg(QString::fromUtf8(prefixes[g.below(std::size(prefixes))]), g.words(1 + g.below(3)))
                             .arg(1970 + g.below(55));
    const QString attributes = QStringLiteral("tvg-id=\"\" tvg-name=\"%1\" tvg-logo=\"%2\" group-title=\"VOD | %3\"")
                                   .arg(name, g.poster(), QString::fromLatin1(genres[g.below(std::size(genres))]));
    const QString extension = g.below(2) ? QStringLiteral("mp4") : QStringLiteral("mkv");
    // A few untyped movies outside /movie/: decided once the whole playlist is known.
    const QString kind = g.below(20) == 0 ? QStringLiteral("vod") : QStringLiteral("movie");
    return extinf(attributes, name) + QStringLiteral("%1/%2/%3/%4.%5\n").arg(server, kind, account).arg(id).arg(extension);
}

QString episodeEntry(Generator& g, int id, const QString& show, int season, int episode)
{
    // Two-digit zero padding: season 3, episode 7 gives S03 E07.
    const QString name = QStringLiteral("%1 S%2 E%3").arg(show).arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
    const QString attributes = QStringLiteral("tvg-id=\"\" tvg-name=\"%1\" tvg-logo=\"%2\" group-title=\"SERIES | %3\"")
                                   .arg(name, g.poster(), QString::fromLatin1(genres[g.below(std::size(genres))]));
    return extinf(attributes, name) + QStringLiteral("%1/series/%2/%3.mkv\n").arg(server, account).arg(id);
}

// One of five irregular entries, picked at random: a stray line, a broken quote, an rtmp address,
// a logo split across lines, or an #EXTGRP group.
QString malformed(Generator& g, int id)
{
    switch (g.below(5)) {
    case 0: return QStringLiteral("this line is not a stream address\n");
    case 1: return QStringLiteral("#EXTINF:-1 tvg-name=\"Broken, quote group-title=\"News\",Broken Channel\n%1/live/%2/%3.ts\n").arg(server, account).arg(id);
    case 2: return QStringLiteral("#EXTINF:-1,Unsupported scheme\nrtmp://media.example.com/live/%1\n").arg(id);
    case 3: return QStringLiteral("#EXTINF:-1 tvg-logo=\"\nhttp://logos.example.com/x.png\" group-title=\"News\",Split Logo\n");
    default: return QStringLiteral("#EXTINF:-1,Grouped Elsewhere\n#EXTGRP:Extras\n%1/live/%2/%3.ts\n").arg(server, account).arg(id);
    }
}

BenchResult runGenerateM3u(const QStringList& args)
{
    bool ok = false;
    // Needs exactly two arguments and a positive ENTRIES; otherwise ok stays false or entries is
    // not positive, and the usage line is printed.
    const int entries = args.size() == 2 ? args[0].toInt(&ok) : 0;
    if (!ok || entries <= 0)
        throw BenchUsageError();
    QFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw BenchFailure(QStringLiteral("cannot write %1").arg(args[1]));
    const BenchMeter meter;
    qint64 written = 0;
    // Converts to UTF-8 and throws on a short write; written sums the UTF-8 bytes, which become
    // the bytes figure.
    const auto write = [&](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        if (file.write(bytes) != bytes.size())
            throw BenchFailure(QStringLiteral("cannot write %1").arg(args[1]));
        written += bytes.size();
    };
    // A fixed seed, so every run writes the same playlist.
    Generator g(20240611);
    // The header line with two guide URLs goes out in the first chunk.
    QString chunk = QStringLiteral("#EXTM3U url-tvg=\"%1/xmltv.php?username=user48213&password=Pa55w0rd9\" "
                                   "x-tvg-url=\"https://epg.example.com/guide.xml.gz\"\n")
                        .arg(server);
    QString show;
    // Show state carried across iterations; live and movie rolls interleave, so one show's
    // episodes need not be on consecutive lines.
    int season = 1, episode = 0, episodesLeft = 0;
    for (int i = 0; i < entries; ++i) {
        // Rolls 0-1 give live (20 %), 2-6 movies (50 %), 7-9 episodes (30 %).
        const int roll = g.below(10);
        if (roll < 2) {
            chunk += liveEntry(g, 100000 + i);
        } else if (roll < 7) {
            chunk += movieEntry(g, 100000 + i);
        } else {
            // A new show starts once the last one's episodes run out: 3 to 22 episodes in one
            // season from 1 to 6, numbered from 1.
            if (episodesLeft == 0) {
                show = QString::fromUtf8(prefixes[g.below(std::size(prefixes))]) + g.words(1 + g.below(2));
                season = 1 + g.below(6);
                episode = 0;
                episodesLeft = 3 + g.below(20);
            }
            --episodesLeft;
            chunk += episodeEntry(g, 100000 + i, show, season, ++episode);
        }
        // An irregular entry after i = 2500, 7500, 12500 and so on; playlists of 2500 entries or
        // fewer get none.
        if (i % 5000 == 2500)
            chunk += malformed(g, i);
        // Flushed once past 1 << 20 UTF-16 units, so the playlist is never held whole; the
        // remainder is written after the loop.
        if (chunk.size() > (1 << 20)) {
            write(chunk);
            chunk.clear();
        }
    }
    write(chunk);
    if (!file.flush())
        throw BenchFailure(QStringLiteral("cannot write %1").arg(args[1]));
    // Items are ENTRIES: the irregular extras are not counted.
    return {written, entries, meter.stop()};
}

} // namespace

const BenchCommand generateM3uCommand("generate-m3u", "ENTRIES FILE", runGenerateM3u);
