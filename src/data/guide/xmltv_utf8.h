#pragma once

// UTF-8 helpers for the guide parser, which keeps text as UTF-8 from the XML parser to the database.
// Lengths and limits count UTF-16 code units, like every other text length in the system.

#include <QByteArrayView>
#include <functional>
#include <string>
#include <string_view>

namespace Utf8 {
// UTF-16 code units of valid UTF-8 text.
qsizetype utf16Length(std::string_view text);
// Bytes of the longest prefix holding at most `units` UTF-16 code units, never splitting a character.
qsizetype prefixBytes(std::string_view text, qsizetype units);
// The text without leading and trailing Unicode white space.
std::string_view trimmed(std::string_view text);

// Turns a byte stream into pieces of valid UTF-8 made of whole characters, with each piece's UTF-16
// length. Malformed bytes become U+FFFD, as a lenient decoder does; a character split between two
// pieces of input is held back until it is complete.
class PieceReader {
public:
    using Sink = std::function<void(std::string_view text, qsizetype units)>;
    void write(QByteArrayView bytes, const Sink& sink);
    // Hands on what is still held back (an incomplete character becomes U+FFFD).
    void finish(const Sink& sink);

private:
    void pass(std::string_view bytes, const Sink& sink);
    std::string held_;
    std::string scratch_;
};
}
