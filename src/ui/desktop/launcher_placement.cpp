/*
 * Restores and saves the launcher window's place through a WindowPlacement, built from the
 * launcher's window and key-value store once the launcher is ready.
 */
#include "ui/desktop/launcher_placement.h"

#include "state/services.h"
#include "ui/app_launcher.h"

#include <QQuickWindow>

LauncherPlacement::LauncherPlacement(AppLauncher& launcher, QObject* parent) : QObject(parent), launcher_(launcher)
{
    connect(&launcher, &AppLauncher::phaseChanged, this, &LauncherPlacement::place);
    // Also called once here, in case the launcher is already ready before the signal can fire.
    place();
}

void LauncherPlacement::place()
{
    if (placement_ || launcher_.phase() != AppLauncher::Phase::Ready || !launcher_.services() || !launcher_.window())
        return;
    placement_ = std::make_unique<WindowPlacement>(*launcher_.window(), launcher_.services()->keyValues);
    placement_->restore();
}

void LauncherPlacement::remember()
{
    if (placement_)
        placement_->remember();
}
