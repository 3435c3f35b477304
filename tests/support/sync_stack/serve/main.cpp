// olva-sync-stack: the local sync backend as a program, for `make demo` and trying things by hand.
// Prints one JSON line (base URL, publishable key, mailbox address) and serves until interrupted.
//
//   olva-sync-stack [--port N] [--publishable-key KEY]   (defaults: any free port, a random key)

#include "sync_stack/sync_stack.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
std::atomic_bool stopRequested = false;

void requestStop(int)
{
    stopRequested = true;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    try {
        SyncStackOptions options;
        options.gateway.codeIntervalSeconds = 0;
        const QStringList arguments = app.arguments();
        const qsizetype portAt = arguments.indexOf(QStringLiteral("--port"));
        if (portAt > 0 && portAt + 1 < arguments.size())
            options.gateway.port = arguments[portAt + 1].toUShort();
        const qsizetype keyAt = arguments.indexOf(QStringLiteral("--publishable-key"));
        if (keyAt > 0 && keyAt + 1 < arguments.size())
            options.gateway.publishableKey = arguments[keyAt + 1].toLatin1();
        SyncStack stack(options);
        const QJsonObject started{{"url", stack.baseUrl()},
                                  {"publishable_key", QString::fromUtf8(stack.publishableKey())},
                                  {"mailbox", stack.baseUrl() + "/mailbox/v1/messages?email="}};
        std::printf("%s\n", QJsonDocument(started).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &app, [&] {
            if (stopRequested)
                app.quit();
        });
        watch.start(100);
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "olva-sync-stack: %s\n", error.what());
        return 1;
    }
}
