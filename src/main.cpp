// OLVA: start-up. Everything else lives in the libraries.

#include "ui/app_launcher.h"
#include "ui/desktop/gamepad_input.h"
#include "ui/desktop/mpris_playback_link.h"
#include "ui/desktop/mpris_service.h"
#include "ui/desktop/single_instance.h"
#include "ui/desktop/launcher_placement.h"
#include "ui/kit/input_mode.h"
#include "player/media_library.h"
#include "state/services.h"
#include "text/message_table.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// Imports the statically linked QML plugins so their modules resolve without loading plugins at
// run time.
Q_IMPORT_QML_PLUGIN(OlvaPlugin)
Q_IMPORT_QML_PLUGIN(Olva_PlaybackPlugin)

int main(int argc, char* argv[])
{
    // The graphics API has to be chosen before any Quick window is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("olva"));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.olva.Olva"));

    // A second launch hands over to the window already open and ends.
    SingleInstance instance(Services::dataDirectory());
    // When another instance already holds the claim, this process exits with status 0 without
    // opening a window.
    if (!instance.claim())
        return 0;

    applyLanguage(deviceLanguage());
    initMediaLibrary();
    watchInputMode();
    GamepadInput gamepads;
    gamepads.start();

    AppLauncher launcher;
    launcher.showWindow();
    auto* window = launcher.window();
    // Without a window, start-up stops here with status 1.
    if (!window)
        return 1;
    // Un-minimizes, shows and activates the window. It is shared by a second launch's request and
    // by the media-key service.
    const auto raise = [window] {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->requestActivate();
    };
    QObject::connect(&instance, &SingleInstance::raiseRequested, window, raise);

    // Media keys and the desktop's media widget follow the playback screen.
    MprisService mpris(QDBusConnection::sessionBus(), MprisPlaybackLink::actions(raise, [] { QGuiApplication::quit(); }));
    mpris.registerOnBus();
    MprisPlaybackLink mprisLink(mpris);

    LauncherPlacement placement(launcher);
    // The window placement is stored as the application is about to quit.
    QObject::connect(&app, &QGuiApplication::aboutToQuit, &placement, &LauncherPlacement::remember);

    launcher.start();
    // Runs the event loop until quit, and its result becomes the process exit code.
    return QGuiApplication::exec();
}
