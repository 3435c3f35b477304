#include "home_scene.h"

#include "data/settings/profile_settings.h"
#include "text/message_table.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Whether the item is shown and lies wholly inside the window.
bool insideWindow(ScreenScene& screen, const QString& name)
{
    QQuickItem* item = screen.find(name);
    if (!item || !item->isVisible())
        return false;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF window(QPointF(0, 0), screen.scene.window()->size());
    return window.adjusted(-1, -1, 1, 1).contains(box);
}

struct Restore {
    ~Restore() { applyLanguage(u"en"_s); }
};

} // namespace

// The home screen and the browser at the narrowest and widest windows, in English and Arabic: the
// controls each width shows are on screen (mirrored in Arabic), never pushed out of the window.
// With OLVA_SCREEN_PICTURES set to a folder, each case leaves its picture there.
TEST(HomeLayout, BothScreensFitFromTheNarrowestToTheWidestWindowInBothDirections)
{
    Restore restore;
    const QString pictures = qEnvironmentVariable("OLVA_SCREEN_PICTURES");

    struct Case {
        QSize size;
        QStringList shown;  // for the browser
    };
    const Case cases[] = {
        {{800, 600}, {u"browseBack"_s, u"categoryButton"_s, u"searchToggle"_s, u"libraryTab-SERIES"_s}},
        {{2560, 1440}, {u"browseBack"_s, u"browseFilter"_s, u"sortButton"_s, u"categoryAll"_s, u"libraryTab-SERIES"_s}},
    };
    for (const QString& language : {u"en"_s, u"ar"_s}) {
        // the profile's language, as the viewer sets it
        AppEnv env;
        env.playlistId = env.addPlaylist();
        env.services->activePlaylist.select(env.playlistId);
        env.profileId = env.addProfile();
        env.services->profileSettings.saveLanguage(env.profileId, language);
        AppModel& app = env.model();
        runTask(app.start());
        app.selectProfile(env.profileId);
        const auto movies = env.titles(Library::MOVIES);
        for (const int i : {0, 1, 2})
            runTask(env.services->browsing.setFavorite(env.profileId, movies[std::size_t(i)], true));
        runTask(env.services->users.saveProgress(
            {env.profileId, env.playlistId, movies[3].id, movies[3].kind, 600'000, 2'400'000, TestClock::defaultStart}));
        env.waitFor([&] { return app.favoriteItemsVariant().size() == 3 && app.continueItemsVariant().size() == 1; });
        ASSERT_EQ(currentLanguage(), language);
        const bool rightToLeft = language == u"ar"_s;
        for (const Case& c : cases) {
            SCOPED_TRACE((language + u" "_s + QString::number(c.size.width())).toStdString());
            const QString suffix = language + u"-"_s + QString::number(c.size.width()) + u".png"_s;
            {
                app.showHome();
                ScreenScene home("HomeScreen", app, rightToLeft, c.size);
                // the page scrolls on small windows: the first row is in view, the others below it
                for (const QString& name : {u"homeBrowse"_s, u"homeSettings"_s, u"homeTile-continueWatching-0"_s})
                    EXPECT_TRUE(insideWindow(home, name)) << name.toStdString();
                if (c.size.height() >= 900)
                    EXPECT_TRUE(insideWindow(home, u"homeTile-favorites-0"_s));
                // the profile button sits at the start edge: left in English, right in Arabic
                QQuickItem* profile = home.item("homeProfileButton");
                const qreal centre = profile->mapToScene(QPointF(profile->width() / 2, 0)).x();
                EXPECT_EQ(centre > c.size.width() / 2, rightToLeft);
                if (!pictures.isEmpty())
                    home.scene.grab().save(pictures + u"/home-"_s + suffix);
            }
            {
                app.browseActivePlaylist();
                app.selectLibraryByName(u"MOVIES"_s);
                env.waitFor([&] { return !app.browseLoading(); });
                ScreenScene browse("BrowseScreen", app, rightToLeft, c.size);
                browse.waitFor([&] { return browse.find(u"posterTile-0"_s) != nullptr; });
                for (const QString& name : c.shown)
                    EXPECT_TRUE(insideWindow(browse, name)) << name.toStdString();
                EXPECT_TRUE(insideWindow(browse, u"posterTile-0"_s));
                QQuickItem* back = browse.item("browseBack");
                EXPECT_EQ(back->mapToScene(QPointF(back->width() / 2, 0)).x() > c.size.width() / 2, rightToLeft);
                if (!pictures.isEmpty())
                    browse.scene.grab().save(pictures + u"/browse-"_s + suffix);
                app.selectLibraryByName(u"LIVE"_s);
                env.waitFor([&] { return !app.browseLoading(); });
                browse.waitFor([&] { return browse.find(u"channelRow-0"_s) != nullptr; });
                EXPECT_TRUE(insideWindow(browse, u"channelRow-0"_s));
                if (!pictures.isEmpty())
                    browse.scene.grab().save(pictures + u"/live-"_s + suffix);
            }
        }
    }
}
