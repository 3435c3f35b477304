// olva-gallery [output directory]: renders the control kit offscreen, page by page, in English
// and in Arabic, and saves gallery-<page>-<language>.png into the directory ("screenshots").

#include "ui/qml_engine_setup.h"
#include "ui/kit/texts.h"
#include "text/message_table.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <memory>

// Imports the statically linked QML module so its types resolve in this program.
Q_IMPORT_QML_PLUGIN(OlvaPlugin)

namespace {
// A nested event loop keeps timers, image loading and rendering going while the caller waits.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool render(QQmlEngine& engine, const QString& page, const QString& language, const QDir& out)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
    // page and rightToLeft are set as initial properties, so bindings see them from the start.
    // rightToLeft is true only for "ar". root deletes the window when render returns.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("page"), page}, {QStringLiteral("rightToLeft"), language == QLatin1String("ar")}}));
    // Null when creation failed or the root is not a window; errorString explains the first case.
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    window->show();
    // let images load, animations settle and the window grow to its content
    wait(600);
    const QImage image = window->grabWindow();
    const QString file = out.filePath(QStringLiteral("gallery-%1-%2.png").arg(page, language));
    if (image.isNull() || !image.save(file)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        return false;
    }
    std::printf("saved %s (%dx%d)\n", qPrintable(file), image.width(), image.height());
    return true;
}
}

int main(int argc, char* argv[])
{
    // Defaults to the offscreen platform unless one was chosen. Both this and the graphics API
    // must be set before QGuiApplication is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    QDir().mkpath(out.path());

    bool ok = true;
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        applyLanguage(language);
        Texts::instance()->reload();
        // A fresh engine is created for each language, after that language has been applied and
        // the texts reloaded.
        QQmlEngine engine;
        configureQmlEngine(engine);
        for (const QString& page : {QStringLiteral("controls"), QStringLiteral("icons"), QStringLiteral("avatars")})
            ok = render(engine, page, language, out) && ok;
    }
    return ok ? 0 : 1;
}
