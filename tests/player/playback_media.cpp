/*
 * Builds the long test video with ffmpeg on the first request and keeps its path for the rest of
 * the run; an empty path means the encode failed or ran past 60 s.
 */
#include "playback_media.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

QString generate()
{
    // It is static, so the directory and the file in it last until the program exits.
    static QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("long.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=40:size=160x120:rate=10", "-f", "lavfi",
                  "-i", "sine=frequency=440:duration=40", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                  "yuv420p", "-g", "10", "-c:a", "aac", out});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return out;
}

} // namespace

QString longTestMediaPath()
{
    // A static initializer runs once, so a failed encode is not tried again and every caller gets
    // the same empty path.
    static const QString path = generate();
    return path;
}
