/*
 * Checks XmlTvParser, which reads an XMLTV document in pieces, as text or UTF-8 bytes, and returns
 * the programmes of one playlist that fall in a window around a given time. parse feeds a whole
 * document in one write and calls finish to end the read and collect the result. The tests cover
 * the time window, programmes dropped for missing or invalid parts, and how title and description
 * text is gathered, trimmed and cut. They also check that any split point gives the same result,
 * and cover malformed bytes, refused documents, and the limits on size and programme count.
 * Failures are read back as message texts through failureOf.
 */
#include "data/storage/rows.h"
#include "data/guide/xmltv_parser.h"
#include "data/guide/xmltv_programmes.h"
#include "guide_documents.h"

#include <gtest/gtest.h>

namespace {
std::vector<Programme> parse(const QString& document)
{
    // The parser is bound to playlist p1 and to guideNow as the reading time for the window.
    XmlTvParser parser(QStringLiteral("p1"), guideNow);
    parser.write(document);
    return parser.finish().toVector();
}

QString parseFailure(const QString& document)
{
    return failureOf([&] { parse(document); });
}

struct WindowCase {
    const char* name;
    qint64 start; // relative to now
    qint64 stop;
    bool kept;
};

// A programme is kept when it stops after now minus 24 hours, starts before now plus 48 hours, and
// lasts longer than zero. Ending exactly 24 hours ago drops it and ending one second later keeps
// it; starting exactly 48 hours ahead drops it.
const WindowCase windowCases[] = {
    {"ended 25 hours ago", -26 * hourMs, -25 * hourMs, false},
    {"ends exactly 24 hours ago", -25 * hourMs, -24 * hourMs, false},
    {"ends just after the window opens", -25 * hourMs, -24 * hourMs + 1000, true},
    {"started 30 hours ago, ends in one hour", -30 * hourMs, hourMs, true},
    {"running now", -hourMs, hourMs, true},
    {"starts just before the window closes", 48 * hourMs - 1000, 49 * hourMs, true},
    {"starts exactly 48 hours ahead", 48 * hourMs, 49 * hourMs, false},
    {"starts in 49 hours", 49 * hourMs, 50 * hourMs, false},
    {"starts and stops at once", hourMs, hourMs, false},
    {"stops before it starts", 2 * hourMs, hourMs, false},
};

TEST(XmlTvParser, KeepsTheWindowAroundNow)
{
    for (const auto& c : windowCases) {
        SCOPED_TRACE(c.name);
        const auto programmes =
            parse(tvDocument(programmeAt("ch", guideNow + c.start, guideNow + c.stop, "Show", "About")));
        ASSERT_EQ(programmes.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            // A kept programme carries the playlist id and its exact times and texts.
            EXPECT_EQ(programmes[0], (Programme{"p1", "ch", guideNow + c.start, guideNow + c.stop, "Show", "About"}));
        }
    }
}

struct DropCase {
    const char* name;
    QString element;
};

TEST(XmlTvParser, DropsProgrammesMissingWhatTheyNeed)
{
    const QString start = xmltvStamp(guideNow), stop = xmltvStamp(guideNow + hourMs);
    const QString title = "<title>Show</title>";
    // Each element is skipped quietly: parse must return no programmes and report no failure.
    const DropCase cases[] = {
        {"no channel", "<programme start=\"" + start + "\" stop=\"" + stop + "\">" + title + "</programme>"},
        {"blank channel", programmeElement("  ", start, stop, title)},
        {"no title", programmeElement("ch", start, stop, "<desc>About</desc>")},
        {"blank title", programmeElement("ch", start, stop, "<title> \n </title>")},
        {"no start", programmeElement("ch", {}, stop, title)},
        {"no stop", programmeElement("ch", start, {}, title)},
        {"start on 30 February", programmeElement("ch", "20240230120000", stop, title)},
        {"offset of +1900", programmeElement("ch", "20240315120000 +1900", stop, title)},
        {"self-closing programme", "<programme channel=\"ch\" start=\"" + start + "\" stop=\"" + stop + "\"/>"},
        {"title outside a programme", "<title>Show</title>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(parse(tvDocument(c.element)).empty());
    }
}

struct TextCase {
    const char* name;
    QString body;
    QString title;
    QString description;
};

TEST(XmlTvParser, CapturesTitleAndDescription)
{
    const QString longTitle(1000, QLatin1Char('t'));
    const QString longDescription(5000, QLatin1Char('d'));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Limits count UTF-16 units: 299 x plus an emoji of two units would make 301, so the emoji is
    // dropped whole, while 298 x plus the emoji fills exactly 300 and the trailing y is cut.
    // Trimming also removes spaces such as U+00A0 and U+3000, and among repeated title or desc
    // elements the first non-blank one is used.
    const TextCase cases[] = {
        {"plain", "<title>Show</title><desc>About</desc>", "Show", "About"},
        {"trimmed", "<title>\n  Show \t</title><desc>\u00A0About\u3000</desc>", "Show", "About"},
        {"title cut to 300", "<title>" + longTitle + "</title>", longTitle.left(300), ""},
        {"description cut to 4000", "<title>S</title><desc>" + longDescription + "</desc>", "S",
         longDescription.left(4000)},
        {"a character that does not fit is dropped whole", "<title>" + QString(299, 'x') + emoji + "</title>",
         QString(299, 'x'), ""},
        {"a character that fits is kept", "<title>" + QString(298, 'x') + emoji + "y</title>",
         QString(298, 'x') + emoji, ""},
        {"first non-empty title wins", "<title></title><title>Second</title><title>Third</title>", "Second", ""},
        {"first of two titles wins", "<title lang=\"en\">First</title><title lang=\"de\">Zweite</title>", "First", ""},
        {"blank title does not win", "<title>  </title><title>Second</title>", "Second", ""},
        {"first non-empty description wins", "<title>S</title><desc/><desc>One</desc><desc>Two</desc>", "S", "One"},
        {"nested elements are collected", "<title>Big <b>Live</b> Show</title>", "Big Live Show", ""},
        {"CDATA", "<title><![CDATA[Tom & Jerry <live>]]></title><desc>a<![CDATA[ & ]]>b</desc>", "Tom & Jerry <live>",
         "a & b"},
        {"entities", "<title>Tom &amp; Jerry &#x263A; &lt;3</title>", QString::fromUtf8("Tom & Jerry \u263A <3"), ""},
        {"other elements are ignored", "<category>News</category><title>Show</title><episode-num>1</episode-num>",
         "Show", ""},
        {"non-ASCII text", QString::fromUtf8("<title>Fußball история δελτίο</title>"),
         QString::fromUtf8("Fußball история δελτίο"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto programmes = parse(tvDocument(
            programmeElement("ch", xmltvStamp(guideNow), xmltvStamp(guideNow + hourMs), c.body)));
        // Every body holds a usable title, so each case must yield exactly one programme.
        ASSERT_EQ(programmes.size(), 1u);
        EXPECT_EQ(programmes[0].title, c.title);
        EXPECT_EQ(programmes[0].description, c.description);
    }
}

TEST(XmlTvParser, CutsLongChannelIdsAndKeepsDocumentOrder)
{
    const QString longChannel(600, QLatin1Char('c'));
    // The channel element is not a programme and is ignored; programmes come back in document
    // order, not sorted by channel or time, and the 600-character channel id is cut to 512.
    const auto programmes = parse(tvDocument(
        "<channel id=\"b\"><display-name>B</display-name></channel>" +
        programmeAt("b", guideNow + hourMs, guideNow + 2 * hourMs, "Later") +
        programmeAt("a", guideNow, guideNow + hourMs, "Earlier") +
        programmeAt(longChannel, guideNow, guideNow + hourMs, "Long") +
        programmeAt("b", guideNow, guideNow + hourMs, "Again")));
    ASSERT_EQ(programmes.size(), 4u);
    EXPECT_EQ(programmes[0].title, "Later");
    EXPECT_EQ(programmes[1].channelId, "a");
    EXPECT_EQ(programmes[2].channelId, longChannel.left(512));
    EXPECT_EQ(programmes[3].channelId, "b");
    EXPECT_EQ(programmes[3].playlistId, "p1");
}

QString splitDocument()
{
    // Mixes multi-byte UTF-8 in the channel id, a surrogate pair, CDATA and an entity in one
    // title, so that splits land inside each kind of sequence.
    return tvDocument(programmeAt("ch.één", guideNow, guideNow + hourMs,
                                  QString::fromUtf8("Caf\u00E9 \xF0\x9F\x98\x80 <![CDATA[<b>&]]> &amp; m\u00E1s"),
                                  QString::fromUtf8("\u0438\u0441\u0442\u043E\u0440\u0438\u044F")) +
                      programmeAt("ch2", guideNow - hourMs, guideNow, "Second"));
}

TEST(XmlTvParser, TextSplitAtEveryPositionReadsTheSame)
{
    const QString document = splitDocument();
    const auto whole = parse(document);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].title, QString::fromUtf8("Caf\u00E9 \xF0\x9F\x98\x80 <b>& & m\u00E1s"));
    // Splitting the same text in two at every position, both ends included, must not change the
    // result.
    for (qsizetype at = 0; at <= document.size(); ++at) {
        SCOPED_TRACE(at);
        XmlTvParser parser(QStringLiteral("p1"), guideNow);
        parser.write(QStringView(document).left(at));
        parser.write(QStringView(document).mid(at));
        ASSERT_EQ(parser.finish().toVector(), whole);
    }
}

TEST(XmlTvParser, BytesSplitAtEveryPositionReadTheSame)
{
    const QByteArray document = splitDocument().toUtf8();
    const auto whole = parse(splitDocument());
    // Byte splits also fall inside multi-byte UTF-8 sequences, so an incomplete sequence at the
    // end of one write has to be joined with the next.
    for (qsizetype at = 0; at <= document.size(); ++at) {
        SCOPED_TRACE(at);
        XmlTvParser parser(QStringLiteral("p1"), guideNow);
        parser.writeUtf8(QByteArrayView(document).first(at));
        parser.writeUtf8(QByteArrayView(document).sliced(at));
        ASSERT_EQ(parser.finish().toVector(), whole);
    }
}

TEST(XmlTvParser, MalformedBytesReadAsReplacementCharacters)
{
    const QByteArray start = xmltvStamp(guideNow).toUtf8(), stop = xmltvStamp(guideNow + hourMs).toUtf8();
    // The title holds malformed UTF-8; the expected text is Qt's own UTF-8 decoding of the same
    // bytes, so invalid sequences must become the same replacement characters whatever the split.
    const QByteArray document = "<tv><programme channel=\"ch\" start=\"" + start + "\" stop=\"" + stop +
                                "\"><title>a\xFF" "b\xC3(\xED\xA0\x80z\xE2\x82</title></programme></tv>";
    for (qsizetype at = 0; at <= document.size(); ++at) {
        SCOPED_TRACE(at);
        XmlTvParser parser(QStringLiteral("p1"), guideNow);
        parser.writeUtf8(QByteArrayView(document).first(at));
        parser.writeUtf8(QByteArrayView(document).sliced(at));
        const auto programmes = parser.finish().toVector();
        ASSERT_EQ(programmes.size(), 1u);
        EXPECT_EQ(programmes[0].title, QString::fromUtf8(document.mid(document.indexOf("<title>") + 7,
                                                                       document.indexOf("</title>") -
                                                                           document.indexOf("<title>") - 7)));
    }
}

struct FailureCase {
    const char* name;
    QString document;
    QString failure; // empty: any failure of the XML parser
};

TEST(XmlTvParser, RefusesBadDocuments)
{
    const QString programme = programmeAt("ch", guideNow, guideNow + hourMs, "Show");
    // Nested entity definitions that would repeat the title text many times over; the document
    // must be refused with the unsupported-feature message, the same as an empty internal subset.
    const QString bomb = "<?xml version=\"1.0\"?><!DOCTYPE tv [<!ENTITY a \"aaaaaaaaaa\">"
                         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                         "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                         "]><tv><programme><title>&g;&g;&g;&g;</title></programme></tv>";
    // A document cut off inside or after a programme is reported as incomplete, while one with no
    // element at all, even after a declaration and whitespace, is reported as empty.
    const FailureCase cases[] = {
        {"entity-expansion bomb", bomb, "The guide uses a document feature that is not supported."},
        {"empty internal subset", "<!DOCTYPE tv []><tv/>", "The guide uses a document feature that is not supported."},
        {"wrong root element", "<guide>" + programme + "</guide>", "Unsupported guide"},
        {"programme as root", programme, "Unsupported guide"},
        {"nothing at all", "", "Empty guide document"},
        {"only a declaration", "<?xml version=\"1.0\"?>\n  ", "Empty guide document"},
        {"cut off inside a programme", "<tv>" + programme.left(programme.size() - 20),
         "The provider guide is incomplete."},
        {"cut off between programmes", "<tv>" + programme, "The provider guide is incomplete."},
        {"mismatched tags", "<tv><programme></tv>", ""},
        {"undefined entity", "<tv><programme><title>&nbsp;</title></programme></tv>", ""},
        {"text after the guide", "<tv></tv><tv></tv>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString failure = parseFailure(c.document);
        if (c.failure.isEmpty())
            EXPECT_FALSE(failure.isEmpty());
        else
            EXPECT_EQ(failure, c.failure);
    }
}

TEST(XmlTvParser, IgnoresADoctypeWithoutInternalSubset)
{
    // A DOCTYPE that only names an external DTD is accepted, and the DTD is not needed to read
    // programmes.
    const auto programmes = parse("<?xml version=\"1.0\"?><!DOCTYPE tv SYSTEM \"xmltv.dtd\">" +
                                  QStringLiteral("<tv>") + programmeAt("ch", guideNow, guideNow + hourMs, "Show") +
                                  "</tv>");
    EXPECT_EQ(programmes.size(), 1u);
}

TEST(XmlTvParser, AFailureStaysWithTheParser)
{
    XmlTvParser parser(QStringLiteral("p1"), guideNow);
    // Once a write fails, the later write and finish report the same failure instead of going on.
    EXPECT_EQ(failureOf([&] { parser.write(QStringLiteral("<guide>")); }), "Unsupported guide");
    EXPECT_EQ(failureOf([&] { parser.write(QStringLiteral("</guide>")); }), "Unsupported guide");
    EXPECT_EQ(failureOf([&] { parser.finish(); }), "Unsupported guide");
}

TEST(XmlTvParser, StopsAtTheCharacterLimit)
{
    const QString open = QStringLiteral("<tv>"), close = QStringLiteral("</tv>");
    // filler makes open, filler and close together exactly maxCharacters long.
    const qsizetype filler = XmlTvParser::maxCharacters - open.size() - close.size();
    {
        XmlTvParser parser(QStringLiteral("p1"), guideNow);
        parser.write(open);
        // Spaces take one byte each in UTF-8, so the byte path also reaches exactly the limit, and
        // that total is accepted.
        parser.writeUtf8(QByteArray(filler, ' '));
        parser.write(close);
        EXPECT_TRUE(parser.finish().empty());
    }
    XmlTvParser parser(QStringLiteral("p1"), guideNow);
    parser.write(open);
    parser.write(QString(filler, QLatin1Char(' ')));
    // One character more than the limit is refused with the size message.
    EXPECT_EQ(failureOf([&] { parser.write(close + ' '); }), "Guide exceeds the cache import size limit");
}

TEST(XmlTvParser, StopsAtTheProgrammeLimit)
{
    const QString stamp = xmltvStamp(guideNow), stop = xmltvStamp(guideNow + hourMs);
    // Exactly maxProgrammes programmes are all kept; one more makes the whole parse fail rather
    // than drop the extra one.
    for (const size_t count : {XmlTvParser::maxProgrammes, XmlTvParser::maxProgrammes + 1}) {
        size_t kept = 0;
        const QString failure = failureOf([&] {
            XmlTvParser parser(QStringLiteral("p1"), guideNow);
            parser.write(QStringLiteral("<tv>"));
            for (size_t i = 0; i < count; ++i)
                parser.write(programmeElement("ch" + QString::number(i), stamp, stop, "<title>T</title>"));
            parser.write(QStringLiteral("</tv>"));
            kept = parser.finish().size();
        });
        if (count == XmlTvParser::maxProgrammes)
            EXPECT_EQ(kept, count);
        else
            EXPECT_EQ(failure, "Guide is too large");
    }
}
}

namespace {
TEST(XmlTvParser, ReadsTextAsDecodedWhateverTheDeclarationSays)
{
    // The text is already decoded, so the encoding named in the declaration, even UTF-16, must not
    // change how it is read.
    for (const char* encoding : {"ISO-8859-1", "UTF-16", "windows-1252"}) {
        SCOPED_TRACE(encoding);
        const auto programmes =
            parse(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding)) +
                  QStringLiteral("<tv>") + programmeAt("ch", guideNow, guideNow + hourMs, QStringLiteral("Café")) +
                  QStringLiteral("</tv>"));
        ASSERT_EQ(programmes.size(), 1u);
        EXPECT_EQ(programmes[0].title, QStringLiteral("Café"));
    }
    // a byte order mark before the document is no content
    const QString document = tvDocument(programmeAt("ch", guideNow, guideNow + hourMs, QStringLiteral("Show")));
    EXPECT_EQ(parse(QChar(0xFEFF) + document).size(), 1u);
    XmlTvParser parser(QStringLiteral("p1"), guideNow);
    // The UTF-8 byte form of the same byte order mark is skipped by writeUtf8.
    parser.writeUtf8("\xEF\xBB\xBF" + document.toUtf8());
    EXPECT_EQ(parser.finish().size(), 1u);
}
}
