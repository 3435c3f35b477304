#pragma once

// The app's services over a fresh database in a temporary directory, for the import benchmarks:
// every request travels the platform HTTP client through a meter of the bytes received. Against the
// fake provider or a file the request gate's spacing waits are taken out; against a real server the
// gate spaces requests as the app does, and the time it waited is kept apart.

#include "support/test_services.h"

#include "data/providers/http.h"

#include <memory>

class AppDatabase;
class GuideRepository;
class PlaylistRepository;
class XtreamClient;
class CountingClock;

class ImportBenchEnv {
public:
    enum class Pacing { waitsTakenOut, asTheApp };
    explicit ImportBenchEnv(Pacing pacing = Pacing::waitsTakenOut);
    ~ImportBenchEnv();
    ImportBenchEnv(const ImportBenchEnv&) = delete;
    ImportBenchEnv& operator=(const ImportBenchEnv&) = delete;

    AppDatabase& database() const;
    PlaylistRepository& playlists() const;
    XtreamClient& xtream() const;
    XtreamClient& m3u() const;
    GuideRepository& guide() const;

    // Response bodies as the transport hands them over (after any gzip content decoding).
    qint64 bytesReceived() const { return *received_; }
    // Time the request gate really waited between requests.
    double gateWaitSeconds() const;

private:
    std::shared_ptr<qint64> received_ = std::make_shared<qint64>(0);
    IoTransport io_;
    std::unique_ptr<CountingClock> clock_;
    std::unique_ptr<TestServices> services_;
};
