#pragma once

#include "ui/desktop/window_placement.h"

#include <QObject>
#include <memory>

class AppLauncher;

// The launcher's window where it was left: the stored place lives with the rest of the viewer's
// state, so it is applied as soon as the launcher's services are ready, and written back on
// remember() (at exit).
class LauncherPlacement : public QObject {
    Q_OBJECT
public:
    explicit LauncherPlacement(AppLauncher& launcher, QObject* parent = nullptr);

    // Applied once the services are ready; false before.
    bool placed() const { return placement_ != nullptr; }
    void remember();

private:
    void place();

    AppLauncher& launcher_;
    std::unique_ptr<WindowPlacement> placement_;
};
