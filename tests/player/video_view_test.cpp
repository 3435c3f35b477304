/*
 * Renders a real playback session into an offscreen or OpenGL QQuickWindow through VideoView and
 * checks the pictures it grabs. Each test sets up a window and a view and opens a session on one
 * engine that is shared for the whole run. The session is then attached to the view and media is
 * opened, and the tests wait for the duration and a count of rendered frames. They probe pixels
 * for letterbox bars, colour bars and subtitle text, and they check how the view behaves when it
 * or its session goes away. Screenshots are saved under a name that says which graphics API drew
 * them.
 */
#include "player/engine.h"
#include "player/mpv_player.h"
#include "player/playback_session.h"
#include "player/video_view.h"
#include "ui/qml_engine_setup.h"
#include "support/event_loop.h"
#include "support/test_media.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <gtest/gtest.h>
#include <mpv/client.h>

namespace {

// Draws into the window: libmpv's render API through OpenGL or its software renderer, whichever the
// window uses (offscreen test runs use the software one; scripts/video-screenshot runs OpenGL under Xvfb).
const PlaybackEngine& drawingEngine()
{
    // The static is built on first use and shared by every test in the process, so each test opens
    // its own session on one engine.
    static const PlaybackEngine engine(
        {.videoOutput = QStringLiteral("libmpv"), .audioOutput = QStringLiteral("null"), .hardwareDecoding = "no"});
    return engine;
}

QString apiName(QQuickWindow& window)
{
    return window.rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL ? QStringLiteral("opengl")
                                                                                        : QStringLiteral("software");
}

// Saves the picture where scripts ask for it (OLVA_TEST_SCREENSHOTS), else into the temporary directory.
QString save(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("OLVA_TEST_SCREENSHOTS", QDir::tempPath());
    // mkpath creates the directory and any missing parents, so a screenshot directory named in the
    // environment need not exist yet.
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name);
    image.save(path);
    return path;
}

bool colourful(const QColor& colour)
{
    // Saturation and value are on QColor's 0–255 scale, so this excludes greys, black and dark
    // tones.
    return colour.saturation() > 80 && colour.value() > 80;
}

class VideoViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        media = testMediaPath();
        ASSERT_FALSE(media.isEmpty());
        window.resize(640, 360);
        window.setColor(Qt::darkGray);
        view = new VideoView(window.contentItem());
        view->setSize(QSizeF(640, 360));
        session = drawingEngine().open(1 << 24, false, QStringLiteral("Sample"));
    }
    void TearDown() override
    {
        // The view goes before its session, then the test waits until the player is fully
        // disposed, so the next test starts with no player still shutting down.
        delete view;
        session.reset();
        waitForPlayerDisposals();
    }

    // Shows the view on the session and opens the media; returns once frames are drawn.
    bool showAndOpen(std::optional<qint64> startMs, bool play)
    {
        view->setSession(session.get());
        window.show();
        EXPECT_TRUE(runTask(session->waitReady()));
        session->open(media, startMs, play);
        // More than two frames means rendering has kept going after the first picture, not just
        // produced a single frame.
        return processEventsUntil([&] { return session->duration() > 0 && view->framesRendered() > 2; },
                                 playerWaitMs);
    }

    QString media;
    QQuickWindow window;
    VideoView* view = nullptr;
    std::unique_ptr<PlaybackSession> session;
};

TEST_F(VideoViewTest, MediaWaitsForTheRenderContextThenShowsFrames)
{
    view->setSession(session.get());
    EXPECT_TRUE(runTask(session->waitReady()));
    session->open(media, 1000, false);
    processEventsUntil([] { return false; }, 200);
    // The window has not been shown yet, so no render context exists and opening the media must
    // wait for it.
    EXPECT_EQ(session->duration(), 0) << "nothing loads before the view can draw";

    window.show();
    ASSERT_TRUE(
        processEventsUntil([&] { return session->duration() > 0 && view->framesRendered() > 0; }, playerWaitMs));
    char* width = mpv_get_property_string(session->player()->handle(), "video-params/w");
    EXPECT_STREQ(width, "320") << "the video was opened with a video output";
    // A string returned by mpv_get_property_string must be released with mpv_free.
    mpv_free(width);

    ASSERT_TRUE(processEventsUntil([&] { return session->subtitleTracks().size() == 1; }, playerWaitMs));
    session->setSubtitleTrack(session->subtitleTracks()[0].id);
    session->seek(1000); // a paused player shows the new track's line once it decodes again
    ASSERT_TRUE(processEventsUntil([&] { return !session->subtitleText().isEmpty(); }, playerWaitMs));
    // This wait with no exit condition gives the subtitle frame time to reach the screen before
    // the grab.
    processEventsUntil([] { return false; }, 300);
    const QImage shot = window.grabWindow();
    const QString path = save(shot, QStringLiteral("video-view-%1.png").arg(apiName(window)));
    ASSERT_EQ(shot.size(), QSize(640, 360)) << path.toStdString();

    // The 320×240 test picture is fitted 480×360 in the middle, black bars on both sides.
    EXPECT_EQ(shot.pixelColor(20, 300), QColor(Qt::black)) << path.toStdString();
    int colourfulPixels = 0;
    // This makes 44 samples across the picture on row 60, and more than 20 must be colourful.
    for (int x = 100; x < 540; x += 10)
        colourfulPixels += colourful(shot.pixelColor(x, 60)) ? 1 : 0;
    EXPECT_GT(colourfulPixels, 20) << "the test picture's colour bars show: " << path.toStdString();
    int whitePixels = 0;
    for (int y = 300; y < 350; ++y) {
        for (int x = 200; x < 440; ++x)
            whitePixels += shot.pixelColor(x, y).lightness() > 240 ? 1 : 0;
    }
    EXPECT_GT(whitePixels, 50) << "the subtitle line is drawn: " << path.toStdString();
}

TEST_F(VideoViewTest, AspectChangesHowThePictureFits)
{
    ASSERT_TRUE(showAndOpen(1000, false));
    view->setAspect(QStringLiteral("STRETCH"));
    const int frames = view->framesRendered();
    // Waiting for a frame newer than the count taken before the change makes sure the grab shows
    // the new aspect.
    ASSERT_TRUE(processEventsUntil([&] { return view->framesRendered() > frames; }, playerWaitMs));
    processEventsUntil([] { return false; }, 300);
    const QImage stretched = window.grabWindow();
    save(stretched, QStringLiteral("video-view-stretch-%1.png").arg(apiName(window)));
    EXPECT_NE(stretched.pixelColor(20, 300), QColor(Qt::black)) << "stretched over the whole view";
}

TEST_F(VideoViewTest, ViewRemovedBeforeTheSessionEnds)
{
    ASSERT_TRUE(showAndOpen(std::nullopt, true));
    // Setting the field to null makes the delete in TearDown a no-op.
    delete std::exchange(view, nullptr);
    processEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(session->playing()) << "the session goes on without its view";
}

TEST_F(VideoViewTest, SessionDisposedWhileItsViewIsShown)
{
    ASSERT_TRUE(showAndOpen(std::nullopt, true));
    EXPECT_TRUE(view->keepsScreenAwake());
    session->pause();
    ASSERT_TRUE(processEventsUntil([&] { return !view->keepsScreenAwake(); }, playerWaitMs));
    session->play();
    ASSERT_TRUE(processEventsUntil([&] { return view->keepsScreenAwake(); }, playerWaitMs));

    session.reset();
    // Dropping the session must clear the view's pointer to it and stop keeping the screen awake.
    EXPECT_EQ(view->session(), nullptr);
    EXPECT_FALSE(view->keepsScreenAwake());
    processEventsUntil([] { return false; }, 200);
    const int frames = view->framesRendered();
    const QImage shot = window.grabWindow();
    // At the centre the grab must show the window's own colour again, not the last frame.
    EXPECT_EQ(shot.pixelColor(320, 60), QColor(Qt::darkGray)) << "the picture is gone";
    processEventsUntil([] { return false; }, 200);
    // No further frames are rendered once the session is gone.
    EXPECT_EQ(view->framesRendered(), frames);
}

TEST(VideoViewQml, ViewAndSessionAreAvailableToQml)
{
    QQmlEngine engine;
    configureQmlEngine(engine);
    QQmlComponent component(&engine);
    // Empty QUrl: the QML text is compiled straight from this string, importing the module that
    // configureQmlEngine sets up.
    component.setData("import QtQuick\nimport Olva.Playback 1.0\nVideoView { aspect: \"CROP\" }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    auto* view = qobject_cast<VideoView*>(object.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->aspect(), "CROP");
    auto session = drawingEngine().open(1 << 20, false, QStringLiteral("Sample"));
    // setProperty returns true only if QML can write "session", so this proves the property is
    // exposed and accepts a session pointer.
    EXPECT_TRUE(object->setProperty("session", QVariant::fromValue(session.get())));
    EXPECT_EQ(view->session(), session.get());
}

} // namespace
