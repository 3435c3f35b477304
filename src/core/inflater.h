#pragma once

// zlib inflation piece by piece, in output pieces of bounded size, so that a small compressed input
// never grows further than its reader counts and allows (gzip bombs).

#include <QByteArrayView>
#include <functional>
#include <memory>

class Inflater {
public:
    enum class Framing { gzip, gzipOrZlib };
    enum class Result { more, ended, stopped, corrupt };
    // Receives each inflated piece; false stops inflating.
    using Sink = std::function<bool(QByteArrayView)>;

    Inflater(Framing framing, qsizetype pieceBytes);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // False when zlib could not be set up.
    bool started() const { return started_; }
    // Inflates the input until it is used up (`more`), the stream ends (`ended`, with unread()
    // bytes left over), the sink stops it or the data is corrupt.
    Result feed(QByteArrayView input, const Sink& sink);
    qsizetype unread() const;
    // zlib's description of the corruption, when it gave one.
    const char* errorText() const;
    // Starts a new stream (another gzip member follows).
    void restart();

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    bool started_;
};
