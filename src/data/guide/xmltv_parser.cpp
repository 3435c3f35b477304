/*
 * Streams an XMLTV guide through expat and keeps each programme that passes its checks in a
 * ProgrammeList. Text comes in through write (UTF-16) or writeUtf8 (bytes via the PieceReader), is
 * counted against maxCharacters in feed and handed to expat. The element callbacks track depth,
 * open a record at each programme element and capture its title and desc text. Callback exceptions
 * are parked in failure and rethrown by parse, and step makes later calls fail the same way.
 * finish comes last: it flushes held-back input, ends the document and moves the programmes out.
 */
#include "data/guide/xmltv_parser.h"

#include "data/guide/guide_rules.h"
#include "data/guide/xmltv_date.h"
#include "data/guide/xmltv_failures.h"
#include "data/guide/xmltv_programmes.h"
#include "data/guide/xmltv_utf8.h"

#include <expat.h>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace {
// Limits in UTF-16 code units: a channel id is cut to 512, a title to 300 and a description to
// 4000.
constexpr qsizetype channelLimit = 512;
constexpr qsizetype titleLimit = 300;
constexpr qsizetype descriptionLimit = 4000;
// XMLTV nests about five deep (tv, programme, credits, actor, image); expat keeps a record per open
// element, so a document of nothing but opening tags would grow memory many times its size
constexpr int depthLimit = 16;

// The first characters are compared before strcmp, so most non-matching names are rejected without
// a call.
inline bool named(const char* name, const char* expected)
{
    return name[0] == expected[0] && std::strcmp(name, expected) == 0;
}

// Cuts UTF-8 text to at most `units` UTF-16 units without splitting a character; for example, a
// 250-byte value under a limit of 300 is returned untouched without being scanned.
std::string_view prefix(std::string_view text, qsizetype units)
{
    // every UTF-16 unit takes at least one byte, so a text no longer in bytes fits as it is
    if (qsizetype(text.size()) <= units)
        return text;
    return text.substr(0, size_t(Utf8::prefixBytes(text, units)));
}
}

struct XmlTvParser::State {
    struct OpenProgramme {
        bool open = false;
        std::string channel;
        std::optional<qint64> start;
        std::optional<qint64> stop;
        std::string title;
        std::string description;
        // The first non-empty title and description are the ones kept; later ones are still read
        // but dropped.
        bool hasTitle = false;
        bool hasDescription = false;
    };
    // The text of the title or desc element being read; depth is the level of its start tag, and
    // store is false when a value of that kind is already kept.
    struct Capture {
        bool open = false;
        bool isTitle = false;
        int depth = 0;
        qsizetype limit = 0;
        qsizetype units = -1; // not counted while the text is no longer in bytes than the limit
        bool store = false;
        std::string text;
    };

    State(QString playlistId, qint64 nowMs) : now(nowMs), kept(std::move(playlistId))
    {
        // the text reaches the parser as UTF-8 whatever the document declares
        xml = XML_ParserCreate("UTF-8");
        if (!xml)
            throw std::bad_alloc();
        XML_SetUserData(xml, this);
        XML_SetElementHandler(xml, onStart, onEnd);
        XML_SetStartDoctypeDeclHandler(xml, onDoctype);
        XML_SetParamEntityParsing(xml, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~State() { XML_ParserFree(xml); }

    static void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto& s = *static_cast<State*>(user);
        s.guard([&] { s.start(name, attributes); });
    }
    static void XMLCALL onEnd(void* user, const XML_Char* name)
    {
        auto& s = *static_cast<State*>(user);
        s.guard([&] { s.close(name); });
    }
    static void XMLCALL onText(void* user, const XML_Char* text, int length)
    {
        static_cast<State*>(user)->collect(std::string_view(text, size_t(length)));
    }
    static void XMLCALL onDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int internalSubset)
    {
        auto& s = *static_cast<State*>(user);
        s.guard([&] {
            // declarations in an internal subset could expand entities without bound
            if (internalSubset)
                raiseGuideEntities();
            if (s.current.open)
                raiseGuideFormat();
        });
    }

    // Exceptions must not cross the C parser: keep the failure and stop it.
    template <class Handler>
    void guard(Handler&& handler)
    {
        if (failure)
            return;
        try {
            handler();
        } catch (...) {
            failure = std::current_exception();
            XML_StopParser(xml, XML_FALSE);
        }
    }

    void start(const char* name, const char** attributes)
    {
        ++depth;
        if (depth > depthLimit)
            throw GuideFormatError("Elements nested too deeply at line " +
                                   std::to_string(XML_GetCurrentLineNumber(xml)) + ", column " +
                                   std::to_string(XML_GetCurrentColumnNumber(xml)));
        // Only the first element, the root, is checked, so a document whose root is not tv is
        // refused at once.
        if (!anyElement) {
            anyElement = true;
            if (!named(name, "tv"))
                throw GuideFormatError("Unsupported guide");
        }
        // Programmes nested in a programme are not recognised, and inside an open capture a nested
        // title or desc opens nothing, though its text still lands in the capture.
        if (!current.open) {
            if (named(name, "programme"))
                openProgramme(attributes);
        } else if (!capture.open) {
            const bool title = named(name, "title");
            if (title || named(name, "desc"))
                openCapture(title);
        }
    }

    void openProgramme(const char** attributes)
    {
        current.open = true;
        current.channel.clear();
        current.start.reset();
        current.stop.reset();
        current.title.clear();
        current.description.clear();
        current.hasTitle = current.hasDescription = false;
        // expat passes attributes as a null-terminated array of name/value pairs; unknown names
        // are skipped, and a start or stop that XmlTv::date cannot read stays empty and is
        // rejected later.
        for (const char** attribute = attributes; attribute[0]; attribute += 2) {
            const char* value = attribute[1];
            if (named(attribute[0], "channel"))
                current.channel.assign(prefix(value, channelLimit));
            else if (named(attribute[0], "start"))
                current.start = XmlTv::date(value);
            else if (named(attribute[0], "stop"))
                current.stop = XmlTv::date(value);
        }
    }

    void openCapture(bool title)
    {
        capture.open = true;
        capture.isTitle = title;
        // The capture ends only at the end tag at this depth, so nested elements inside it cannot
        // end it early.
        capture.depth = depth;
        capture.limit = title ? titleLimit : descriptionLimit;
        capture.units = -1;
        capture.store = title ? !current.hasTitle : !current.hasDescription;
        capture.text.clear();
        // text outside a capture is never looked at
        XML_SetCharacterDataHandler(xml, onText);
    }

    void collect(std::string_view text)
    {
        // Example with the title limit of 300: pieces of 200 and 90 bytes are appended uncounted.
        // A next piece of 30 bytes makes 320, so the 290 held bytes are counted (say 280 units).
        // Only the first 20 units of the piece are kept, units reaches 300, and the handler is
        // removed, so later text of this title is never delivered.
        if (capture.units < 0) {
            if (qsizetype(capture.text.size() + text.size()) <= capture.limit) {
                capture.text.append(text);
                return;
            }
            capture.units = Utf8::utf16Length(capture.text);
        }
        const std::string_view kept = prefix(text, capture.limit - capture.units);
        capture.text.append(kept);
        capture.units += Utf8::utf16Length(kept);
        if (capture.units >= capture.limit)
            XML_SetCharacterDataHandler(xml, nullptr);
    }

    void close(const char* name)
    {
        // The capture closes only at its own end tag while its programme is open; the text is
        // trimmed before it is stored or counted as present.
        if (capture.open && capture.depth == depth && current.open) {
            const std::string_view text = Utf8::trimmed(capture.text);
            if (capture.store)
                (capture.isTitle ? current.title : current.description).assign(text);
            (capture.isTitle ? current.hasTitle : current.hasDescription) |= !text.empty();
            capture.open = false;
            XML_SetCharacterDataHandler(xml, nullptr);
        }
        // A programme ends only at a programme end tag met while no capture is open; in a
        // well-formed document the deeper capture has closed by then.
        if (current.open && !capture.open && named(name, "programme")) {
            current.open = false;
            keepCurrent();
        }
        --depth;
    }

    void keepCurrent()
    {
        const auto& p = current;
        // A programme is dropped without error when its trimmed channel id or its title is empty,
        // a time is missing, it does not end after it starts, or it lies wholly outside the
        // window: it must end after now minus windowBeforeMs and start before now plus
        // windowAfterMs.
        if (Utf8::trimmed(p.channel).empty() || p.title.empty() || !p.start || !p.stop || *p.start >= *p.stop ||
            *p.stop <= now - GuideRules::windowBeforeMs || *p.start >= now + GuideRules::windowAfterMs)
            return;
        if (kept.size() >= maxProgrammes)
            throw GuideFormatError("Guide is too large");
        kept.add(p.channel, *p.start, *p.stop, p.title, p.description);
    }

    void feed(std::string_view text, qsizetype units)
    {
        // units is the UTF-16 length of the piece as it arrived, so the limit counts text alike
        // from write and writeUtf8, and a piece that passes maxCharacters is refused before expat
        // sees it.
        characters += units;
        if (characters > maxCharacters)
            throw GuideFormatError("Guide exceeds the cache import size limit");
        parse(text.data(), int(text.size()), false);
    }

    void parse(const char* data, int length, bool final)
    {
        if (XML_Parse(xml, data, length, final) != XML_STATUS_ERROR)
            return;
        if (failure)
            std::rethrow_exception(failure);
        if (final && !anyElement)
            throw GuideFormatError("Empty guide document");
        // the input ended inside an element: the document was cut off
        if (final && depth > 0)
            raiseGuideIncomplete();
        throw GuideFormatError(std::string(XML_ErrorString(XML_GetErrorCode(xml))) + " at line " +
                               std::to_string(XML_GetCurrentLineNumber(xml)) + ", column " +
                               std::to_string(XML_GetCurrentColumnNumber(xml)));
    }

    // Runs a step of the public interface; after a failure every step fails the same way.
    template <class Step>
    void step(Step&& body)
    {
        if (failure)
            std::rethrow_exception(failure);
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
            throw;
        }
    }

    XML_Parser xml = nullptr;
    qint64 now;
    ProgrammeList kept;
    Utf8::PieceReader reader;
    QString heldSurrogate;
    bool anyElement = false;
    qint64 characters = 0;
    int depth = 0;
    OpenProgramme current;
    Capture capture;
    std::exception_ptr failure;
};

XmlTvParser::XmlTvParser(QString playlistId, qint64 nowMs) : d(std::make_unique<State>(std::move(playlistId), nowMs))
{
}

XmlTvParser::~XmlTvParser() = default;

void XmlTvParser::write(QStringView text)
{
    d->step([&] {
        // The size is taken before a held surrogate is prepended, because that surrogate was
        // already counted with the piece it came in.
        const qsizetype units = text.size();
        QString whole = std::exchange(d->heldSurrogate, QString());
        whole.append(text);
        // a surrogate pair split between two pieces is encoded once both halves are here
        if (!whole.isEmpty() && whole.back().isHighSurrogate()) {
            d->heldSurrogate = whole.back();
            whole.chop(1);
        }
        const QByteArray utf8 = whole.toUtf8();
        d->feed(std::string_view(utf8.constData(), size_t(utf8.size())), units);
    });
}

void XmlTvParser::writeUtf8(QByteArrayView bytes)
{
    d->step([&] {
        d->reader.write(bytes, [this](std::string_view text, qsizetype units) { d->feed(text, units); });
    });
}

ProgrammeList XmlTvParser::finish()
{
    d->step([&] {
        // What the reader and write still hold is fed before the final parse, so the last
        // characters reach expat.
        d->reader.finish([this](std::string_view text, qsizetype units) { d->feed(text, units); });
        if (!d->heldSurrogate.isEmpty()) {
            const QByteArray utf8 = d->heldSurrogate.toUtf8();
            d->heldSurrogate.clear();
            // 0 units, because this surrogate was counted when its piece was written.
            d->feed(std::string_view(utf8.constData(), size_t(utf8.size())), 0);
        }
        d->parse(nullptr, 0, true);
        if (d->current.open)
            raiseGuideIncomplete();
        if (!d->anyElement)
            throw GuideFormatError("Empty guide document");
    });
    return std::move(d->kept);
}
