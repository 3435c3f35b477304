// olva-bench import-m3u FILE: the whole import of an M3U file into a fresh database, as adding an
// M3U file playlist does it.

#include "bench_commands.h"
#include "import_bench.h"

#include <QFileInfo>
#include <cstdio>

namespace {

int runImportM3u(const QStringList& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: olva-bench import-m3u FILE\n");
        return 2;
    }
    const std::optional<QString> text = readTextFile(args[0]);
    if (!text)
        return 1;
    ImportBenchEnv env;
    const PlaylistInput input = m3uFileInput(*text);
    QJsonObject result = timedAdd(env, input);
    result.insert(QStringLiteral("bench"), QStringLiteral("import-m3u"));
    result.insert(QStringLiteral("bytes"), QFileInfo(args[0]).size());
    printResult(result);
    return result.contains(QStringLiteral("error")) ? 1 : 0;
}

} // namespace

const BenchCommand importM3uCommand("import-m3u", "FILE", runImportM3u);
