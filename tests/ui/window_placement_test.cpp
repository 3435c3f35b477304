/*
 * Tests WindowPlacement, which saves a QWindow's geometry and states into the app database's
 * key-value store under windowGeometryKey and applies them again in a later run. The fixture opens
 * a fresh AppDatabase in a temporary directory for each test, and store() hands out its key-value
 * store. Each test builds a placement on a window and then calls remember() or restore(). The
 * stored text is x,y,width,height followed by the maximised and full-screen flags.
 */
#include "ui/desktop/window_placement.h"

#include "data/storage/database.h"
#include "data/storage/key_value_store.h"
#include "ui/desktop/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The database file lives in dir_ and is removed with it when the fixture is destroyed.
        database_ = AppDatabase::open(dir_.filePath("olva.db"));
    }

    SqliteKeyValueStore& store() { return database_->keyValues(); }

    // A window that fits the test screen, as the program's own does a real one.
    static std::unique_ptr<QWindow> window()
    {
        auto created = std::make_unique<QWindow>();
        // The 200×150 minimum is what makes the stored 5×5 frame below unusable.
        created->setMinimumSize({200, 150});
        return created;
    }

    // Declared before database_, so the database is destroyed first and is closed before the
    // directory is deleted.
    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> database_;
};
}

TEST_F(WindowPlacementTest, TheNormalFrameAndStatesComeBackInTheNextRun)
{
    {
        auto first = window();
        // The frame changes after the placement is built, and the stored text holds the later
        // frame, so remember() reads the window when it is called.
        first->setGeometry(40, 50, 400, 300);
        WindowPlacement placement(*first, store());
        first->setGeometry(70, 80, 420, 310);
        first->showMaximized();
        placement.remember();
    }
    ASSERT_EQ(store().get(windowGeometryKey), "70,80,420,310,1,0");
    // the store is the database's: a reopened database reads the same
    database_.reset();
    database_ = AppDatabase::open(dir_.filePath("olva.db"));

    auto next = window();
    WindowPlacement placement(*next, store());
    placement.restore();
    // restore() brings back the maximised state as well as the frame.
    EXPECT_TRUE(next->windowStates().testFlag(Qt::WindowMaximized));
    // a run spent maximised keeps the normal frame to return to
    placement.remember();
    // Even while maximised, the stored frame is still the normal one, not the maximised size.
    EXPECT_EQ(store().get(windowGeometryKey), "70,80,420,310,1,0");
}

TEST_F(WindowPlacementTest, AGeometryOffEveryScreenOpensCentred)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One text is off every screen, one is below the window's minimum size, and one cannot be
    // parsed; all three must open centred with no state.
    for (const char* stored : {"90000,90000,400,300,0,0", "0,0,5,5,0,0", "not a geometry"}) {
        SCOPED_TRACE(stored);
        store().set(windowGeometryKey, QString::fromLatin1(stored));
        auto opened = window();
        WindowPlacement placement(*opened, store());
        placement.restore();
        EXPECT_EQ(opened->geometry().center(), screen.center());
        // contains() requires the whole frame to lie inside the available area, not just its
        // centre.
        EXPECT_TRUE(screen.contains(opened->geometry()));
        EXPECT_EQ(opened->windowStates(), Qt::WindowNoState);
    }
}

TEST_F(WindowPlacementTest, NothingStoredLeavesTheWindowAsItOpened)
{
    auto opened = window();
    opened->setGeometry(10, 20, 300, 200);
    WindowPlacement placement(*opened, store());
    placement.restore();
    // With nothing stored, restore() changes nothing, not even to centre the window.
    EXPECT_EQ(opened->geometry(), QRect(10, 20, 300, 200));
}

