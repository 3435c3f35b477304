#pragma once

// The related-titles answer (similar titles and recommendations) and the rows the matches make.

#include "data/metadata/filmography.h"

#include <QByteArray>
#include <optional>
#include <vector>

struct RelatedFeeds {
    std::optional<std::vector<PersonCredit>> similar;
    std::optional<std::vector<PersonCredit>> recommendations;
    bool operator==(const RelatedFeeds&) const = default;
};

struct RelatedRow {
    // "similar-titles" or "you-may-also-like".
    QString id;
    std::vector<FilmographyTitle> titles;
    bool operator==(const RelatedRow&) const = default;
};

struct RelatedTitleRules {
    static constexpr int rowLimit = 12;

    // The /v1/related answer, each feed kept to the given kind; a feed that is not a list is none.
    // Raises MetadataFormatError ("Expected related feeds").
    static RelatedFeeds parse(const QByteArray& body, ContentKind kind);
    // "similar-titles" from the similar feed, then "you-may-also-like" from the recommendations, each
    // in feed order, at most 12, no title in both; empty rows dropped.
    static std::vector<RelatedRow> rows(const RelatedFeeds& feeds, const std::vector<FilmographyTitle>& matches);
};
