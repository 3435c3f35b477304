// olva-bench generate-xmltv OUT [--channels N] [--days D] [--gzip]: writes a synthetic guide.

#include "bench_commands.h"
#include "xmltv_guide_generator.h"

#include "core/clock.h"

#include <QBuffer>
#include <QFile>
#include <QJsonObject>
#include <cstdio>
#include <zlib.h>

namespace {
int generate(const QStringList& arguments)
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
        else
            out = argument;
    }
    if (out.isEmpty() || shape.channels <= 0 || shape.days <= 0) {
        std::fprintf(stderr, "usage: olva-bench generate-xmltv OUT [--channels N] [--days D] [--gzip]\n");
        return 2;
    }
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    const qint64 bytes = writeXmlTvGuide(plain, shape, nowMs());
    QFile file(out);
    if (gzip) {
        gzFile packed = gzopen(out.toLocal8Bit().constData(), "wb6");
        if (!packed || gzwrite(packed, plain.data().constData(), unsigned(plain.data().size())) <= 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            return 1;
        }
        gzclose(packed);
    } else if (!file.open(QIODevice::WriteOnly) || file.write(plain.data()) != bytes) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    printResult({{"generated", out},
                 {"channels", shape.channels},
                 {"days", shape.days},
                 {"xmlBytes", bytes},
                 {"fileBytes", QFile(out).size()}});
    return 0;
}

const BenchCommand command("generate-xmltv", "OUT [--channels N] [--days D] [--gzip]", generate);
}
