#pragma once

// The catalog of the browse benchmark as an Xtream provider sends it: 60 000 channels, 180 000 movies
// and 60 000 series in 400 categories, named in several scripts. One movie category holds exactly
// 5 000 titles. Same bytes on every run.

#include <QByteArray>
#include <memory>

class FakeProvider;

struct BrowseCatalog {
    static constexpr int channels = 60000;
    static constexpr int movies = 180000;
    static constexpr int series = 60000;
    static constexpr int liveCategories = 100;
    static constexpr int movieCategories = 200;
    static constexpr int seriesCategories = 100;
    // The provider's id of the movie category with 5 000 titles.
    static constexpr int largeMovieCategory = 1001;

    QByteArray liveCategoriesJson;
    QByteArray movieCategoriesJson;
    QByteArray seriesCategoriesJson;
    QByteArray liveStreamsJson;
    QByteArray movieStreamsJson;
    QByteArray seriesJson;

    static BrowseCatalog generate();
    qint64 bytes() const;
};

// A fake provider that answers every catalog request with these bytes.
std::unique_ptr<FakeProvider> browseCatalogProvider(const BrowseCatalog& catalog);
