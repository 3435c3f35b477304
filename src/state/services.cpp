#include "state/services.h"

#include "data/database.h"
#include "data/errors.h"
#include "data/key_value_store.h"

#include <QDir>
#include <QStandardPaths>

QString Services::dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

Services::Services(std::unique_ptr<AppDatabase> db, const QString& dataDirectory)
    : database(*db), keyValues(db->keyValues()), ownedDatabase_(std::move(db)), dataDirectory_(dataDirectory)
{
}

Services::~Services() = default;

QCoro::Task<std::unique_ptr<Services>> Services::create()
{
    return create(dataDirectory());
}

QCoro::Task<std::unique_ptr<Services>> Services::create(QString dataDirectory)
{
    if (dataDirectory.isEmpty() || !QDir().mkpath(dataDirectory))
        throw StorageError(0, "data directory unavailable");
    auto database = AppDatabase::open(dataDirectory + QStringLiteral("/olva.db"));
    database->keyValues();
    co_return std::unique_ptr<Services>(new Services(std::move(database), dataDirectory));
}
