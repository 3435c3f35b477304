// olva-bench import-m3u FILE | --url URL: the whole import of an M3U playlist into a fresh database,
// as adding an M3U file or link playlist does it. A link is asked as the app asks it, spacing waits
// included (counted in "gate_wait_seconds").

#include "bench_commands.h"
#include "import_bench.h"

namespace {

BenchResult runImportM3u(const QStringList& args)
{
    const ImportSource source = m3uSource(args);
    ImportBenchEnv env(source.pacing());
    return timedAdd(env, source);
}

} // namespace

const BenchCommand importM3uCommand("import-m3u", "FILE | --url URL", runImportM3u);
