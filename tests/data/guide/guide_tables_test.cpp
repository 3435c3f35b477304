/*
 * Checks GuideTables against a fresh database in a temporary directory that holds one playlist,
 * p1. Each test writes programmes through a ProgrammeList built from Programme values. It then
 * reads back either the raw programmes table or what GuideTables and the database report. The
 * cases cover replacing programmes together with the guide status, and refusing a playlist that
 * does not exist. They also cover filtering stored programmes by the time of reading, clearing the
 * syncing flag after an interrupted sync, and merging fetched guide ids into stored live channels.
 */
#include "data/storage/database.h"
#include "data/guide/guide_tables.h"
#include "data/storage/rows.h"
#include "data/guide/xmltv_programmes.h"
#include "guide_documents.h"
#include "support/temp_data_dir.h"

#include <gtest/gtest.h>

namespace {
class GuideTablesTest : public ::testing::Test {
protected:
    // Every test relies on playlist p1 existing; a write for any other playlist id is refused, as
    // WritesNothingForADeletedPlaylist shows.
    void SetUp() override
    {
        database = AppDatabase::open(dir.file(QStringLiteral("olva.db")));
        PlaylistRow playlist;
        playlist.id = QStringLiteral("p1");
        playlist.name = QStringLiteral("One");
        database->putPlaylist(playlist);
    }

    ProgrammeList list(std::initializer_list<Programme> programmes)
    {
        ProgrammeList result(QStringLiteral("p1"));
        for (const Programme& p : programmes) {
            // ProgrammeList::add takes std::string, so each text is converted through UTF-8 before
            // it is added.
            const QByteArray channel = p.channelId.toUtf8(), title = p.title.toUtf8(),
                             description = p.description.toUtf8();
            result.add(channel.toStdString(), p.startsAt, p.endsAt, title.toStdString(), description.toStdString());
        }
        return result;
    }

    std::vector<Programme> stored()
    {
        // Reads the table directly, without the time window GuideTables applies, and orders by
        // channel then start so comparisons do not depend on insertion order.
        return database->connection().query("SELECT * FROM programmes ORDER BY channelId, startsAt", programmeRow);
    }

    TempDataDir dir;
    std::unique_ptr<AppDatabase> database;
    // Builds a GuideTables over the fixture's database on each call; the tests keep no GuideTables
    // between steps.
    GuideTables tables() { return GuideTables(*database); }
};

// Every programme lasts one hour and start is an offset from guideNow, so programme("c", hourMs,
// ...) runs from guideNow+1h to guideNow+2h.
Programme programme(const char* channel, qint64 start, const char* title, const char* description = "")
{
    return Programme{"p1", channel, guideNow + start, guideNow + start + hourMs, title, description};
}

TEST_F(GuideTablesTest, ReplacesProgrammesAndStatusTogether)
{
    const GuideStatus first{"p1", guideNow, guideNow, false, std::nullopt};
    ASSERT_TRUE(tables().replaceProgrammes("p1", list({programme("a", 0, "Old")}), first));
    const GuideStatus second{"p1", guideNow + 1, guideNow + 1, false, std::nullopt};
    // Two entries share channel b and the same start; only the later one, Duplicate, is expected
    // in the table, and channel a from the first write must be gone.
    const auto fresh = list({programme("b", 0, "New", "Über"), programme("b", 0, "Duplicate"),
                             programme("c", hourMs, "Empty description")});
    ASSERT_TRUE(tables().replaceProgrammes("p1", fresh, second));
    EXPECT_EQ(stored(), (std::vector<Programme>{programme("b", 0, "Duplicate"),
                                                programme("c", hourMs, "Empty description")}));
    EXPECT_EQ(database->guideStatus("p1"), second);
}

TEST_F(GuideTablesTest, WritesNothingForADeletedPlaylist)
{
    const GuideStatus status{"gone", guideNow, guideNow, false, std::nullopt};
    // Replacing for a missing playlist returns false and leaves both the programmes table and the
    // status untouched.
    EXPECT_FALSE(tables().replaceProgrammes("gone", list({programme("a", 0, "Show")}), status));
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(database->guideStatus("gone"));
}

TEST_F(GuideTablesTest, ReadsTheWindowByChannelInStartOrder)
{
    tables().replaceProgrammes("p1",
                             list({programme("a", 2 * hourMs, "A later"), programme("a", 0, "A now"),
                                   programme("b", -26 * hourMs, "B too old"), programme("b", 0, "B now"),
                                   programme("b", 48 * hourMs, "B too far")}),
                             GuideStatus{"p1", guideNow, guideNow, false, std::nullopt});
    // Read at guideNow, B too old ended 25 hours earlier and B too far starts 48 hours ahead, so
    // both are left out, while channel a comes back in start order though it was written
    // later-first.
    const auto byChannel = tables().programmes("p1", guideNow);
    ASSERT_EQ(byChannel.size(), 2u);
    EXPECT_EQ(byChannel.at("a"), (std::vector<Programme>{programme("a", 0, "A now"), programme("a", 2 * hourMs, "A later")}));
    EXPECT_EQ(byChannel.at("b"), (std::vector<Programme>{programme("b", 0, "B now")}));
    // reading later filters again by the reading time
    const auto later = tables().programmes("p1", guideNow + 26 * hourMs);
    // At guideNow+26h, A now ended 25 hours earlier and drops out, while B too far starts 22 hours
    // ahead and appears, so rows outside the window at write time were still stored.
    EXPECT_EQ(later.at("a"), (std::vector<Programme>{programme("a", 2 * hourMs, "A later")}));
    EXPECT_EQ(later.at("b"), (std::vector<Programme>{programme("b", 48 * hourMs, "B too far")}));
}

TEST_F(GuideTablesTest, ResetsInterruptedSyncs)
{
    // The fourth field is the syncing flag; only it is expected to change, with the failure text
    // and the other fields kept.
    const GuideStatus interrupted{"p1", guideNow - 5, guideNow, true, QStringLiteral("old failure")};
    database->putGuideStatus(interrupted);
    tables().resetInterruptedSyncs();
    GuideStatus expected = interrupted;
    expected.syncing = false;
    EXPECT_EQ(database->guideStatus("p1"), expected);
}

TEST_F(GuideTablesTest, FillsGuideIdsOfStoredChannels)
{
    ItemRow channel;
    channel.id = QStringLiteral("p1:LIVE:1");
    channel.playlistId = QStringLiteral("p1");
    channel.remoteId = QStringLiteral("1");
    channel.kind = ContentKind::LIVE;
    channel.title = QStringLiteral("One");
    channel.epgChannelId = QStringLiteral("kept.when.none.fetched");
    ItemRow other = channel;
    other.id = QStringLiteral("p1:LIVE:2");
    other.epgChannelId.reset();
    database->putItem(channel);
    database->putItem(other);

    ItemRow fetchedOne;
    fetchedOne.id = channel.id;
    ItemRow fetchedTwo;
    fetchedTwo.id = other.id;
    fetchedTwo.epgChannelId = QStringLiteral("two.tv");
    ItemRow unknown;
    unknown.id = QStringLiteral("p1:LIVE:3");
    unknown.epgChannelId = QStringLiteral("three.tv");
    // fetchedOne carries no guide id, fetchedTwo fills one that was missing, and unknown names an
    // item that was never stored.
    tables().applyGuideIds("p1", {fetchedOne, fetchedTwo, unknown});

    // A fetched row without a guide id leaves the stored row exactly as it was, and the unknown id
    // is not inserted.
    EXPECT_EQ(database->item(channel.id), channel);
    EXPECT_EQ(database->item(other.id)->epgChannelId, QStringLiteral("two.tv"));
    EXPECT_FALSE(database->item(unknown.id));
    // Applying ids also records a mapping marker for the playlist, and both live channels are
    // still counted.
    EXPECT_EQ(database->getMeta(guideMappingKey("p1")), QStringLiteral("yes"));
    EXPECT_EQ(tables().liveChannelCount("p1"), 2);
}
}
