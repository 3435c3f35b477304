// OLVA: start-up. Everything else lives in the libraries.

#include "app_launcher.h"
#include "input_mode.h"
#include "player/media_library.h"
#include "ui/message_table.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(OlvaPlugin)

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
