#include "support/fake/catalog_generator.h"
#include "support/fake/fake_metadata_catalog.h"

#include <gtest/gtest.h>

// The demo's metadata service knows every movie and series the sample provider lists, in every
// script the generator writes names in.
TEST(SampleMetadata, KnowsEveryTitleOfTheSampleProvider)
{
    CatalogSize size;
    size.movies = 300;
    size.series = 60;
    const CatalogGenerator generator(size, 7);
    const auto catalog = FakeMetadataCatalog::matching(generator);
    for (int i = 0; i < size.movies; ++i)
        EXPECT_NE(catalog.find(false, generator.movieName(i)), nullptr) << generator.movieName(i).toStdString();
    for (int i = 0; i < size.series; ++i)
        EXPECT_NE(catalog.find(true, generator.seriesName(i)), nullptr) << generator.seriesName(i).toStdString();
    EXPECT_FALSE(catalog.people().front().credits.empty());
}
