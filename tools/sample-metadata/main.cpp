// olva-sample-metadata: the fake metadata service as a program, next to olva-sample-provider.
// Knows every movie and series of the sample provider's catalog (same size, same names), with a
// cast of a dozen people and related titles, so the detail and person pages have something to show.
//
//   olva-sample-metadata [--port N] [--size small|full]     (default port 8299)

#include "support/fake/catalog_generator.h"
#include "support/fake/fake_metadata_service.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype portAt = arguments.indexOf(QStringLiteral("--port"));
    const quint16 port = portAt > 0 && portAt + 1 < arguments.size() ? arguments[portAt + 1].toUShort() : 8299;
    const bool small = arguments.contains(QStringLiteral("small"));

    // the sample provider's catalog sizes, so that every title is known
    const CatalogSize size = small ? CatalogSize{} : CatalogSize::sample();
    FakeMetadataService service(FakeMetadataCatalog::matching(CatalogGenerator(size, 7)), QHostAddress::LocalHost, port);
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
