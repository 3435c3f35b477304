#include "tour_steps.h"

#include "state/app_model.h"

#include <QCoreApplication>
#include <QDateTime>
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

QString syncPhase(TourContext& t)
{
    return t.model.state().syncStatus.value(QStringLiteral("phase")).toString();
}

bool syncBusy(TourContext& t)
{
    return t.model.state().syncStatus.value(QStringLiteral("busy")).toBool();
}

// The address the tour's sync steps sign in with, new for every pass.
QString& tourSyncEmail()
{
    static QString email;
    return email;
}

bool detailReady(TourContext& t)
{
    return on(t, "detail") && !t.model.selectedItemVariant().isEmpty() && !t.model.detailsLoading()
        && !t.model.metadataLoading();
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
         [](TourContext& t) { return on(t, "player"); }},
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
        // Phone sign-in first, then by e-mail through every step to sync being on; each pass of
        // the tour signs out and starts on a new account.
        {QStringLiteral("sync"),
         [](TourContext& t) {
             if (syncPhase(t) != QLatin1String("signedOut") && syncPhase(t) != QLatin1String("unavailable")) {
                 t.model.syncSignOut();
                 t.waitFor([&] { return syncPhase(t) == QLatin1String("signedOut") && !syncBusy(t); });
             }
             t.model.showHome();
             t.model.showSync();
             return syncPhase(t) == QLatin1String("signedOut");
         },
         [](TourContext& t) {
             return on(t, "sync") && !t.model.pairingStateVariant().value("link").toString().isEmpty();
         }},
        {QStringLiteral("sync-code"),
         [](TourContext& t) {
             tourSyncEmail() = QStringLiteral("ana.%1@example.test").arg(QDateTime::currentMSecsSinceEpoch());
             t.model.syncSendCode(tourSyncEmail());
             return true;
         },
         [](TourContext& t) { return on(t, "sync") && syncPhase(t) == QLatin1String("codeSent") && !syncBusy(t); }},
        {QStringLiteral("sync-create"),
         [](TourContext& t) {
             if (!t.latestCode || syncPhase(t) != QLatin1String("codeSent"))
                 return false;
             t.model.syncVerifyCode(t.latestCode(tourSyncEmail()));
             return true;
         },
         [](TourContext& t) {
             return on(t, "sync") && syncPhase(t) == QLatin1String("locked") && !syncBusy(t)
                 && t.model.state().syncStatus.value("passphraseExists") == false;
         }},
        {QStringLiteral("sync-ready"),
         [](TourContext& t) {
             if (syncPhase(t) != QLatin1String("locked"))
                 return false;
             t.model.syncUnlock(QStringLiteral("correct horse battery"));
             return true;
         },
         [](TourContext& t) {
             const QVariantMap status = t.model.state().syncStatus;
             return on(t, "sync") && syncPhase(t) == QLatin1String("ready") && !syncBusy(t)
                 && !status.value("syncing").toBool() && status.value("lastSyncAt").isValid();
         }},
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
