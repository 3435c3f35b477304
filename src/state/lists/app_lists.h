#pragma once

// The list models the app model hands to the screens' views, kept in step with its state after
// every change step. Each model compares before it signals, so a step that leaves a list as it was
// costs its view nothing.

#include "state/lists/browse_list_model.h"
#include "state/lists/category_list_model.h"
#include "state/lists/home_row_model.h"

#include <QObject>

struct AppState;

class AppLists : public QObject {
    Q_OBJECT
public:
    explicit AppLists(QObject* parent = nullptr);

    // `progress` is the active profile's watch progress.
    void sync(const AppState& state, const std::vector<PlaybackProgress>& progress);

    BrowseListModel browse;
    CategoryListModel categories;
    HomeRowModel continueWatching;
    HomeRowModel favorites;
    HomeRowModel recent;
};
