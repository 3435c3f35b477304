#pragma once

// The works and people a fake metadata service answers from: a small seeded set by default, or one
// made to match a generated provider catalog (the sample provider of `make demo`).

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class CatalogGenerator;

struct FakeWork {
    qint64 tmdbId = 0;
    bool series = false;
    QString title;
    std::optional<int> year;
    QString overview;
    QStringList genres;
    std::optional<double> rating;
    std::optional<int> runtimeMinutes;
    QString tagline;
    // Cast and crew as (person id, role).
    std::vector<std::pair<qint64, QString>> cast;
    std::vector<std::pair<qint64, QString>> crew;
    std::vector<qint64> similar;
    std::vector<qint64> recommendations;
    std::optional<QString> trailerKey;
};

struct FakeCredit {
    qint64 workId = 0;
    QString role;
    QStringList departments{QStringLiteral("Acting")};
    double popularity = 1;
    std::optional<int> episodes;
};

struct FakePerson {
    qint64 id = 0;
    QString name;
    QString department = QStringLiteral("Acting");
    std::vector<FakeCredit> credits;
};

class FakeMetadataCatalog {
public:
    // A few films and series with their cast, related titles and one person with many credits.
    static FakeMetadataCatalog seeded();
    // A work for every movie and series of a generated provider catalog, under the same names.
    static FakeMetadataCatalog matching(const CatalogGenerator& catalog);

    void add(FakeWork work);
    void add(FakePerson person);
    const FakeWork* work(qint64 tmdbId) const;
    const FakePerson* person(qint64 id) const;
    // The work of that kind sharing a matching key with the title, if any.
    const FakeWork* find(bool series, const QString& title) const;
    const std::vector<FakePerson>& people() const { return people_; }

    // The image and trailer links the service sends.
    static QString posterUrl(qint64 tmdbId);
    static QString profileUrl(qint64 personId);

private:
    std::vector<FakeWork> works_;
    std::vector<FakePerson> people_;
    QHash<qint64, size_t> workAt_;
    QHash<qint64, size_t> personAt_;
};
