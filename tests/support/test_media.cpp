/*
 * Writes a one-cue SRT file, then has ffmpeg mux it with a lavfi test picture and two sine tones
 * into sample.mkv. Everything lives in one process-wide temporary directory. testMediaPath runs
 * this once and caches the result.
 */
#include "support/test_media.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
QTemporaryDir& mediaDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString generate()
{
    const QString srt = mediaDir().filePath(QStringLiteral("subtitles.srt"));
    QFile file(srt);
    // Any failure gives an empty path: the file not opening, ffmpeg not finishing within 60 s, or
    // a nonzero exit code.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("1\n00:00:00,000 --> 00:00:04,000\nHello from the subtitles\n");
    file.close();
    const QString out = mediaDir().filePath(QStringLiteral("sample.mkv"));
    QProcess ffmpeg;
    // The maps give video, a 440 Hz track tagged eng/English, a 660 Hz track tagged deu, and the
    // eng subtitle. "-g 25" puts a keyframe every second at 25 fps.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=4:size=320x240:rate=25", "-f", "lavfi",
                  "-i", "sine=frequency=440:duration=4", "-f", "lavfi", "-i", "sine=frequency=660:duration=4", "-i",
                  srt, "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s", "-c:v", "libx264", "-preset",
                  "ultrafast", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac", "-c:s", "srt",
                  "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English", "-metadata:s:a:1",
                  "language=deu", "-metadata:s:s:0", "language=eng", out});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return out;
}
} // namespace

QString testMediaPath()
{
    // The function-local static makes generate run at most once per process, so an empty result
    // from a failure is cached as well.
    static const QString path = generate();
    return path;
}

QString missingMediaPath()
{
    return mediaDir().filePath(QStringLiteral("missing.mkv"));
}
