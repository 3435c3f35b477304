// olva-bench import-m3u FILE: the whole import of an M3U file into a fresh database, as adding an
// M3U file playlist does it.

#include "bench_commands.h"
#include "import_bench.h"

#include <QFile>
#include <cstdio>

namespace {

int runImportM3u(const QStringList& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: olva-bench import-m3u FILE\n");
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(args[0]));
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    ImportBenchEnv env;
    const PlaylistInput input{QStringLiteral("Bench"), {}, {}, {}, false, PlaylistType::m3uFile,
                              M3uFile{QStringLiteral("bench.m3u"), text}};
    QJsonObject result = timedAdd(env, input);
    result.insert(QStringLiteral("bench"), QStringLiteral("import-m3u"));
    result.insert(QStringLiteral("bytes"), file.size());
    printResult(result);
    return result.contains(QStringLiteral("error")) ? 1 : 0;
}

} // namespace

const BenchCommand importM3uCommand("import-m3u", "FILE", runImportM3u);
