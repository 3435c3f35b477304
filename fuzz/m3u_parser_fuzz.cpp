// The M3U parser fed a playlist in random pieces: it must read the same entries and guide URLs as
// from the whole text, and stay within its entry and guide URL limits.

#include "fuzz_input.h"

#include "data/m3u/m3u_parser.h"

namespace {

QString describe(const M3uList& list)
{
    QString out;
    for (const auto& entry : list.entries)
        out += entry.name + u'|' + entry.url + u'|' + entry.group + u'|' + QString::number(int(entry.kind)) + u'|'
               + entry.series.value_or(QString()) + u'|' + QString::number(entry.season) + u'|'
               + QString::number(entry.episode) + u'\n';
    return out + list.guideUrls.join(u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t cuts = input.byte();
    const uint8_t mode = input.byte();
    QString text = QString::fromUtf8(input.rest());
    // Now and then the text is repeated past the line limit. (The entry limit takes 200 001 entries,
    // seconds under the sanitizers: m3u_tests holds it.)
    if (mode == 0xFF && !text.isEmpty())
        text = repeated(text, int(M3uParser::lineLimit / text.size() + 2));

    const M3uList whole = parseM3u(text);
    M3uParser parser;
    feedTextInPieces(text, cuts, [&](QStringView piece) { parser.push(piece); });
    const M3uList pieces = parser.finish();

    if (whole.entries.size() > size_t(M3uParser::entryLimit))
        disagree("more entries than the limit");
    if (whole.guideUrls.size() > M3uParser::guideUrlLimit)
        disagree("more guide URLs than the limit");
    if (whole.entries != pieces.entries || whole.guideUrls != pieces.guideUrls)
        disagree("whole text and pieces", describe(whole) + QStringLiteral("\n----\n") + describe(pieces));
    return 0;
}
