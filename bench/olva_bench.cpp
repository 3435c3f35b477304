// olva-bench COMMAND ARGS…: small end-to-end benchmarks that print one JSON line each.

#include "bench_commands.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == u"m3u")
        return runM3uBench(args);
    if (command == u"generate-m3u")
        return runGenerateM3u(args);
    std::fprintf(stderr, "usage: olva-bench m3u FILE | generate-m3u ENTRIES FILE\n");
    return 2;
}
