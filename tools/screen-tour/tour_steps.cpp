#include "tour_steps.h"

#include "state/app_model.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QJSEngine>

bool TourContext::call(const char* action, const QJSValueList& arguments)
{
    QJSEngine::setObjectOwnership(&model, QJSEngine::CppOwnership);
    QJSValue function = engine.newQObject(&model).property(QString::fromLatin1(action));
    if (!function.isCallable())
        return false;
    const QJSValue result = function.callWithInstance(engine.newQObject(&model), arguments);
    return !result.isError();
}

bool TourContext::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

namespace {

// The playback screen has drawn its stream: a photograph before that shows a black picture.
bool pictureShown()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        for (QObject* video : window->findChildren<QObject*>(QStringLiteral("playbackVideo")))
            if (video->property("framesRendered").toInt() > 1)
                return true;
    }
    return false;
}

bool on(TourContext& t, const char* route)
{
    return t.model.routeText() == QLatin1String(route) && !t.model.busy();
}

// Opens the active playlist on a library and waits for its titles.
bool browse(TourContext& t, const char* library)
{
    t.model.showHome();
    t.model.browseActivePlaylist();
    t.model.selectLibraryByName(QString::fromLatin1(library));
    return t.waitFor([&] { return on(t, "browsePlaylist") && !t.model.browseLoading() && t.model.browseCount() > 0; });
}

bool detailReady(TourContext& t)
{
    return on(t, "detail") && !t.model.selectedItemVariant().isEmpty() && !t.model.detailsLoading()
        && !t.model.metadataLoading();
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

QQuickItem* itemWithProperty(QQuickItem* root, const char* property)
{
    if (root->metaObject()->indexOfProperty(property) >= 0)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = itemWithProperty(child, property))
            return found;
    return nullptr;
}

// The browser builds its grid a turn after the library's titles arrive: the picture waits for the
// first poster, and gives its artwork a moment to arrive.
bool posterGridShown()
{
    static QPointer<QQuickItem> waitedFor;
    static QElapsedTimer since;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible())
            continue;
        QQuickItem* tile = findItem(quick->contentItem(), QStringLiteral("posterTile-0"));
        if (!tile || !tile->isVisible())
            continue;
        if (waitedFor != tile) {
            waitedFor = tile;
            since.start();
        }
        QQuickItem* art = itemWithProperty(tile, "imageShown");
        return !art || art->property("imageShown").toBool() || since.elapsed() > 3000;
    }
    return false;
}

} // namespace

const std::vector<TourStep>& tourSteps()
{
    static const std::vector<TourStep> steps{
        {QStringLiteral("profiles"), [](TourContext& t) { t.model.showProfiles(); return true; },
         [](TourContext& t) { return on(t, "profiles"); }},
        {QStringLiteral("home"),
         [](TourContext& t) {
             t.model.selectProfile(t.profileId);
             return true;
         },
         [](TourContext& t) { return on(t, "home") && t.model.activePlaylistApplied(); }},
        {QStringLiteral("browsePlaylist"), [](TourContext& t) { return browse(t, "MOVIES"); },
         [](TourContext& t) { return on(t, "browsePlaylist") && posterGridShown(); }},
        {QStringLiteral("detail"),
         [](TourContext& t) {
             if (!browse(t, "MOVIES"))
                 return false;
             t.model.selectCategoryItemAt(0);
             return true;
         },
         detailReady},
        {QStringLiteral("person"),
         [](TourContext& t) {
             if (!t.waitFor([&] { return detailReady(t); }))
                 return false;
             t.model.openCastMember(0, false);
             return true;
         },
         [](TourContext& t) {
             const QVariantMap person = t.model.personViewVariant();
             return on(t, "person") && !person.isEmpty() && !person.value("busy").toBool();
         }},
        {QStringLiteral("player"),
         [](TourContext& t) {
             if (!browse(t, "LIVE"))
                 return false;
             t.model.selectCategoryItemAt(0);
             return true;
         },
         [](TourContext& t) { return on(t, "player") && pictureShown(); }},
        {QStringLiteral("search"),
         [](TourContext& t) {
             t.model.showHome();
             t.model.showSearch();
             t.model.setSearchQuery(QStringLiteral("the"));
             return true;
         },
         [](TourContext& t) { return on(t, "search") && !t.model.searchResultsVariant().isEmpty(); }},
        {QStringLiteral("playlists"), [](TourContext& t) { t.model.showPlaylists(); return true; },
         [](TourContext& t) { return on(t, "playlists"); }},
        {QStringLiteral("addPlaylist"), [](TourContext& t) { return t.call("addPlaylistScreen"); },
         [](TourContext& t) { return on(t, "addPlaylist"); }},
        {QStringLiteral("editPlaylist"), [](TourContext& t) { return t.call("editPlaylistScreen", {t.playlistId}); },
         [](TourContext& t) { return on(t, "editPlaylist"); }},
        {QStringLiteral("settings"),
         [](TourContext& t) {
             t.model.showHome();
             t.model.showSettings();
             return true;
         },
         [](TourContext& t) { return on(t, "settings"); }},
        {QStringLiteral("about"), [](TourContext& t) { t.model.showAbout(); return true; },
         [](TourContext& t) { return on(t, "about"); }},
        {QStringLiteral("sync"),
         [](TourContext& t) {
             t.model.showHome();
             t.model.showSync();
             return true;
         },
         [](TourContext& t) { return on(t, "sync"); }},
        {QStringLiteral("downloads"),
         [](TourContext& t) {
             t.model.showHome();
             t.model.showDownloads();
             return true;
         },
         [](TourContext& t) { return on(t, "downloads"); }},
        {QStringLiteral("edit"), [](TourContext& t) { return t.call("editProfile", {t.profileId}); },
         [](TourContext& t) { return on(t, "edit"); }},
    };
    return steps;
}
