// OLVA: start-up. Everything else lives in the libraries.

#include "ui/app_launcher.h"
#include "ui/desktop/gamepad_input.h"
#include "ui/desktop/single_instance.h"
#include "ui/desktop/window_placement.h"
#include "ui/kit/input_mode.h"
#include "player/media_library.h"
#include "state/services.h"
#include "text/message_table.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(OlvaPlugin)
Q_IMPORT_QML_PLUGIN(Olva_PlaybackPlugin)

int main(int argc, char* argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("olva"));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.olva.Olva"));

    // A second launch hands over to the window already open and ends.
    SingleInstance instance(Services::dataDirectory());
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
    if (!window)
        return 1;
    QObject::connect(&instance, &SingleInstance::raiseRequested, window, [window] {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->requestActivate();
    });

    // The stored geometry lives with the rest of the viewer's state, so it is applied once that opens.
    std::unique_ptr<WindowPlacement> placement;
    QObject::connect(&launcher, &AppLauncher::phaseChanged, &launcher, [&] {
        if (launcher.phase() != AppLauncher::Phase::Ready || placement)
            return;
        placement = std::make_unique<WindowPlacement>(*window, launcher.services()->keyValues);
        placement->restore();
    });
    QObject::connect(&app, &QGuiApplication::aboutToQuit, &launcher, [&] {
        if (placement)
            placement->remember();
    });

    launcher.start();
    const int status = QGuiApplication::exec();
    placement.reset();
    return status;
}
