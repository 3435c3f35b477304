/*
 * This test checks that services built over a data directory keep their stores and device key
 * across a rebuild. The first set of services writes one value into each store and seals a string
 * with the device cipher. It is destroyed when its block ends. A second set over the same
 * directory must read everything back and open the sealed string.
 */
#include "data/crypto/credential_cipher.h"
#include "data/storage/key_value_store.h"
#include "data/settings/preferences.h"
#include "data/settings/profile_settings.h"
#include "state/services.h"
#include "support/event_loop.h"
#include "support/temp_data_dir.h"
#include "support/test_services.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Services, BuildsTheStoresAndTheDeviceCipherOverTheDataDirectory)
{
    TempDataDir dir;
    const QString data = dir.file("data");
    {
        TestServices services(ServicesOptions{.dataDirectory = data});
        services->activePlaylist.select(QString("p1"));
        services->profileSettings.savePosterSize("me", PosterSize::largest);
        services->sortPreferences.save("me", SortPreferences{}.withLibrary(Library::LIVE, {CategorySort::name}));
        services->playbackPreferences.save("me", PlaybackPreferences{}.copyWith({.speed = 1.5}));
        // The device key file is not created when the services are built, only when the cipher
        // first seals something.
        EXPECT_FALSE(QFile::exists(data + "/device.key"));
        const QString sealed = runTask(services->cipher.seal("x"));
        EXPECT_TRUE(QFile::exists(data + "/device.key"));
        services->keyValues.set("sealed", sealed);
    }
    // This second instance exists only after the first has been destroyed, so everything it reads
    // must come from files in the directory.
    TestServices services(ServicesOptions{.dataDirectory = data});
    EXPECT_EQ(services->activePlaylist.get(), "p1");
    EXPECT_EQ(services->profileSettings.posterSize("me"), PosterSize::largest);
    EXPECT_EQ(services->sortPreferences.read("me").live.categories, CategorySort::name);
    EXPECT_EQ(services->playbackPreferences.read("me").speed, 1.5);
    EXPECT_EQ(runTask(services->cipher.open(*services->keyValues.get("sealed"))), "x");
}
