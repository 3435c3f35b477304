#include "data/m3u/m3u_attributes.h"


M3uExtInf splitExtInf(QStringView text)
{
    const auto splitAt = [&](qsizetype comma) {
        return M3uExtInf{text.left(comma), text.mid(comma + 1).trimmed()};
    };
    // From quote to quote: the first comma outside quotes splits.
    qsizetype pos = 0;
    qsizetype comma = text.indexOf(u',');
    while (comma >= 0) {
        const qsizetype open = text.indexOf(u'"', pos);
        if (open < 0 || comma < open)
            return splitAt(comma);
        const qsizetype close = text.indexOf(u'"', open + 1);
        if (close < 0)
            break;
        pos = close + 1;
        if (comma < pos)
            comma = text.indexOf(u',', pos);
    }
    if (const auto quoteComma = text.lastIndexOf(u"\","); quoteComma >= 0)
        return splitAt(quoteComma + 1);
    if (const auto comma = text.lastIndexOf(u','); comma >= 0)
        return splitAt(comma);
    return M3uExtInf{text, QStringView()};
}

namespace {

bool isNameCharacter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// White space as the attribute expression means it: ASCII only.
bool isAsciiSpace(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

// A hand-written scan that finds exactly the matches of
//   ([A-Za-z0-9_-]+)\s*=\s*"([^"]*)"
// searched repeatedly from the end of the previous match, at a fraction of the cost. A match can
// only start at the beginning of a run of name characters: starting later in the run meets the same
// text after it.
void scanM3uAttributes(QStringView text, M3uAttributes& out)
{
    const qsizetype size = text.size();
    const char16_t* data = text.utf16();
    qsizetype i = 0;
    while (i < size) {
        if (!isNameCharacter(data[i])) {
            ++i;
            continue;
        }
        const qsizetype nameStart = i;
        while (i < size && isNameCharacter(data[i]))
            ++i;
        const qsizetype nameEnd = i;
        qsizetype j = nameEnd;
        while (j < size && isAsciiSpace(data[j]))
            ++j;
        if (j == size || data[j] != '=')
            continue;
        ++j;
        while (j < size && isAsciiSpace(data[j]))
            ++j;
        if (j == size || data[j] != '"')
            continue;
        const qsizetype close = text.indexOf(u'"', j + 1);
        if (close < 0)
            continue;
        out.append(M3uAttribute{text.sliced(nameStart, nameEnd - nameStart), text.sliced(j + 1, close - j - 1)});
        i = close + 1;
    }
}
