// olva-bench detail-open [ROUNDS]: opening a movie's detail from home in the shell (1440 × 900,
// offscreen with the software renderer when there is no display), its metadata already cached.
// The fake provider and the fake metadata service answer on 127.0.0.1; every movie is opened once
// first, so the provider details and the metadata are stored, then ROUNDS (default 30) openings are
// timed from the call to the first frame swapped with the detail screen showing the title
// ("open_ms") and to the first frame showing the metadata's notice ("metadata_ms"), each as median
// and worst. "baseline_ms": the same window swapping a frame after one rectangle changes colour, the
// cost of any paint at that size.

#include "bench_commands.h"

#include "data/browsing/browsing_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "state/app_model.h"
#include "support/event_loop.h"
#include "support/fake/fake_metadata_service.h"
#include "support/fake/fake_provider.h"
#include "support/test_services.h"
#include "ui/qml_engine_setup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace {

// Any false condition ends the run with a BenchFailure that carries the given text.
void require(bool condition, const QString& what)
{
    if (!condition)
        throw BenchFailure(what);
}

// Wraps the QML body in a 1440 × 900 Window importing Olva and creates it from the shared engine.
// If creation does not yield a QQuickWindow, it throws with the component's error string. It also
// shows the window and waits for it to be exposed, so callers can start counting swapped frames at
// once.
std::unique_ptr<QQuickWindow> makeWindow(QQmlEngine& engine, const QByteArray& body)
{
    const QByteArray source = "import QtQuick\nimport QtQuick.Window\nimport Olva\n"
                              "Window { width: 1440; height: 900; color: \"#0B0D13\"\n" + body + "\n}\n";
    QQmlComponent component(&engine);
    // The URL only names the in-memory source for relative resolution and error messages; nothing
    // is read from it.
    component.setData(source, QUrl(QStringLiteral("qrc:/bench/Detail.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    require(window != nullptr, component.errorString());
    window->show();
    processEventsUntil([&] { return window->isExposed(); });
    return window;
}

// A depth-first search that returns the first item with the name whose effective visibility is
// true. A title left on a hidden screen is therefore never mistaken for the one shown.
QQuickItem* findShown(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findShown(child, name))
            return found;
    return nullptr;
}

struct Spread {
    double median = 0;
    double worst = 0;
};

// Sorts its own copy. With an even count it averages the two middle values: {3, 1, 4, 2} sorts to
// {1, 2, 3, 4}, middle is 2, so the median is (2 + 3) / 2 = 2.5 and the worst is 4. Both figures
// are rounded to two decimals, and an empty list gives zeros.
Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return {};
    const size_t middle = values.size() / 2;
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {qRound(median * 100) / 100.0, qRound(values.back() * 100) / 100.0};
}

BenchResult runDetailOpenBench(const QStringList& args)
{
    bool ok = true;
    // A non-number, zero or a negative count, or a second argument, is a usage error.
    const int rounds = args.isEmpty() ? 30 : args[0].toInt(&ok);
    if (!ok || rounds <= 0 || args.size() > 1)
        throw BenchUsageError();

    CatalogSize size;
    size.movies = 40;
    size.series = 4;
    FakeProvider provider{CatalogGenerator(size)};
    // The metadata catalog is built from the provider's own catalog, so the movies can find their
    // metadata.
    FakeMetadataService metadata(FakeMetadataCatalog::matching(provider.catalog()));
    ServicesOptions options;
    options.metadataUrl = metadata.baseUrl();
    TestServices services(options, std::nullopt);
    auto adding = services->playlists.add(PlaylistInput{QStringLiteral("Bench"), provider.baseUrl(), provider.username,
                                                        provider.password, true, PlaylistType::xtream, std::nullopt});
    const QString playlistId = runTask(std::move(adding));
    services->activePlaylist.select(playlistId);
    const Profile profile = runTask(services->users.saveProfile(std::nullopt, QStringLiteral("Bench"), 0));
    AppModel model(*services);
    runTask(model.start());
    model.selectProfile(profile.id);
    require(processEventsUntil([&] { return model.insideProfile(); }), QStringLiteral("no profile"));
    BrowseRequest request;
    request.playlistId = playlistId;
    request.library = Library::MOVIES;
    // The movies are listed through the browsing repository, apart from the screen, to get the
    // items that will be opened.
    const std::vector<CatalogItem> movies = runTask(services->browsing.browse(request)).items();
    require(!movies.empty(), QStringLiteral("no movies"));
    // At most ten distinct movies. Round r opens movies[r % distinct], so 30 rounds over 10 movies
    // open each one three times.
    const size_t distinct = std::min<size_t>(movies.size(), 10);

    QQmlEngine engine;
    configureQmlEngine(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("benchModel"), &model);
    auto window = makeWindow(engine, "OlvaApp { anchors.fill: parent; model: benchModel }");

    // The movie counts as settled only when the detail route is shown, both loads are done, and
    // the metadata's itemId is this movie's. Without that last check, the previous movie's
    // metadata could pass.
    const auto settled = [&](const CatalogItem& movie) {
        return model.routeText() == QStringLiteral("detail") && !model.detailsLoading() && !model.metadataLoading()
            && model.metadataVariant().value(QStringLiteral("itemId")).toString() == movie.id;
    };
    // every movie once, so its provider details and metadata are stored
    for (size_t i = 0; i < distinct; ++i) {
        // Going home first means each warm-up opening, like the timed ones, starts from home.
        model.showHome();
        model.selectHomeItem(movies[i]);
        require(processEventsUntil([&] { return settled(movies[i]); }, 30000), QStringLiteral("no metadata"));
    }

    std::vector<double> openMs, metadataMs;
    const BenchMeter meter;
    for (int round = 0; round < rounds; ++round) {
        const CatalogItem& movie = movies[size_t(round) % distinct];
        model.showHome();
        // Waits until the home screen is really visible, then handles pending events once more, so
        // the clock starts after the switch back home has settled.
        require(processEventsUntil([&] { return findShown(window->contentItem(), QStringLiteral("homeScreen")) != nullptr; }),
                QStringLiteral("home never showed"));
        QCoreApplication::processEvents();
        // -1 marks a moment not yet seen.
        double opened = -1, withMetadata = -1;
        QElapsedTimer clock;
        // Checked on every swapped frame. "opened" is the first frame whose visible title reads
        // this movie's title. The notice only counts after that, so "metadata_ms" is never below
        // "open_ms".
        const auto frames = QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&] {
            QQuickItem* root = window->contentItem();
            QQuickItem* title = findShown(root, QStringLiteral("detailTitle"));
            if (opened < 0 && title && title->property("text").toString() == movie.title)
                opened = double(clock.nsecsElapsed()) / 1e6;
            if (opened >= 0 && withMetadata < 0 && findShown(root, QStringLiteral("detailNotice")))
                withMetadata = double(clock.nsecsElapsed()) / 1e6;
        });
        // Started after the connection and right before the call, so only the opening itself is
        // timed.
        clock.start();
        model.selectHomeItem(movie);
        require(processEventsUntil([&] { return withMetadata >= 0; }, 30000), QStringLiteral("the detail never painted"));
        QObject::disconnect(frames);
        openMs.push_back(opened);
        metadataMs.push_back(withMetadata);
        // Lets the loads finish before the next round goes home; a timeout here is not treated as
        // a failure.
        processEventsUntil([&] { return settled(movie); }, 30000);
    }
    // The meter covers only the timed rounds, not the warm-up or the baseline.
    const BenchFigures figures = meter.stop();
    window.reset();

    // the baseline: one rectangle of a window of the same size changes colour, to the swapped frame
    auto plain = makeWindow(engine, "Rectangle { objectName: \"plain\"; anchors.fill: parent; color: \"#0B0D13\" }");
    QQuickItem* rectangle = findShown(plain->contentItem(), QStringLiteral("plain"));
    require(rectangle != nullptr, QStringLiteral("no baseline window"));
    std::vector<double> baselineMs;
    for (int round = 0; round < rounds; ++round) {
        double painted = -1;
        QElapsedTimer clock;
        const auto frames = QObject::connect(plain.get(), &QQuickWindow::frameSwapped,
                                             [&] { if (painted < 0) painted = double(clock.nsecsElapsed()) / 1e6; });
        clock.start();
        // Alternates two colours so that every round is a real change. Round 0 moves away from the
        // starting #0B0D13, and odd rounds return to it.
        rectangle->setProperty("color", round % 2 ? QColor(0x0B, 0x0D, 0x13) : QColor(0x14, 0x18, 0x22));
        require(processEventsUntil([&] { return painted >= 0; }, 10000), QStringLiteral("the baseline never painted"));
        QObject::disconnect(frames);
        baselineMs.push_back(painted);
    }

    const Spread open = spread(openMs), withMetadata = spread(metadataMs), baseline = spread(baselineMs);
    BenchExtras extras;
    extras.add(QStringLiteral("open_median_ms"), open.median)
        .add(QStringLiteral("open_worst_ms"), open.worst)
        .add(QStringLiteral("metadata_median_ms"), withMetadata.median)
        .add(QStringLiteral("metadata_worst_ms"), withMetadata.worst)
        .add(QStringLiteral("baseline_median_ms"), baseline.median)
        .add(QStringLiteral("baseline_worst_ms"), baseline.worst)
        .add(QStringLiteral("goal_ms"), 100)
        .add(QStringLiteral("platform"), QGuiApplication::platformName());
    // No payload bytes; the openings are the items.
    return {0, rounds, figures, extras};
}

const BenchCommand detailOpenCommand("detail-open", "[ROUNDS]", runDetailOpenBench);

} // namespace
