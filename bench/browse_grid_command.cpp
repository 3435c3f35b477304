// olva-bench browse-grid [SECONDS]: the provider browser over the browse benchmark's catalog
// (180 000 movies), its artwork served by a local server on its own thread, in a 1440 × 900 window
// of the platform in use (offscreen with the software renderer when there is no display).
// "first_open_ms": from opening the movie library to the first frame painted with the grid's
// posters, the first time after the import (which hands over the library's snapshot); "open_ms" the
// same a second time (the "_result_ms" figures: until the model holds the result).
// "scroll_fps": frames swapped per second while Down is held for SECONDS (default 10) at a key
// repeat of 30 per second; "baseline_fps": the same for a grid of plain rectangles of the same
// cells and count; "fps_ratio" the one over the other. "rss_mb": resident memory after scrolling;
// "screen_growth_mb" what the screen, its models and artwork added to what the catalog, the import
// and the fake servers hold.
// "art_requests": artwork requests the server answered. "preview_switch_ms" is not measured until
// the live preview lands.

#include "bench_commands.h"
#include "bench_memory.h"
#include "browse_catalog.h"
#include "provider_thread.h"

#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "state/app_model.h"
#include "support/event_loop.h"
#include "support/fake/http_server.h"
#include "support/test_services.h"
#include "ui/qml_engine_setup.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlContext>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>

Q_IMPORT_QML_PLUGIN(OlvaPlugin)

namespace {

void require(bool condition, const QString& what)
{
    if (!condition)
        throw BenchFailure(what);
}

// Sixteen posters, each a JPEG of a provider's usual size, served for every artwork path.
class ArtServerThread {
public:
    ArtServerThread()
    {
        for (int i = 0; i < 16; ++i) {
            QImage image(300, 450, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.fillRect(image.rect(), QColor::fromHsv(i * 22, 160, 180));
            painter.setBrush(QColor::fromHsv((i * 22 + 90) % 360, 120, 220));
            painter.drawEllipse(QRect(40 + i * 5, 60, 220, 220));
            painter.end();
            QBuffer buffer(&posters_[i]);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG", 85);
        }
        thread_.start();
        context_ = new QObject;
        context_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            context_,
            [this] {
                server_ = std::make_unique<HttpTestServer>([this](const ServedRequest& request) {
                    ++served;
                    const int n = int(qHash(request.path) % 16);
                    return ServerReply::text(posters_[n], "image/jpeg");
                });
                base_ = server_->baseUrl();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ArtServerThread()
    {
        QMetaObject::invokeMethod(context_, [this] { server_.reset(); }, Qt::BlockingQueuedConnection);
        context_->deleteLater();
        thread_.quit();
        thread_.wait();
    }
    QString baseUrl() const { return base_; }
    std::atomic<int> served{0};

private:
    QByteArray posters_[16];
    QThread thread_;
    QObject* context_ = nullptr;
    std::unique_ptr<HttpTestServer> server_;
    QString base_;
};

std::unique_ptr<QQuickWindow> makeWindow(QQmlEngine& engine, const QByteArray& body)
{
    const QByteArray source = "import QtQuick\nimport QtQuick.Window\nimport Olva\n"
                              "Window { width: 1440; height: 900; color: \"#0B0D13\"\n" + body + "\n}\n";
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/bench/Grid.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    require(window != nullptr, component.errorString());
    return window;
}

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// Holds Down on the window for `seconds`, as a key repeating 30 times a second; frames per second.
double holdDown(QQuickWindow& window, double seconds)
{
    int frames = 0;
    const auto counting = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    QElapsedTimer clock;
    clock.start();
    QTimer repeat;
    repeat.setInterval(33);
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&window, &press);
    });
    repeat.start();
    while (clock.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    repeat.stop();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    QObject::disconnect(counting);
    return frames / (double(clock.elapsed()) / 1000.0);
}

BenchResult runBrowseGridBench(const QStringList& args)
{
    bool ok = true;
    const double seconds = args.isEmpty() ? 10.0 : args[0].toDouble(&ok);
    if (!ok || seconds <= 0 || args.size() > 1)
        throw BenchUsageError();

    ArtServerThread art;
    BrowseCatalog catalog = BrowseCatalog::generate();
    const QByteArray local = art.baseUrl().toUtf8();
    for (QByteArray* json : {&catalog.movieStreamsJson, &catalog.liveStreamsJson, &catalog.seriesJson})
        json->replace("https://img.example.com/", local);
    ProviderThread server([&catalog] { return browseCatalogProvider(catalog); });
    TestServices services({}, std::nullopt);
    FakeProvider& provider = server.provider();
    auto adding = services->playlists.add(PlaylistInput{QStringLiteral("Bench"), provider.baseUrl(), provider.username,
                                                        provider.password, true, PlaylistType::xtream, std::nullopt});
    const QString playlistId = runTask(std::move(adding));
    services->activePlaylist.select(playlistId);
    const Profile profile = runTask(services->users.saveProfile(std::nullopt, QStringLiteral("Bench"), 0));
    AppModel model(*services);
    runTask(model.start());
    model.selectProfile(profile.id);
    processEventsUntil([&] { return model.insideProfile(); });

    BenchExtras extras;
    const BenchMeter meter;
    // what the catalog, the import and the fake servers hold, which the app would not: the screen's
    // growth is counted above it
    const qint64 beforeScreen = BenchMemory::resident();
    QQmlEngine engine;
    configureQmlEngine(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("benchModel"), &model);

    // the browser, opened on live TV as the app opens it, then switched to the movies
    model.browseActivePlaylist();
    processEventsUntil([&] { return !model.browseLoading(); }, 60000);
    auto window = makeWindow(engine, "BrowseScreen { anchors.fill: parent; model: benchModel }");
    window->show();
    processEventsUntil([&] { return window->isExposed(); });
    QCoreApplication::processEvents();

    bool painted = false;
    QQuickItem* grid = nullptr;
    const auto paints = QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&] {
        grid = findItem(window->contentItem(), QStringLiteral("posterGrid"));
        painted = grid && grid->property("count").toInt() == BrowseCatalog::movies
            && findItem(window->contentItem(), QStringLiteral("posterTile-0"));
    });
    // the first opening after the import, then a second one
    const auto open = [&] {
        painted = false;
        QElapsedTimer opening;
        opening.start();
        model.selectLibraryByName(QStringLiteral("MOVIES"));
        require(processEventsUntil([&] { return !model.browseLoading(); }, 60000), QStringLiteral("no movie library"));
        const double resultMs = elapsedMs(opening);
        require(processEventsUntil([&] { return painted; }, 60000), QStringLiteral("the movie grid never painted"));
        return std::pair(resultMs, elapsedMs(opening));
    };
    const auto [firstResultMs, firstOpenMs] = open();
    model.selectLibraryByName(QStringLiteral("LIVE"));
    processEventsUntil([&] { return !model.browseLoading(); }, 60000);
    const auto [resultMs, openMs] = open();
    QObject::disconnect(paints);
    extras.add(QStringLiteral("first_open_ms"), qRound(firstOpenMs * 100) / 100.0)
        .add(QStringLiteral("first_open_result_ms"), qRound(firstResultMs * 100) / 100.0)
        .add(QStringLiteral("open_ms"), qRound(openMs * 100) / 100.0)
        .add(QStringLiteral("open_result_ms"), qRound(resultMs * 100) / 100.0);

    findItem(window->contentItem(), QStringLiteral("posterTile-0"))->forceActiveFocus(Qt::TabFocusReason);
    const double cellWidth = grid->property("cellWidth").toDouble();
    const double cellHeight = grid->property("cellHeight").toDouble();
    const QRectF gridBox = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
    const double fps = holdDown(*window, seconds);
    const int reached = grid->property("currentIndex").toInt();
    extras.add(QStringLiteral("scroll_fps"), qRound(fps * 10) / 10.0)
        .add(QStringLiteral("scroll_rows"), reached / std::max(1, grid->property("columns").toInt()))
        .add(QStringLiteral("rss_mb"), megabytes(BenchMemory::resident()))
        .add(QStringLiteral("rss_before_screen_mb"), megabytes(beforeScreen))
        .add(QStringLiteral("screen_growth_mb"), megabytes(BenchMemory::resident() - beforeScreen))
        .add(QStringLiteral("art_requests"), art.served.load());
    window.reset();

    // the baseline: plain rectangles in the same cells, the same count, the same place
    const QByteArray plain = QStringLiteral(
        "GridView { id: g; objectName: \"plainGrid\"; x: %1; y: %2; width: %3; height: %4; focus: true\n"
        "  cellWidth: %5; cellHeight: %6; model: %7; highlightMoveDuration: 0; cacheBuffer: cellHeight * 2\n"
        "  delegate: Item { width: g.cellWidth; height: g.cellHeight\n"
        "    Rectangle { width: parent.width - 20; height: width * 1.5; radius: 12; color: Qt.hsva((index %% 16) / 16, 0.5, 0.7, 1) }\n"
        "    Text { y: parent.width * 1.5 - 6; width: parent.width - 20; text: \"Title \" + index; color: \"white\" } } }")
                                 .arg(gridBox.x()).arg(gridBox.y()).arg(gridBox.width()).arg(gridBox.height())
                                 .arg(cellWidth).arg(cellHeight).arg(BrowseCatalog::movies)
                                 .replace(QStringLiteral("%%"), QStringLiteral("%"))
                                 .toUtf8();
    auto baselineWindow = makeWindow(engine, plain);
    baselineWindow->show();
    processEventsUntil([&] { return baselineWindow->isExposed(); });
    findItem(baselineWindow->contentItem(), QStringLiteral("plainGrid"))->forceActiveFocus();
    QCoreApplication::processEvents();
    const double baselineFps = holdDown(*baselineWindow, seconds);
    extras.add(QStringLiteral("baseline_fps"), qRound(baselineFps * 10) / 10.0)
        .add(QStringLiteral("fps_ratio"), baselineFps > 0 ? qRound(fps / baselineFps * 1000) / 1000.0 : 0.0)
        .add(QStringLiteral("platform"), QGuiApplication::platformName())
        .add(QStringLiteral("preview_switch_ms"), QStringLiteral("not measured: no live preview yet"));
    return {catalog.bytes(), BrowseCatalog::movies, meter.stop(), extras};
}

const BenchCommand browseGridCommand("browse-grid", "[SECONDS]", runBrowseGridBench);

} // namespace
