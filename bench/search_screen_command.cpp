// olva-bench search-screen [ROUNDS]: the search screen over the search benchmark's catalog of
// 300 000 titles with credits, in a 1440 × 900 window of the platform in use (offscreen with the
// software renderer when there is no display), driven by the app model with the real search.
// The 30 queries are typed into the field one key event at a time, ROUNDS times (default 1), each
// keystroke waiting for its results to be painted before the next.
// "keystroke_*": a keystroke to its results repainted, without the model's deliberate pause in
// typing (120 ms) — the key's handling until the field has taken it, plus from the start of the
// search to the frame swapped after the results reached the model (a frame is asked for then, so
// a result the view already shows still counts a repaint). "echo_*": a keystroke to the frame that
// shows the typed character. The baseline "bare_search_*" is the same keystrokes as bare searches
// of the search repository, asked for as the model asks, in the same run; "first_search_ms" the
// first search (the index build).

#include "bench_commands.h"
#include "browse_catalog.h"
#include "provider_thread.h"
#include "search_catalog.h"

#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "state/app_hooks.h"
#include "state/app_model.h"
#include "support/event_loop.h"
#include "support/test_services.h"
#include "ui/qml_engine_setup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <random>

namespace {

void require(bool condition, const QString& what)
{
    if (!condition)
        throw BenchFailure(what);
}

double rounded(double ms)
{
    return qRound(ms * 100) / 100.0;
}

void addTimes(BenchExtras& extras, const QString& name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times.empty() ? 0.0 : times[std::size_t(share * double(times.size() - 1))]; };
    extras.add(name + QStringLiteral("_median_ms"), rounded(at(0.5)))
        .add(name + QStringLiteral("_p95_ms"), rounded(at(0.95)))
        .add(name + QStringLiteral("_worst_ms"), rounded(times.empty() ? 0.0 : times.back()));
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

bool resultsShownFor(const AppModel& model, const QString& query)
{
    const QVariantMap page = model.searchPageVariant();
    return page.value(QStringLiteral("resultsCurrent")).toBool() && page.value(QStringLiteral("query")).toString() == query;
}

BenchResult runSearchScreenBench(const QStringList& args)
{
    bool ok = true;
    const int rounds = args.isEmpty() ? 1 : args[0].toInt(&ok);
    if (!ok || rounds < 1 || args.size() > 1)
        throw BenchUsageError();

    const BrowseCatalog catalog = searchBenchCatalog();
    ProviderThread server([&catalog] { return browseCatalogProvider(catalog); });
    ServicesOptions options;
    options.metadataUrl = QString();
    TestServices services(std::move(options), std::nullopt);
    FakeProvider& provider = server.provider();
    auto adding = services->playlists.add(PlaylistInput{QStringLiteral("Bench"), provider.baseUrl(), provider.username,
                                                        provider.password, true, PlaylistType::xtream, std::nullopt});
    const QString playlistId = runTask(std::move(adding));
    services->activePlaylist.select(playlistId);
    const Profile profile = runTask(services->users.saveProfile(std::nullopt, QStringLiteral("Bench"), 0));

    // the real search, with the moment each search starts noted
    AppServiceHooks hooks = appServiceHooks(*services);
    QElapsedTimer clock;
    clock.start();
    double searchStartedMs = -1;
    const auto titles = hooks.search.titles;
    hooks.search.titles = [titles, &clock, &searchStartedMs](QString playlist, QString query) {
        searchStartedMs = double(clock.nsecsElapsed()) / 1e6;
        return titles(std::move(playlist), std::move(query));
    };
    AppModel model(*services, hooks);
    runTask(model.start());
    model.selectProfile(profile.id);
    processEventsUntil([&] { return model.insideProfile(); });

    BenchExtras extras;
    const BenchMeter meter;
    model.showSearch();
    QQmlEngine engine;
    configureQmlEngine(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("benchModel"), &model);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Window\nimport Olva\n"
                      "Window { width: 1440; height: 900; color: \"#0B0D13\"\n"
                      "  SearchScreen { anchors.fill: parent; model: benchModel } }\n",
                      QUrl(QStringLiteral("qrc:/bench/Search.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    require(window != nullptr, component.errorString());
    window->show();
    window->requestActivate();
    require(processEventsUntil([&] { return window->isExposed(); }), QStringLiteral("the window never showed"));
    QQuickItem* field = findItem(window->contentItem(), QStringLiteral("searchField"));
    require(field != nullptr, QStringLiteral("no search field"));
    require(processEventsUntil([&] { return window->activeFocusItem() && window->activeFocusItem()->inherits("QQuickTextInput"); }),
            QStringLiteral("the field never took the keyboard"));

    double swappedMs = -1;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, [&] { swappedMs = double(clock.nsecsElapsed()) / 1e6; });
    // a frame is asked for when results reach the model; the view repaints what changed with it
    double resultsMs = -1;
    QString typed;
    QObject::connect(&model, &AppModel::changed, [&] {
        if (resultsMs < 0 && !typed.isEmpty() && resultsShownFor(model, typed)) {
            resultsMs = double(clock.nsecsElapsed()) / 1e6;
            window->update();
        }
    });
    const auto now = [&] { return double(clock.nsecsElapsed()) / 1e6; };
    const auto press = [&](const QString& text) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window.get(), &up);
    };
    const auto clear = [&] {
        typed.clear();
        field->setProperty("text", QString());
        processEventsUntil([&] { return model.searchQuery().isEmpty(); });
        QCoreApplication::processEvents();
    };

    // the first search builds the indexes
    clear();
    {
        const double start = now();
        typed = QStringLiteral("a");
        resultsMs = -1;
        press(typed);
        require(processEventsUntil([&] { return resultsMs >= 0; }, 120000), QStringLiteral("the first search never answered"));
        extras.add(QStringLiteral("first_search_ms"), rounded(resultsMs - start - AppModel::searchDelayMs));
    }

    std::vector<double> keystrokes;
    std::vector<double> echoes;
    std::vector<QString> queries;
    for (int round = 0; round < rounds; ++round) {
        for (const char* query : searchBenchQueries) {
            const QString text = QString::fromUtf8(query);
            clear();
            for (qsizetype length = 1; length <= text.size(); ++length) {
                const QString next = text.left(length);
                queries.push_back(next);
                resultsMs = -1;
                searchStartedMs = -1;
                swappedMs = -1;
                typed = next;
                const double keyMs = now();
                press(text.mid(length - 1, 1));
                const double handledMs = now();
                require(model.searchQuery() == next, QStringLiteral("the field lost a keystroke of \"%1\"").arg(next));
                require(processEventsUntil([&] { return swappedMs >= 0; }, 5000), QStringLiteral("the keystroke never painted"));
                echoes.push_back(swappedMs - keyMs);
                require(processEventsUntil([&] { return resultsMs >= 0; }, 10000),
                        QStringLiteral("no results for \"%1\"").arg(next));
                const double searchMs = searchStartedMs;
                require(searchMs >= 0, QStringLiteral("the search did not start"));
                require(processEventsUntil([&] { return swappedMs > resultsMs; }, 5000),
                        QStringLiteral("the results of \"%1\" never painted").arg(next));
                keystrokes.push_back((handledMs - keyMs) + (swappedMs - searchMs));
            }
        }
    }
    addTimes(extras, QStringLiteral("keystroke"), keystrokes);
    addTimes(extras, QStringLiteral("echo"), echoes);
    window.reset();

    // the baseline: the same keystrokes as bare searches, through the function the model calls
    std::vector<double> bare;
    for (const QString& query : queries) {
        QElapsedTimer one;
        one.start();
        auto searching = titles(playlistId, query);
        const AppSearchResults results = runTask(std::move(searching));
        bare.push_back(double(one.nsecsElapsed()) / 1e6);
        require(results.query == query, QStringLiteral("a bare search answered another query"));
    }
    addTimes(extras, QStringLiteral("bare_search"), bare);
    extras.add(QStringLiteral("keystrokes"), int(keystrokes.size()))
        .add(QStringLiteral("goal_keystroke_ms"), 50)
        .add(QStringLiteral("platform"), QGuiApplication::platformName());
    return {catalog.bytes(), BrowseCatalog::channels + BrowseCatalog::movies + BrowseCatalog::series, meter.stop(), extras};
}

const BenchCommand searchScreenCommand("search-screen", "[ROUNDS]", runSearchScreenBench);

} // namespace
