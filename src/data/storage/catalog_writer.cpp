#include "data/storage/catalog_writer.h"

#include "data/storage/connection_settings.h"

CatalogWriter::CatalogWriter(QString path, std::function<void(sqlite3*)> prepare)
    : path_(std::move(path)), prepare_(std::move(prepare))
{
    pool_.setMaxThreadCount(1);
    // the connection's statement cache and page cache stay with the one thread for good
    pool_.setExpiryTimeout(-1);
}

CatalogWriter::~CatalogWriter()
{
    jobs_->onIdle = {};
    pool_.waitForDone();
    connection_.reset();
}

void CatalogWriter::waitForIdle()
{
    pool_.waitForDone();
}

SqliteConnection& CatalogWriter::open()
{
    if (!connection_) {
        // never creates the file: one deleted under the app is a failure, not an empty catalog
        auto connection = std::make_unique<SqliteConnection>(path_, false);
        applyConnectionSettings(*connection);
        if (prepare_)
            prepare_(connection->handle());
        connection_ = std::move(connection);
    }
    return *connection_;
}

void CatalogWriter::begin(SqliteConnection& connection)
{
    connection.exec("BEGIN IMMEDIATE");
}

void CatalogWriter::commit(SqliteConnection& connection)
{
    connection.exec("COMMIT");
}

void CatalogWriter::abandon() noexcept
{
    if (!connection_)
        return;
    try {
        connection_->exec("ROLLBACK");
    } catch (...) {
        // the failed statement may already have ended the transaction
    }
    connection_.reset();
}
