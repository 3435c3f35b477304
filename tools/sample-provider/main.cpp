// olva-sample-provider: the fake Xtream provider as a program, for demos and trying OLVA out.
// Serves a generated catalog (channels, movies, series with episodes, categories, artwork, an
// XMLTV guide) and plays a few short videos generated with ffmpeg at start-up.
//
//   olva-sample-provider [--port N] [--size small|full]

#include "support/fake/fake_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Runs quietly and overwrites existing output. It succeeds only when ffmpeg exits normally with
// code 0 within 120 s; a missing ffmpeg also counts as failure.
bool ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A few seconds of test picture with a tone, in the containers providers use.
QStringList makeVideos(const QString& directory)
{
    // Each clip pairs a lavfi test picture with a sine tone at its own frequency. The .ts entry is
    // told apart by its suffix.
    const struct {
        const char* name;
        const char* source;
        int frequency;
    } clips[] = {{"clip-a.mp4", "testsrc2=size=640x360:rate=25", 440},
                 {"clip-b.mp4", "smptebars=size=640x360:rate=25", 660},
                 {"clip-c.mp4", "mandelbrot=size=640x360:rate=25", 330},
                 {"live.ts", "testsrc=size=640x360:rate=25", 550}};
    QStringList files;
    for (const auto& clip : clips) {
        const QString path = directory + QLatin1Char('/') + QLatin1String(clip.name);
        // The .ts file gets mp2 audio and the MPEG-TS muxer; the .mp4 files get aac audio and
        // faststart.
        const bool ts = path.endsWith(QStringLiteral(".ts"));
        QStringList arguments{"-f", "lavfi", "-i", QString::fromLatin1(clip.source), "-f", "lavfi", "-i",
                              QStringLiteral("sine=frequency=%1").arg(clip.frequency), "-t", "20", "-pix_fmt", "yuv420p"};
        const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", ts ? "mp2" : "aac"};
        const QStringList fallback{"-c:v", "mpeg4", "-c:a", "mp2"};
        const QStringList tail = ts ? QStringList{"-f", "mpegts", path} : QStringList{"-movflags", "+faststart", path};
        // H.264 is tried first, then mpeg4 with mp2 if that fails. A file is listed only when one
        // of the two attempts succeeds.
        if (ffmpeg(arguments + h264 + tail) || ffmpeg(arguments + fallback + tail))
            files << path;
    }
    return files;
}

QStringList makePosters(const QString& directory)
{
    static const char* const colours[] = {"0x2B4C7E", "0x7E2B4C", "0x2B7E5A", "0x7E6A2B", "0x4C2B7E", "0x1F6F8B"};
    QStringList files;
    for (const char* colour : colours) {
        // colour + 2 skips the "0x" prefix for the file name, giving poster-2B4C7E.png for the
        // first colour.
        const QString path = directory + QStringLiteral("/poster-%1.png").arg(QLatin1String(colour + 2));
        if (ffmpeg({"-f", "lavfi", "-i", QStringLiteral("color=c=%1:s=300x450").arg(QLatin1String(colour)), "-frames:v", "1", path}))
            files << path;
    }
    return files;
}

// listen() with no port asks the system for a free one. The probe stops listening when it goes out
// of scope, leaving the port for the provider.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype portAt = arguments.indexOf(QStringLiteral("--port"));
    // --port is used only when a value follows it; otherwise the system picks a port.
    const quint16 port = portAt > 0 && portAt + 1 < arguments.size() ? arguments[portAt + 1].toUShort() : freePort();
    // "small" is matched as any argument, so "--size small" selects it; any other size gives the
    // sample catalog.
    const bool small = arguments.contains(QStringLiteral("small"));

    QTemporaryDir media;
    if (!media.isValid()) {
        std::fprintf(stderr, "cannot create a temporary directory\n");
        return 1;
    }
    std::fprintf(stderr, "Generating sample videos with ffmpeg…\n");
    const QStringList videos = makeVideos(media.path());
    const QStringList posters = makePosters(media.path());
    // The provider still starts without videos.
    if (videos.isEmpty())
        std::fprintf(stderr, "ffmpeg is missing or failed: streams will answer 404\n");

    const CatalogSize size = small ? CatalogSize{} : CatalogSize::sample();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    // Seed 7 and the same size rule as the sample metadata program, so both generate the same
    // catalog.
    FakeProvider provider(CatalogGenerator(size, 7, base), QHostAddress::LocalHost, port);
    // A port of 0 means the server could not listen.
    if (provider.server().port() == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // The files are attached after construction but before the event loop starts serving.
    provider.videoFiles = videos;
    provider.artworkFiles = posters;

    std::printf("OLVA sample provider is running. Add an Xtream playlist with:\n"
                "  Server:   %s\n  Username: %s\n  Password: %s\n"
                "(turn on HTTP compatibility: the server speaks plain HTTP)\n",
                qPrintable(provider.baseUrl().chopped(1)), qPrintable(provider.username), qPrintable(provider.password));
    std::fflush(stdout);
    return app.exec();
}
