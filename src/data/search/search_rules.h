#pragma once

// The pure rules of search: folding, matching a name or a list entry, ranking a library's titles
// and reading the metadata service's people answer.

#include "data/search/search_results.h"
#include "data/storage/rows.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Calls `visit` with each trimmed, non-empty entry of a genre, cast or director value (entries
// split at ",", "/" and "|") until it returns true; whether one did.
template <class Visit>
bool forEachListEntry(QStringView text, Visit visit)
{
    qsizetype begin = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != u',' && text[at] != u'/' && text[at] != u'|')
            continue;
        const QStringView entry = text.mid(begin, at - begin).trimmed();
        begin = at + 1;
        if (!entry.isEmpty() && visit(entry))
            return true;
    }
    return false;
}

class SearchRules {
public:
    static constexpr int peopleLimit = 8;
    static constexpr int knownForLimit = 3;

    // The accent- and case-insensitive form of a text (see text_folding.h).
    static QString fold(QStringView text);
    // Whether the folded text contains the folded, trimmed query; true for an empty query.
    static bool textMatches(QStringView text, QStringView query);
    // The first entry of a genre, cast or director value (entries split at ",", "/" and "|") that
    // starts a word with the query, trimmed and as written; none for an empty query or value.
    static std::optional<QString> listMatch(const std::optional<QString>& value, QStringView query);
    // Up to 50 rows in rank order: titles with the query at a word start, other titles holding it,
    // then (with `withReasons`) titles found through their genre, cast or director.
    static std::vector<std::pair<ItemRow, std::optional<SearchReason>>> searchTitles(std::vector<ItemRow> rows,
                                                                                     QStringView query,
                                                                                     bool withReasons);
    // The /v1/people answer: up to 8 people. MetadataFormatError ("Expected { people }") when the
    // body is not an object with a "people" list.
    static std::vector<PersonResult> parsePeople(const QByteArray& body);
    static std::vector<PersonResult> parsePeople(const QJsonObject& answer);
};
