/*
 * Writes a synthetic XMLTV guide to a device: an XML header, one channel element per channel, then
 * each channel's programmes back to back from two days before the anchor. Names, titles and
 * descriptions are picked from a fixed word list, some of it non-Latin, by a linear congruential
 * sequence with a fixed start, so the same shape and anchor give the same bytes. Text collects in
 * a string that goes to the device once it passes 1 MiB and at the end. The result holds the bytes
 * the device accepted and the programme count.
 */
#include "xmltv_guide_generator.h"

#include <QDateTime>
#include <QIODevice>
#include <array>
#include <cstdio>
#include <string>

namespace {
constexpr std::array words{"news",    "evening", "live",    "world",  "match",    "weather", "Fußball",  "café",
                           "journal", "история", "δελτίο",  "noche",  "magazine", "report",  "stories", "culture",
                           "science", "nature",  "cinema",  "series", "finale",   "kids",    "music",   "talk",
                           "über",    "señal",   "politics", "sport", "travel",   "kitchen", "history", "drama"};

// A fixed linear congruential sequence, so every run writes the same guide.
struct Sequence {
    // Every Sequence starts from this state, which is what makes the output repeat from run to
    // run.
    quint64 state = 0x2545F4914F6CDD1Dull;
    quint32 next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits are kept because the low bits of a power-of-two modulus sequence repeat
        // with short periods.
        return quint32(state >> 33);
    }
    const char* word() { return words[next() % words.size()]; }
};

std::string stamp(qint64 ms, int offsetHours)
{
    // The instant is shifted by the offset and then printed as UTC, so the digits show the local
    // wall clock; 12:00 UTC with offset 1 prints "…130000 +0100".
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms + offsetHours * 3600000ll, Qt::UTC);
    char text[32];
    std::snprintf(text, sizeof text, "%s %c%02d00", local.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1().constData(),
                  offsetHours < 0 ? '-' : '+', offsetHours < 0 ? -offsetHours : offsetHours);
    return text;
}
}

XmlTvGuideWritten writeXmlTvGuide(QIODevice& out, const XmlTvGuideShape& shape, qint64 anchorMs)
{
    Sequence random;
    std::string buffer;
    qint64 written = 0;
    const auto flush = [&](bool force) {
        // Writes once the buffer reaches 1 << 20 bytes, or at the end when anything is left;
        // written adds up what the device reports.
        if (buffer.size() >= (1 << 20) || (force && !buffer.empty())) {
            written += out.write(buffer.data(), qint64(buffer.size()));
            buffer.clear();
        }
    };
    buffer += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
              "<tv generator-info-name=\"olva-bench\">\n";
    char line[256];
    for (int c = 0; c < shape.channels; ++c) {
        std::snprintf(line, sizeof line,
                      "  <channel id=\"channel-%04d.example\">\n    <display-name>%s %s %d</display-name>\n"
                      "    <icon src=\"http://img.example/logos/%04d.png\"/>\n  </channel>\n",
                      c, random.word(), random.word(), c, c);
        buffer += line;
    }
    const qint64 hour = 3600000;
    // Floors the anchor to the hour, then steps back 48 hours: an anchor of 10:37 starts the guide
    // at 10:00 two days earlier.
    const qint64 start = anchorMs / hour * hour - 48 * hour;
    const qint64 length = qint64(shape.programmeMinutes) * 60000;
    // With the defaults, 7 days × 24 hours ÷ 90 minutes gives 112 programmes per channel; a last
    // partial slot is dropped by the integer division.
    const qint64 perChannel = qint64(shape.days) * 24 * hour / length;
    for (int c = 0; c < shape.channels; ++c) {
        // Channels 0, 3, 6, … carry +0100 and the rest +0000, so a reader meets both offsets.
        const int offset = c % 3 == 0 ? 1 : 0;
        for (qint64 p = 0; p < perChannel; ++p) {
            const qint64 begin = start + p * length;
            buffer += "  <programme start=\"" + stamp(begin, offset) + "\" stop=\"" + stamp(begin + length, offset) +
                      "\" channel=\"";
            std::snprintf(line, sizeof line, "channel-%04d.example\">\n    <title lang=\"en\">", c);
            buffer += line;
            buffer += random.word();
            buffer += ' ';
            buffer += random.word();
            buffer += "</title>\n";
            // Every fourth programme gets a second title, every fifth description an escaped
            // ampersand, and every third a category.
            if (p % 4 == 0) {
                buffer += "    <title lang=\"de\">";
                buffer += random.word();
                buffer += "</title>\n";
            }
            buffer += "    <desc lang=\"en\">";
            for (int w = 0; w < shape.descriptionWords; ++w) {
                if (w)
                    buffer += ' ';
                buffer += random.word();
            }
            buffer += p % 5 == 0 ? " &amp; more.</desc>\n" : ".</desc>\n";
            if (p % 3 == 0)
                buffer += "    <category lang=\"en\">Entertainment</category>\n";
            buffer += "  </programme>\n";
            // Flushing only here keeps every write ending on a programme boundary.
            flush(false);
        }
    }
    buffer += "</tv>\n";
    flush(true);
    // The programme count is perChannel for every channel, as the loops above produce.
    return {written, perChannel * shape.channels};
}
