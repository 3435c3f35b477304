// olva-bench xtream-json FILE LIBRARY: turns a saved get_live_streams / get_vod_streams /
// get_series body into catalog rows, as an import does after the download. Beside it, in the same
// run and on the same bytes: simdjson reading every field of every title ("simdjson_all_seconds")
// and, when node is on the PATH, JavaScript's JSON.parse of the same text
// ("node_parse_seconds"), and simdjson again with its buffers prepared as the mapping prepares its
// own ("simdjson_all_large_pages_seconds").
// Each figure is the best of a few rounds; the line's own seconds are the mapping's best round.

#include "bench_commands.h"

#include "core/models.h"
#include "data/providers/xtream_json.h"
#include "data/providers/xtream_mapping.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <simdjson.h>

namespace {
constexpr int rounds = 3;

// Every key and value of every title read (texts by their bytes, the rest by their type), with a
// fresh parser each round, as an import of one list gets: sized by simdjson itself, or sized up
// front on large pages the way the mapping prepares its parser.
double simdjsonAllSeconds(const QByteArray& body, bool largePages)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        simdjson::dom::parser parser;
        if (largePages)
            XtreamJson::prepareForLargeBody(parser, std::size_t(body.size()));
        simdjson::dom::element root;
        if (parser.parse(body.constData(), size_t(body.size()), false).get(root) != simdjson::SUCCESS)
            throw BenchFailure(QStringLiteral("simdjson cannot read the file"));
        size_t seen = 0;
        for (const auto title : root.get_array()) {
            for (const auto field : title.get_object()) {
                seen += field.key.size();
                std::string_view text;
                if (field.value.get_string().get(text) == simdjson::SUCCESS)
                    for (const char c : text)
                        seen += size_t(c);
                else
                    seen += size_t(field.value.type());
            }
        }
        if (seen == 0 && !body.isEmpty())
            throw BenchFailure(QStringLiteral("simdjson read nothing"));
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

// JSON.parse of the file's text, timed inside node after the file is read; nothing when node is absent.
std::optional<double> nodeParseSeconds(const QString& path)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return std::nullopt;
    const QString script = QStringLiteral(
        "const text = require('fs').readFileSync(process.argv[1], 'utf8'); let best = 1e9;"
        "for (let i = 0; i < %1; ++i) { const t = process.hrtime.bigint(); const v = JSON.parse(text);"
        " const s = Number(process.hrtime.bigint() - t) / 1e9; if (!v.length) process.exit(2);"
        " best = Math.min(best, s); } console.log(best);")
                               .arg(rounds);
    QProcess process;
    process.start(node, {QStringLiteral("-e"), script, path});
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double seconds = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? std::optional(seconds) : std::nullopt;
}

double ratio(double a, double b)
{
    return std::round(a / std::max(b, 1e-9) * 100) / 100;
}

BenchResult benchXtreamJson(const QStringList& arguments)
{
    if (arguments.size() != 2 || !QStringList{"LIVE", "MOVIES", "SERIES"}.contains(arguments[1]))
        throw BenchUsageError();
    QFile file(arguments[0]);
    if (!file.open(QIODevice::ReadOnly))
        throw BenchFailure(QStringLiteral("cannot open %1").arg(arguments[0]));
    const Library library = libraryFrom(arguments[1]);
    // read the way the transport collects a body: one buffer with room to spare
    QByteArray body;
    body.reserve(file.size() + simdjson::SIMDJSON_PADDING);
    body.append(file.readAll());

    std::optional<BenchFigures> best;
    qint64 rows = 0;
    for (int round = 0; round < rounds; ++round) {
        const BenchMeter meter;
        rows = qint64(XtreamMapping::titles(body, QStringLiteral("bench"), library, {}).size());
        const BenchFigures figures = meter.stop();
        if (!best || figures.seconds() < best->seconds())
            best = figures;
    }
    const double mapping = best->seconds();
    const double simdjsonAll = simdjsonAllSeconds(body, false);
    const double simdjsonLargePages = simdjsonAllSeconds(body, true);
    BenchExtras extras{{"library", arguments[1]},
                       {"simdjson_all_seconds", roundedSeconds(simdjsonAll)},
                       {"vs_simdjson_all", ratio(mapping, simdjsonAll)},
                       {"simdjson_all_large_pages_seconds", roundedSeconds(simdjsonLargePages)},
                       {"vs_simdjson_all_large_pages", ratio(mapping, simdjsonLargePages)}};
    if (const auto node = nodeParseSeconds(arguments[0]))
        extras.add(QStringLiteral("node_parse_seconds"), roundedSeconds(*node))
            .add(QStringLiteral("vs_node_parse"), ratio(mapping, *node));
    return {body.size(), rows, *best, extras};
}

const BenchCommand command("xtream-json", "FILE LIVE|MOVIES|SERIES", benchXtreamJson);

} // namespace
