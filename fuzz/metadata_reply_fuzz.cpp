// The metadata service's answers: a title lookup (as a movie or a series), a person's filmography
// and the related feeds. Any body ends in a record, none or MetadataFormatError.

#include "fuzz_input.h"

#include "data/metadata/filmography.h"
#include "data/metadata/media_metadata.h"
#include "data/metadata/metadata_json.h"
#include "data/metadata/related_titles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    // The first byte steers the run and the rest is the reply body, e.g. byte 5 has bit 0 set,
    // giving SERIES, and 5 / 2 % 3 = 2 selects the related feeds.
    const uint8_t answer = input.byte();
    const QByteArray body = input.rest();
    const ContentKind kind = answer & 1 ? ContentKind::SERIES : ContentKind::MOVIE;
    try {
        switch (answer / 2 % 3) {
        case 0:
            // Building the source URL from a found record runs that code on every lookup the
            // parser accepts.
            if (const auto found = parseLookup(body, kind))
                tmdb::metadataSourceUrl(*found);
            break;
        case 1:
            if (const auto filmography = parseFilmography(body, 42)) {
                std::vector<FilmographyTitle> titles;
                // Each credit is wrapped with an empty CatalogItem so that sorting sees only the
                // credits, and sorting must keep every title.
                for (const auto& credit : filmography->credits)
                    titles.push_back(FilmographyTitle{CatalogItem{}, credit});
                if (sortFilmography(titles).size() != titles.size())
                    disagree("sorting changed the number of titles");
            }
            break;
        default: {
            const RelatedFeeds feeds = RelatedTitleRules::parse(body, kind);
            std::vector<FilmographyTitle> matches;
            // Both optional feeds are read, an absent feed as empty, and every row built from them
            // must hold between one and rowLimit titles.
            for (const auto* feed : {&feeds.similar, &feeds.recommendations})
                for (const auto& credit : feed->value_or(std::vector<PersonCredit>{}))
                    matches.push_back(FilmographyTitle{CatalogItem{}, credit});
            for (const auto& row : RelatedTitleRules::rows(feeds, matches))
                if (row.titles.empty() || row.titles.size() > size_t(RelatedTitleRules::rowLimit))
                    disagree("a related row outside its limits");
            break;
        }
        }
    } catch (const MetadataFormatError&) {
    }
    return 0;
}
