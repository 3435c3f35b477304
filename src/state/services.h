#pragma once

// The service container: every repository, store and client exists here exactly once for the
// life of the process. Built once at start-up and never replaced.

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class AppDatabase;
class GuideRepository;
class SqliteKeyValueStore;

class Services {
public:
    ~Services();

    // Builds the container over the per-user data directory, creating it when missing.
    // Any failure (directory, database, migrations, stores) propagates to the caller.
    static QCoro::Task<std::unique_ptr<Services>> create();
    static QCoro::Task<std::unique_ptr<Services>> create(QString dataDirectory);

    // The per-user application-support directory.
    static QString dataDirectory();

private:
    // Everything the container owns, built in start-up order.
    struct Parts;
    std::unique_ptr<Parts> parts_;

public:
    AppDatabase& database;
    GuideRepository& guide;
    SqliteKeyValueStore& keyValues;

private:
    explicit Services(std::unique_ptr<Parts> parts);
};
