// olva-bench generate-xmltv OUT [--channels N] [--days D] [--gzip]: writes a synthetic guide. The items
// are the programmes, the bytes those of the file written.

#include "bench_commands.h"
#include "xmltv_guide_generator.h"

#include "core/clock.h"

#include <QBuffer>
#include <QFile>
#include <zlib.h>

namespace {

// With --gzip the whole document is compressed in one gzwrite at level 6 ("wb6"); otherwise it is
// written plainly. Every failure throws the same error naming the path.
void writeFile(const QString& out, const QByteArray& xml, bool gzip)
{
    // Built before any branch, so every failing step throws one identical message.
    const BenchFailure failure(QStringLiteral("cannot write %1").arg(out));
    if (gzip) {
        gzFile packed = gzopen(out.toLocal8Bit().constData(), "wb6");
        if (!packed)
            throw failure;
        const bool written = gzwrite(packed, xml.constData(), unsigned(xml.size())) > 0;
        // gzclose runs even after a failed write so the handle is released; its result matters
        // too, since it flushes the last compressed data.
        if (gzclose(packed) != Z_OK || !written)
            throw failure;
        return;
    }
    QFile file(out);
    // A short write or a failed flush both count as failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.flush())
        throw failure;
}

BenchResult generate(const QStringList& arguments)
{
    XmlTvGuideShape shape;
    QString out;
    bool gzip = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--channels") && i + 1 < arguments.size())
            shape.channels = arguments[++i].toInt();
        else if (argument == QLatin1String("--days") && i + 1 < arguments.size())
            shape.days = arguments[++i].toInt();
        else if (argument == QLatin1String("--gzip"))
            gzip = true;
        else if (out.isEmpty() && !argument.startsWith(QLatin1String("--")))
            out = argument;
        else
            throw BenchUsageError();
    }
    // toInt gives 0 for text that is not a number, so "--days x" ends here as a usage error too.
    if (out.isEmpty() || shape.channels <= 0 || shape.days <= 0)
        throw BenchUsageError();
    const BenchMeter meter;
    // The guide is built in memory first so writeFile can hand it over in one call; the meter
    // times both generating and writing.
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    const XmlTvGuideWritten guide = writeXmlTvGuide(plain, shape, nowMs());
    writeFile(out, plain.data(), gzip);
    const BenchFigures figures = meter.stop();
    // The reported bytes are the file on disk (compressed with --gzip), while xml_bytes keeps the
    // uncompressed size the generator counted.
    return {QFile(out).size(),
            guide.programmes,
            figures,
            {{"file", out}, {"channels", shape.channels}, {"days", shape.days}, {"xml_bytes", guide.bytes}}};
}

const BenchCommand command("generate-xmltv", "OUT [--channels N] [--days D] [--gzip]", generate);

} // namespace
