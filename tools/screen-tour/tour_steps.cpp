#include "tour_steps.h"

#include "state/app_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

// The search screen with a query typed and its titles and people in.
bool searchFor(TourContext& t, const char* query)
{
    t.model.showHome();
    t.model.showSearch();
    t.model.setSearchQuery(QString::fromUtf8(query));
    return true;
}

bool searchAnswered(TourContext& t)
{
    const QVariantMap page = t.model.searchPageVariant();
    return on(t, "search") && page.value(QStringLiteral("resultsCurrent")).toBool()
        && !page.value(QStringLiteral("peopleBusy")).toBool();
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
         [](TourContext& t) { return on(t, "browsePlaylist"); }},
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
             const QVariantMap person = t.model.personPageVariant();
             return on(t, "person") && person.value(QStringLiteral("titlesKnown")).toBool()
                 && !person.value(QStringLiteral("busy")).toBool();
         }},
        {QStringLiteral("player"),
         [](TourContext& t) {
             if (!browse(t, "LIVE"))
                 return false;
             t.model.selectCategoryItemAt(0);
             return true;
         },
         [](TourContext& t) { return on(t, "player"); }},
        // people and titles; then cast and director reasons; then genre reasons and categories
        {QStringLiteral("search"), [](TourContext& t) { return searchFor(t, "per"); }, searchAnswered},
        {QStringLiteral("search-reasons"), [](TourContext& t) { return searchFor(t, "blake"); }, searchAnswered},
        {QStringLiteral("search-genre"), [](TourContext& t) { return searchFor(t, "drama"); }, searchAnswered},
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
