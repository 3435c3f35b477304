/*
 * Checks SealedM3uStore, which keeps a playlist's catalog snapshot and its imported file text
 * encrypted under meta keys of the app database. A snapshot saved for p1 lands under m3u:p1
 * without its plain credentials and loads back equal. An unknown id or an absent file reads as
 * nullopt. A value that is not sealed, or is sealed but not a snapshot, throws.
 */
#include "data/crypto/credential_cipher.h"
#include "data/storage/database.h"
#include "data/m3u/m3u_catalog.h"
#include "data/m3u/m3u_parser.h"
#include "data/m3u/m3u_snapshot_store.h"
#include "support/event_loop.h"
#include "support/temp_data_dir.h"

#include <gtest/gtest.h>

namespace {

// Every test gets a fresh temp directory holding the database and the key file. Members are built
// in declaration order, so database and cipher exist before store takes them.
struct M3uSealedStore : ::testing::Test {
    TempDataDir dir;
    std::unique_ptr<AppDatabase> database = AppDatabase::open(dir.file(QStringLiteral("olva.db")));
    FileKeyCredentialCipher cipher{dir.file(QStringLiteral("device.key"))};
    SealedM3uStore store{*database, cipher};
};

} // namespace

TEST_F(M3uSealedStore, SnapshotRoundTripIsSealed)
{
    const M3uCatalog catalog = M3uCatalog::build(parseM3u(QStringLiteral(
        "#EXTM3U url-tvg=\"http://g/e.xml\"\n"
        "#EXTINF:-1,One\nhttp://h/live/secretuser/secretpass/1.ts\n"
        "#EXTINF:-1,Show S01E02 Pilot\nhttp://h/series/secretuser/secretpass/2.mkv\n")));
    runTask(store.save(QStringLiteral("p1"), catalog.snapshot()));

    const auto stored = database->getMeta(QStringLiteral("m3u:p1"));
    ASSERT_TRUE(stored.has_value());
    // The stream URLs carry the credentials in their path, so finding secretpass in the stored
    // text would mean the snapshot was written in the clear.
    EXPECT_FALSE(stored->contains(QStringLiteral("secretpass")));

    const auto loaded = runTask(store.load(QStringLiteral("p1")));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, catalog.snapshot());
    EXPECT_EQ(runTask(store.load(QStringLiteral("p2"))), std::nullopt);
    // Snapshot and file text live under different keys, m3u: and m3u-file:, so saving a snapshot
    // leaves loadFile empty.
    EXPECT_EQ(runTask(store.loadFile(QStringLiteral("p1"))), std::nullopt);
}

TEST_F(M3uSealedStore, ReadsAnImportedFileText)
{
    const QString text = QStringLiteral("#EXTM3U\n#EXTINF:-1,A\nhttp://h/1.ts\n");
    // Writes sealed text straight under m3u-file:p1, the key loadFile reads, with the same cipher
    // the store holds.
    database->putMeta(QStringLiteral("m3u-file:p1"), runTask(cipher.encrypt(m3uCredentials(text))));
    EXPECT_EQ(runTask(store.loadFile(QStringLiteral("p1"))), text);
}

TEST_F(M3uSealedStore, DamagedValuesFailInsteadOfLying)
{
    database->putMeta(QStringLiteral("m3u:p1"), QStringLiteral("not sealed"));
    EXPECT_ANY_THROW(runTask(store.load(QStringLiteral("p1"))));
    // This value is sealed correctly but holds an empty JSON object, which is still no snapshot,
    // so load must throw.
    database->putMeta(QStringLiteral("m3u:p1"), runTask(cipher.encrypt(m3uCredentials(QStringLiteral("{}")))));
    EXPECT_ANY_THROW(runTask(store.load(QStringLiteral("p1"))));
}
