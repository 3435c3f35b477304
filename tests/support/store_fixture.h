#pragma once

#include "data/storage/database.h"
#include "data/storage/key_value_store.h"
#include "data/sync/sync_journal.h"
#include "support/temp_data_dir.h"
#include "support/test_clock.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Records every journal call as "key@timestamp".
class RecordingJournal : public SyncJournal {
public:
    void record(const QString& key, qint64 timestamp) override
    {
        calls.append(key + "@" + QString::number(timestamp));
    }
    QStringList calls;
};

// A real database file that can be closed and opened again, with a fixed clock.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() { reopen(); }

    void reopen()
    {
        database.reset();
        database = AppDatabase::open(dir.file("olva.db"));
    }
    SqliteKeyValueStore& kv() { return database->keyValues(); }
    QString at(const QString& key) const { return key + "@" + QString::number(clock.now()); }

    TempDataDir dir;
    TestClock clock;
    std::unique_ptr<AppDatabase> database;
    RecordingJournal journal;
};
