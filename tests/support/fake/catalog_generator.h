#pragma once

// Deterministic generated provider catalogs: Xtream JSON bodies, an M3U playlist and an XMLTV guide.
// The values look like what real providers send: numbers sometimes as strings, some nulls, empty
// strings, and some names in non-Latin scripts. Same seed, same bytes.

#include <QByteArray>
#include <QString>

enum class Library;

struct CatalogSize {
    int channels = 12;
    int movies = 12;
    int series = 4;
    int seasons = 2;
    int episodesPerSeason = 3;
    int categories = 3;       // per library
    int guideHoursBack = 6;   // programmes from this many hours ago ...
    int guideHoursAhead = 24; // ... to this many hours ahead, one an hour

    // The catalog of `make demo`: its sample provider and its metadata service must agree.
    static CatalogSize sample()
    {
        CatalogSize size;
        size.channels = 2000;
        size.movies = 3000;
        size.series = 300;
        size.seasons = 3;
        size.episodesPerSeason = 6;
        size.categories = 12;
        return size;
    }
};

class CatalogGenerator {
public:
    explicit CatalogGenerator(CatalogSize size = {}, quint64 seed = 7,
                              QString artworkBase = QStringLiteral("https://img.example.com/"));

    const CatalogSize& size() const { return size_; }

    // Stream ids: channels 1…, movies 100001…, series 500001…; episode ids follow from the series.
    static qint64 channelId(int index) { return 1 + index; }
    static qint64 movieId(int index) { return 100001 + index; }
    static qint64 seriesId(int index) { return 500001 + index; }
    static qint64 episodeId(qint64 seriesId, int season, int episode) { return seriesId * 1000 + season * 50 + episode; }

    // The category list of a library ("get_*_categories").
    QByteArray categories(Library library) const;
    // The title list of a library ("get_live_streams", "get_vod_streams", "get_series").
    QByteArray streams(Library library) const;
    // "get_vod_info" / "get_series_info"; an empty array (as providers send) for an unknown id.
    QByteArray vodInfo(qint64 streamId) const;
    QByteArray seriesInfo(qint64 seriesId) const;
    // An M3U playlist of the channels and movies with stream URLs under baseUrl.
    QByteArray m3u(const QString& baseUrl, const QString& username, const QString& password) const;
    // An XMLTV guide for the channels, hourly programmes around nowMs.
    QByteArray xmltv(qint64 nowMs) const;

    QString channelName(int index) const;
    QString movieName(int index) const;
    QString seriesName(int index) const;

private:
    quint64 random(qint64 index, quint64 field) const;
    QByteArray categoryId(Library library, int index) const;

    CatalogSize size_;
    quint64 seed_;
    QByteArray artworkBase_;
};
