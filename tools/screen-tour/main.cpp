// olva-screen-tour [output directory]: starts OLVA's shell and screens over real services on a
// temporary data directory, against the sample provider's catalog and the sample metadata service
// (both run in this process, on 127.0.0.1), drives the app model through every route the tour's
// steps know, and saves screen-<route>-<language>-<width>x<height>.png for English and Arabic at
// 1440 × 900 and at the 800 × 560 minimum. Run it under a display (make screens uses xvfb).

#include "tour_steps.h"

#include "core/playlist_input.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "data/settings/profile_settings.h"
#include "player/media_library.h"
#include "state/app_model.h"
#include "state/services.h"
#include "state/services_options.h"
#include "support/fake/fake_metadata_service.h"
#include "support/fake/fake_provider.h"
#include "sync_stack/sync_stack.h"
#include "text/message_table.h"
#include "ui/kit/input_mode.h"
#include "ui/qml_engine_setup.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <memory>
#include <qcoro/qcorotask.h>

// Imports both statically linked QML modules.
Q_IMPORT_QML_PLUGIN(OlvaPlugin)
Q_IMPORT_QML_PLUGIN(Olva_PlaybackPlugin)

namespace {

// One language and window size. Four passes cover English and Arabic at the default size and at
// the minimum.
struct Pass {
    QString language;
    QSize size;
};

bool ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    return process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A short test picture for the streams and a few posters, so screens show real media.
void makeMedia(FakeProvider& provider, const QString& directory)
{
    // A single 8-second MPEG-2 transport stream. videoFiles is set only if ffmpeg succeeds.
    const QString clip = directory + QStringLiteral("/clip.ts");
    if (ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f", "lavfi", "-i", "sine=frequency=440", "-t", "8",
                "-pix_fmt", "yuv420p", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts", clip}))
        provider.videoFiles = {clip};
    static const char* const colours[] = {"0x2B4C7E", "0x7E2B4C", "0x2B7E5A", "0x7E6A2B", "0x4C2B7E", "0x1F6F8B"};
    for (const char* colour : colours) {
        const QString path = directory + QStringLiteral("/poster-%1.png").arg(QLatin1String(colour + 2));
        if (ffmpeg({"-f", "lavfi", "-i", QStringLiteral("color=c=%1:s=300x450").arg(QLatin1String(colour)), "-frames:v",
                    "1", path}))
            provider.artworkFiles << path;
    }
}

// What the window shows has settled: the shell has its screen and no picture is still loading.
bool settled(QQuickWindow& window)
{
    // status 1 is Loader.Ready. Below, status 2 is Image.Loading, and only visible images in this
    // window hold the shot back.
    auto* loader = window.findChild<QQuickItem*>(QStringLiteral("screenLoader"));
    if (!loader || loader->property("status").toInt() != 1)
        return false;
    for (QQuickItem* item : window.contentItem()->findChildren<QQuickItem*>())
        if (item->window() == &window && item->isVisible() && item->inherits("QQuickImageBase")
            && item->property("status").toInt() == 2)
            return false;
    return true;
}

std::unique_ptr<QQuickWindow> openWindow(QQmlEngine& engine, QSize size)
{
    // Layout mirroring follows Texts.rightToLeft and is inherited, so the whole app mirrors for
    // Arabic. tourModel comes from the engine's root context.
    const QByteArray source = "import QtQuick\nimport QtQuick.Window\nimport Olva\n"
                              "Window {\n  width: " + QByteArray::number(size.width()) +
                              "; height: " + QByteArray::number(size.height()) +
                              "\n  color: Theme.background\n  title: Texts.appName\n  visible: true\n"
                              "  Item {\n    anchors.fill: parent\n    LayoutMirroring.enabled: Texts.rightToLeft\n"
                              "    LayoutMirroring.childrenInherit: true\n"
                              "    OlvaApp { anchors.fill: parent; focus: true; model: tourModel }\n  }\n}\n";
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/tour/TourWindow.qml")));
    // The caller owns the created window; it is null when the QML failed to build.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window)
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return window;
}

QString addProfile(Services& services, const QString& name, int avatar, const QString& language)
{
    // A null id creates a new profile. QCoro::waitFor runs the event loop until the save finishes.
    auto saving = services.users.saveProfile(std::nullopt, name, avatar);
    const Profile profile = QCoro::waitFor(std::move(saving));
    services.profileSettings.saveLanguage(profile.id, language);
    return profile.id;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("olva-screen-tour"));
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    QDir().mkpath(out.path());
    initMediaLibrary();
    watchInputMode();

    QTemporaryDir media;
    // Catalog sizes kept small enough for a quick tour.
    FakeProvider provider(CatalogGenerator([] {
        CatalogSize size;
        size.channels = 60;
        size.movies = 120;
        size.series = 16;
        size.categories = 6;
        return size;
    }()));
    makeMedia(provider, media.path());
    // Built to match the provider's catalog, so every title has metadata.
    FakeMetadataService metadata(FakeMetadataCatalog::matching(provider.catalog()));

    QTemporaryDir data;
    ServicesOptions options;
    options.dataDirectory = data.path();
    options.metadataUrl = metadata.baseUrl();
    // the sync screens sign in to the backend's local stack, its mailbox standing in for e-mail
    SyncStack syncStack;
    options.sync = SyncApiSettings{syncStack.baseUrl(), QString::fromLatin1(syncStack.publishableKey())};
    auto creating = Services::create(std::move(options));
    std::unique_ptr<Services> services = QCoro::waitFor(std::move(creating));

    PlaylistInput input;
    input.name = QStringLiteral("Sample TV");
    input.url = provider.baseUrl();
    input.username = provider.username;
    input.password = provider.password;
    // The fake provider speaks plain HTTP.
    input.allowHttp = true;
    auto adding = services->playlists.add(input);
    const QString playlistId = QCoro::waitFor(std::move(adding));
    // The playlist is made active before the model starts.
    services->activePlaylist.select(playlistId);
    const QString profileId = addProfile(*services, QStringLiteral("Ana"), 3, QStringLiteral("en"));

    AppModel model(*services, appServiceHooks(*services));
    auto starting = model.start();
    QCoro::waitFor(std::move(starting));
    model.acceptDisclaimer();

    QQmlEngine engine;
    configureQmlEngine(engine);
    // Must be set before any window is opened, because the window's QML binds `model: tourModel`.
    engine.rootContext()->setContextProperty(QStringLiteral("tourModel"), &model);

    const Pass passes[] = {{QStringLiteral("en"), {1440, 900}}, {QStringLiteral("en"), {800, 560}},
                           {QStringLiteral("ar"), {1440, 900}}, {QStringLiteral("ar"), {800, 560}}};
    int failures = 0;
    for (const Pass& pass : passes) {
        // the profile's language changes as a sync would bring it, and the model reads it again
        services->profileSettings.saveLanguage(profileId, pass.language);
        // &pass - passes is the pass index 0–3, so each pass reports a later sync time than the
        // one before.
        model.onSyncStatus(model.state().syncStatus, QDateTime::currentMSecsSinceEpoch() + (&pass - passes));
        model.selectProfile(profileId);
        // Each pass gets a new window at its own size; if one fails to open, the whole run ends
        // with 1.
        std::unique_ptr<QQuickWindow> window = openWindow(engine, pass.size);
        if (!window)
            return 1;
        TourContext tour{model, *services, engine, playlistId, profileId};
        // Sign-in codes for the sync steps are read from the stack's mailbox.
        tour.latestCode = [&syncStack](const QString& email) { return syncStack.latestCode(email); };
        // Waits until the window is shown and the new language is active; the result of the wait
        // is not checked.
        tour.waitFor([&] { return window->isExposed() && currentLanguage() == pass.language; });
        for (const TourStep& step : tourSteps()) {
            // A step that cannot be reached is skipped and is not counted as a failure.
            if (!step.go(tour)) {
                std::printf("skipped %s: this build cannot reach it\n", qPrintable(step.name));
                continue;
            }
            // A shot is taken only once the step says it is ready and the window has settled.
            if (!tour.waitFor([&] { return step.ready(tour) && settled(*window); })) {
                std::fprintf(stderr, "%s did not get ready (route %s)\n", qPrintable(step.name),
                             qPrintable(model.routeText()));
                ++failures;
                continue;
            }
            const QImage image = window->grabWindow();
            // The first arg fills %1 and %2, and the next two fill %3 and %4, for example
            // screen-<step>-ar-800x560.png.
            const QString file = out.filePath(QStringLiteral("screen-%1-%2-%3x%4.png")
                                                  .arg(step.name, pass.language)
                                                  .arg(pass.size.width())
                                                  .arg(pass.size.height()));
            if (image.isNull() || !image.save(file)) {
                std::fprintf(stderr, "could not save %s\n", qPrintable(file));
                ++failures;
                continue;
            }
            std::printf("saved %s\n", qPrintable(file));
            std::fflush(stdout);
        }
    }
    // Fails if any step never got ready or any image could not be saved.
    return failures == 0 ? 0 : 1;
}
