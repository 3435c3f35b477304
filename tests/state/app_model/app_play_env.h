#pragma once

// Steps the playback, download and profile tests share: opening titles the way the screens do.

#include "app_env.h"

#include "state/app_hooks.h"

// The model over the container's own hooks, so the download queue runs and hears the playback hold.
inline AppModel& startWithQueue(AppEnv& env)
{
    env.hooks = appServiceHooks(*env.services);
    return env.startAtHome();
}

// Browses the library of the active playlist and waits for its list.
inline void browse(AppEnv& env, AppModel& app, Library library)
{
    app.browseActivePlaylist();
    app.selectLibrary(library);
    ASSERT_TRUE(env.waitFor([&] {
        return app.state().library == library && app.state().browseItems && !app.state().browseItems->empty();
    }));
}

// Opens the title at the index of the browsed list on the detail screen and waits until it is loaded.
inline CatalogItem openDetail(AppEnv& env, AppModel& app, Library library, int index = 0)
{
    browse(env, app, library);
    const CatalogItem item = app.state().browseItems->item(index);
    app.selectCategoryItemAt(index);
    EXPECT_TRUE(env.waitFor([&] { return app.state().selectedItem && app.state().selectedItem->id == item.id; }));
    // the detail's own loads end first, so what a test does next does not race them
    EXPECT_TRUE(env.waitFor([&] { return !app.state().detailsLoading && !app.state().metadataLoading; }));
    return item;
}

inline bool waitIdle(AppEnv& env, AppModel& app)
{
    return env.waitFor([&] { return !app.state().busy; });
}
