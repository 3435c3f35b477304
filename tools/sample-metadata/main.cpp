// olva-sample-metadata: the fake metadata service as a program, next to olva-sample-provider.
// Knows every movie and series of the sample provider's catalog (same size, same names), with a
// cast of a dozen people and related titles, so the detail and person pages have something to show.
//
// With --through-function it serves the same works as a fake TMDB behind the backend's own metadata
// function, on the local stack (PostgreSQL, gateway, Deno) whose gateway listens on --port:
//
//   olva-sample-metadata [--port N] [--size small|full] [--through-function]   (default port 8299)

#include "support/fake/catalog_generator.h"
#include "support/fake/fake_metadata_service.h"
#include "support/fake/fake_tmdb.h"
#include "sync_stack/sync_stack.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

std::atomic_bool stopRequested = false;

void requestStop(int)
{
    stopRequested = true;
}

int serveThroughFunction(QCoreApplication& app, FakeMetadataCatalog catalog, quint16 port)
{
    // the stack's PostgreSQL and Deno go with it only when it ends normally
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    try {
        FakeTmdb tmdb(std::move(catalog));
        SyncStackOptions options;
        options.gateway.port = port;
        options.tmdbBaseUrl = tmdb.baseUrl();
        options.tmdbKey = QString::fromUtf8(tmdb.key());
        SyncStack stack(options);
        const QString url = stack.baseUrl() + QStringLiteral("/functions/v1/metadata");
        std::printf("OLVA sample metadata service is running at %s\n"
                    "(the backend's metadata function in front of a fake TMDB; build OLVA with "
                    "-DOLVA_METADATA_URL=%s to use it)\n",
                    qPrintable(url), qPrintable(url));
        std::fflush(stdout);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &app, [&app] {
            if (stopRequested)
                app.quit();
        });
        watch.start(100);
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "olva-sample-metadata: %s\n", error.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype portAt = arguments.indexOf(QStringLiteral("--port"));
    const quint16 port = portAt > 0 && portAt + 1 < arguments.size() ? arguments[portAt + 1].toUShort() : 8299;
    const bool small = arguments.contains(QStringLiteral("small"));

    // the sample provider's catalog sizes, so that every title is known
    const CatalogSize size = small ? CatalogSize{} : CatalogSize::sample();
    FakeMetadataCatalog catalog = FakeMetadataCatalog::matching(CatalogGenerator(size, 7));
    if (arguments.contains(QStringLiteral("--through-function")))
        return serveThroughFunction(app, std::move(catalog), port);
    FakeMetadataService service(std::move(catalog), QHostAddress::LocalHost, port);
    if (service.server().port() == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("OLVA sample metadata service is running at %s\n"
                "(build OLVA with -DOLVA_METADATA_URL=%s to use it)\n",
                qPrintable(service.baseUrl()), qPrintable(service.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
