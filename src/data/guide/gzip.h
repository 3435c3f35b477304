#pragma once

// Gzip decompression of byte streams, piece by piece.

#include "core/inflater.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <stdexcept>

class GzipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Passes a byte stream on unchanged, unless it starts with the gzip magic bytes 0x1F 0x8B: then the
// whole stream is decompressed. Serves gzip files that servers send without a content encoding.
// Output arrives in pieces of bounded size, so a compressed bomb cannot fill memory by itself.
class GunzipIfNeeded {
public:
    using Sink = std::function<void(QByteArrayView)>;
    explicit GunzipIfNeeded(Sink sink);
    ~GunzipIfNeeded();
    GunzipIfNeeded(const GunzipIfNeeded&) = delete;
    GunzipIfNeeded& operator=(const GunzipIfNeeded&) = delete;

    void write(QByteArrayView bytes);
    // Raises GzipError when the compressed stream was cut off.
    void finish();

private:
    enum class Mode { sniffing, plain, gzip };
    void inflate(QByteArrayView bytes);

    Sink sink_;
    Mode mode_ = Mode::sniffing;
    QByteArray head_;
    std::unique_ptr<Inflater> inflater_;
    bool ended_ = false; // the last member was complete
};
