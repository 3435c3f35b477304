// The XMLTV parser read as decoded text and as bytes, each in random pieces, plain and through the
// gzip reader: every reading of one document must keep the same programmes or fail the same way.

#include "fuzz_input.h"

#include "data/guide/gzip.h"
#include "data/guide/xmltv_failures.h"
#include "data/guide/xmltv_parser.h"
#include "data/guide/xmltv_programmes.h"
#include "data/providers/provider_errors.h"

#include <QStringDecoder>
#include <string>
#include <zlib.h>

namespace {

// The guide generator writes its seeds around this moment.
constexpr qint64 nowMs = 1700000000000;

struct Outcome {
    std::string failure; // the kind of failure, empty when the document was read
    std::string programmes;
    bool operator==(const Outcome&) const = default;
};

template <class Feed>
Outcome read(Feed feed)
{
    try {
        XmlTvParser parser(QStringLiteral("p"), nowMs);
        feed(parser);
        const ProgrammeList list = parser.finish();
        if (list.size() > XmlTvParser::maxProgrammes)
            disagree("more programmes than the limit");
        std::string out;
        for (size_t i = 0; i < list.size(); ++i) {
            out.append(list.channelId(i)).append("|").append(std::to_string(list.startsAt(i))).append("|");
            out.append(std::to_string(list.endsAt(i))).append("|").append(list.title(i)).append("|");
            out.append(list.description(i)).append("\n");
        }
        return {{}, out};
    } catch (const GuideFormatError&) {
        return {"format", {}};
    } catch (const ProviderException&) {
        return {"provider", {}};
    } catch (const GzipError&) {
        return {"gzip", {}};
    }
}

QByteArray gzipped(const QByteArray& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The document with one programme more than the limit before its end: the shortest programme
// inside the kept window, so the run stays well under the time limit.
QByteArray pastTheProgrammeLimit(const QByteArray& document)
{
    const QByteArray programme = R"(<programme start="20231114221320 +0000" stop="20231114231320 +0000" channel="c"><title>t</title></programme>)";
    qsizetype at = document.lastIndexOf("</tv>");
    if (at < 0)
        at = document.size();
    QByteArray out = document.first(at);
    out.reserve(document.size() + programme.size() * qsizetype(XmlTvParser::maxProgrammes + 1));
    for (size_t i = 0; i <= XmlTvParser::maxProgrammes; ++i)
        out += programme;
    return out + document.sliced(at);
}

Outcome readBytes(const QByteArray& bytes, uint8_t cuts)
{
    return read([&](XmlTvParser& parser) {
        feedBytesInPieces(bytes, cuts, [&](QByteArrayView piece) { parser.writeUtf8(piece); });
    });
}

Outcome readGzip(const QByteArray& bytes, uint8_t cuts)
{
    return read([&](XmlTvParser& parser) {
        GunzipIfNeeded gunzip([&](QByteArrayView piece) { parser.writeUtf8(piece); });
        feedBytesInPieces(bytes, cuts, [&](QByteArrayView piece) { gunzip.write(piece); });
        gunzip.finish();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t cuts = input.byte();
    const uint8_t mode = input.byte();
    QByteArray document = input.rest();
    if (mode == 0xFF)
        document = pastTheProgrammeLimit(document);

    switch (mode % 4) {
    case 0: { // decoded text against bytes, when the bytes are valid UTF-8
        const Outcome bytes = readBytes(document, cuts);
        QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = strict(document);
        if (strict.hasError())
            break;
        const Outcome asText = read([&](XmlTvParser& parser) {
            feedTextInPieces(text, cuts / 3, [&](QStringView piece) { parser.write(piece); });
        });
        if (!(asText == bytes))
            disagree("text and bytes", QString::fromStdString(asText.failure + "\n" + asText.programmes + "----\n"
                                                              + bytes.failure + "\n" + bytes.programmes));
        break;
    }
    case 1: { // whole against pieces
        const Outcome whole = read([&](XmlTvParser& parser) { parser.writeUtf8(document); });
        const Outcome pieces = readBytes(document, cuts);
        if (whole.failure.empty() != pieces.failure.empty() || whole.programmes != pieces.programmes)
            disagree("whole bytes and pieces");
        break;
    }
    case 2: { // compressed: the same document as plain bytes
        const Outcome plain = readBytes(document, cuts);
        const Outcome compressed = readGzip(gzipped(document), cuts);
        if (!(plain == compressed))
            disagree("gzip and plain", QString::fromStdString(plain.failure + " / " + compressed.failure));
        break;
    }
    default: // the bytes as sent, gzip or not
        readGzip(document, cuts);
        break;
    }
    return 0;
}
