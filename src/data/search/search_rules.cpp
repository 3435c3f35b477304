/*
 * Search rules built on text_folding: names match by substring of their folded form, and genre,
 * cast or director values match when an entry has the query at a word start. A library's titles
 * are ranked by building a throwaway LibrarySearchIndex over them, and the metadata service's
 * people answer is read into at most peopleLimit PersonResults. Each function folds the query
 * itself, so callers pass text as typed, and an empty folded query returns before any text is
 * folded.
 */
#include "data/search/search_rules.h"

#include "data/metadata/metadata_json.h"
#include "data/search/library_search_index.h"
#include "data/search/text_folding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <memory>

QString SearchRules::fold(QStringView text)
{
    const std::string folded = TextFolding::foldedUtf8(text);
    return QString::fromUtf8(folded.data(), qsizetype(folded.size()));
}

bool SearchRules::textMatches(QStringView text, QStringView query)
{
    // Folding the query first lets an empty or blank query return before the text is folded; e.g.
    // "  " folds to nothing and matches every text.
    const std::string part = TextFolding::foldedQuery(query);
    if (part.empty())
        return true;
    const std::string folded = TextFolding::foldedUtf8(text);
    return std::string_view(folded).find(part) != std::string_view::npos;
}

std::optional<QString> SearchRules::listMatch(const std::optional<QString>& value, QStringView query)
{
    const std::string part = TextFolding::foldedQuery(query);
    if (part.empty() || !value || value->isEmpty())
        return std::nullopt;
    std::optional<QString> found;
    // The visitor returns true at the first entry that has the query at a word start, which stops
    // forEachListEntry; e.g. value "Drama, Science Fiction" and query "fic" skip "Drama" and give
    // "Science Fiction" as written.
    forEachListEntry(*value, [&](QStringView entry) {
        if (!TextFolding::startsWord(TextFolding::foldedUtf8(entry), part))
            return false;
        found = entry.toString();
        return true;
    });
    return found;
}

std::vector<std::pair<ItemRow, std::optional<SearchReason>>> SearchRules::searchTitles(std::vector<ItemRow> rows,
                                                                                        QStringView query,
                                                                                        bool withReasons)
{
    std::vector<std::pair<ItemRow, std::optional<SearchReason>>> result;
    const std::string part = TextFolding::foldedQuery(query);
    if (part.empty())
        return result;
    // The rows move into a shared vector because the index holds them by shared pointer; hits
    // point back by row number, so each row is copied out of index.rows() with its reason.
    const LibrarySearchIndex index(std::make_shared<const std::vector<ItemRow>>(std::move(rows)), withReasons);
    for (auto& hit : index.search(part))
        result.emplace_back((*index.rows())[hit.row], std::move(hit.reason));
    return result;
}

std::vector<PersonResult> SearchRules::parsePeople(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that is not JSON, or is JSON but not an object, raises the same error as an object
    // without a people list.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw MetadataFormatError("Expected { people }");
    return parsePeople(document.object());
}

std::vector<PersonResult> SearchRules::parsePeople(const QJsonObject& answer)
{
    const QJsonValue list = answer.value(QStringLiteral("people"));
    if (!list.isArray())
        throw MetadataFormatError("Expected { people }");
    std::vector<PersonResult> people;
    for (const QJsonValue element : list.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const auto id = metadata_json::integer(object.value(QStringLiteral("id")));
        const auto name = metadata_json::text(object.value(QStringLiteral("name")));
        // Elements without a positive id or with a blank name are skipped rather than failing the
        // answer, and skipped ones do not count toward peopleLimit.
        if (!id || *id < 1 || !name || name->trimmed().isEmpty())
            continue;
        PersonResult person;
        person.id = *id;
        person.name = *name;
        person.profileUrl = metadata_json::acceptedImage(object.value(QStringLiteral("profileUrl")));
        person.department = metadata_json::text(object.value(QStringLiteral("department")));
        person.knownFor = metadata_json::texts(object.value(QStringLiteral("knownFor"))).mid(0, knownForLimit);
        people.push_back(std::move(person));
        // The loop stops once peopleLimit people are kept, so later elements are never read.
        if (int(people.size()) == peopleLimit)
            break;
    }
    return people;
}
