#pragma once

// Streams for playback tests and benchmarks, served by an HttpTestServer: a good media file, and the
// ways a provider's stream goes wrong.
//   /media.mkv     the file, with byte ranges
//   /cut.mkv       the file, cut off at a byte while a cut is set (setCut)
//   /gone.ts       the file once, then 503 for ever
//   /page.html     an HTML page
//   /image.png     a PNG picture
//   /empty.ts      a 0-byte body
//   /loop.ts       a redirect to itself
//   /spoiled.ts    the start of the file, then garbage

#include "support/fake/http_server.h"

#include <QHash>
#include <QString>
#include <optional>

class StreamRoutes {
public:
    explicit StreamRoutes(QString mediaPath);

    ServerReply answer(const ServedRequest& request);
    // How many requests a path has had.
    int hits(const QString& path) const { return hits_.value(path); }
    // The next requests of the path fail until allowed again (a provider going away and coming back).
    void setDown(bool down) { down_ = down; }
    void setCut(std::optional<qint64> byte) { cut_ = byte; }
    qint64 size() const { return size_; }

private:
    QString media_;
    QByteArray head_; // the start of the file
    qint64 size_ = 0;
    QHash<QString, int> hits_;
    bool down_ = false;
    std::optional<qint64> cut_;
};
