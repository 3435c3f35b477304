// OLVA: start-up. Everything else lives in the libraries.

#include "ui/app_launcher.h"
#include "ui/kit/input_mode.h"
#include "player/media_library.h"
#include "text/message_table.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(OlvaPlugin)
Q_IMPORT_QML_PLUGIN(Olva_PlaybackPlugin)

int main(int argc, char* argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("olva"));

    applyLanguage(deviceLanguage());
    initMediaLibrary();
    watchInputMode();

    AppLauncher launcher;
    launcher.showWindow();
    if (!launcher.window())
        return 1;
    launcher.start();
    return QGuiApplication::exec();
}
