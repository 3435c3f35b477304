#pragma once

// The backend's edge functions served by Deno (from the npm registry's deno package, installed
// into backend/node_modules by scripts/install-deps) on a port of 127.0.0.1.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

struct DenoSettings {
    QString platformUrl;          // the gateway, for the functions' own calls
    QByteArray publishableKey;
    QByteArray secretKey;
    QString verificationUrl;      // the page where a signed-in device approves a pairing
    QString tmdbBaseUrl;          // the metadata function's TMDB API (a fake one in tests)
    QString tmdbKey;
};

class DenoFunctions {
public:
    // Starts Deno and waits until it listens; throws std::runtime_error when it cannot.
    explicit DenoFunctions(const DenoSettings& settings);
    ~DenoFunctions();

    quint16 port() const { return port_; }
    static QString executable();

private:
    QTemporaryDir cache_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
};
