#pragma once

// Streaming XMLTV reader: fed the guide piece by piece while it downloads, it keeps only the
// programmes from 24 hours before to 48 hours after `nowMs` and stops at fixed size limits.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>

class ProgrammeList;

class XmlTvParser {
public:
    static constexpr qint64 maxCharacters = 67108864;
    static constexpr size_t maxProgrammes = 100000;

    XmlTvParser(QString playlistId, qint64 nowMs);
    ~XmlTvParser();
    XmlTvParser(const XmlTvParser&) = delete;
    XmlTvParser& operator=(const XmlTvParser&) = delete;

    // Feeds decoded text. Raises GuideFormatError or a provider failure; after a failure the parser
    // refuses everything with the same failure.
    void write(QStringView text);
    // Feeds UTF-8 bytes as they arrive (malformed bytes read as U+FFFD), without decoding them first.
    void writeUtf8(QByteArrayView bytes);
    // Ends the document and hands over the programmes in document order.
    ProgrammeList finish();

private:
    struct State;
    std::unique_ptr<State> d;
};
