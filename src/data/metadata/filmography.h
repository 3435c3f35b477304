#pragma once

// A person's filmography as the metadata service sends it, and the titles of it a library holds.

#include "core/models.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct Person {
    QString name;
    std::optional<QString> profileUrl;
    std::optional<QString> department;
    bool operator==(const Person&) const = default;
};

// One TMDB credit of a person (or one title of a related feed).
struct PersonCredit {
    qint64 tmdbId = 0;
    ContentKind kind = ContentKind::MOVIE;
    std::optional<int> year;
    QString role;
    QStringList departments;
    std::optional<QString> posterUrl;
    double popularity = 0;
    // Episodes of a series the person took part in.
    std::optional<int> episodes;
    // The work's matching keys, made by the service with the rules of title_keys.h.
    QStringList keys;

    // Acting only, in fewer than 3 episodes.
    bool isGuestAppearance() const;
    bool operator==(const PersonCredit&) const = default;
};

struct Filmography {
    Person person;
    std::vector<PersonCredit> credits;
    bool operator==(const Filmography&) const = default;
};

// A library title matched to a credit.
struct FilmographyTitle {
    CatalogItem item;
    PersonCredit credit;
    bool operator==(const FilmographyTitle&) const = default;
};

// The /v1/person answer: none when the service has no such person. Raises MetadataFormatError
// ("Expected { person }", "Unexpected person").
std::optional<Filmography> parseFilmography(const QByteArray& body, qint64 personId);
// The credit objects of a list; elements that are not credits are skipped.
std::vector<PersonCredit> parseCredits(const QJsonValue& list);
// Guest appearances last; then newest first, unknown years last; then most popular; stable.
std::vector<FilmographyTitle> sortFilmography(std::vector<FilmographyTitle> titles);
// A positive TMDB id written in a provider field (up to nine digits), or none.
std::optional<qint64> listTmdbId(const QString& text);
