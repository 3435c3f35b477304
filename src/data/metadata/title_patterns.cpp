/*
 * Keeps the title expressions, each compiled on first use in every thread after translated
 * rewrites it from script-engine syntax, together with the cheap character tests that callers run
 * before each one. isScriptSpace, trimmed and collapseSpaces use the same space set as spaceClass,
 * so text trimmed here and text matched by \s agree on what a space is.
 */
#include "data/metadata/title_patterns.h"

#include <QChar>
#include <array>

namespace title_patterns {

namespace {

// The white space of script engines: the Zs category, tab, the line breaks and the byte order mark.
const QString spaceClass = QStringLiteral(
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}");

QRegularExpression compile(const char* scriptPattern, bool caseInsensitive = false)
{
    QRegularExpression expression(translated(QString::fromUtf8(scriptPattern)),
                                  caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                  : QRegularExpression::NoPatternOption);
    // Compiles the pattern now, so the first title matched does not pay for it.
    expression.optimize();
    return expression;
}

// It is pasted twice into leadingTag, which does not ignore case, so [A-Z]{2} takes "UK" or "FR"
// but not "Uk".
#define OLVA_TAG_WORDS "(?:[A-Z]{2}|4K|8K|UHD|FHD|HD|SD|VOD|NF|AMZN|DSNP|ATVP|HMAX|MULTI|SUB|DUB|VIP|NEW|TOP)"

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Returns text.size() for empty or all-space text, so callers test the index before reading it.
qsizetype firstNonSpace(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isScriptSpace(text[i].unicode()))
        ++i;
    return i;
}

// Returns -1 for empty or all-space text, so lastNonSpace(text) + 1 is always the end of the
// content.
qsizetype lastNonSpace(const QString& text)
{
    qsizetype i = text.size() - 1;
    while (i >= 0 && isScriptSpace(text[i].unicode()))
        --i;
    return i;
}

} // namespace

// Escaped characters are copied as a pair and never open or close a class. Inside a class \s
// becomes the bare space set, and outside one it becomes a bracketed set. A bare $ outside a class
// becomes \z, so a final newline cannot end a match early. In [([]\s*[)\]] the inner [ does not
// nest and the escaped \] does not close.
QString translated(const QString& scriptPattern)
{
    QString out;
    bool inClass = false;
    for (qsizetype i = 0; i < scriptPattern.size(); ++i) {
        const QChar c = scriptPattern[i];
        if (c == QLatin1Char('\\') && i + 1 < scriptPattern.size()) {
            const QChar next = scriptPattern[++i];
            if (next == QLatin1Char('s'))
                out += inClass ? spaceClass : QLatin1Char('[') + spaceClass + QLatin1Char(']');
            else
                out += QLatin1Char('\\') + next;
            continue;
        }
        if (c == QLatin1Char('[') && !inClass)
            inClass = true;
        else if (c == QLatin1Char(']') && inClass)
            inClass = false;
        else if (c == QLatin1Char('$') && !inClass) {
            out += QStringLiteral("\\z");
            continue;
        }
        out += c;
    }
    return out;
}

const QRegularExpression& quality()
{
    thread_local const QRegularExpression expression = compile(
        R"(\s*(?:\[|\()?\b(?:4k|uhd|fhd|hd|sd|1080p|720p|2160p|bluray|web-dl|hevc|x265|x264|multi-?sub|multi)\b(?:\]|\))?\s*$)",
        true);
    return expression;
}

const QRegularExpression& year()
{
    // A match fills exactly one of groups 1 to 3: (1999), [1999], or a bare year at the end.
    thread_local const QRegularExpression expression =
        compile(R"(\((19\d{2}|20\d{2})\)|\[(19\d{2}|20\d{2})\]|\s+(19\d{2}|20\d{2})\s*$)");
    return expression;
}

const QRegularExpression& bracketedYear()
{
    thread_local const QRegularExpression expression = compile(R"(\((?:19|20)\d{2}\)|\[(?:19|20)\d{2}\])");
    return expression;
}

const QRegularExpression& otherScript()
{
    thread_local const QRegularExpression expression =
        compile(R"((?:(?!\p{sc:Latin})\p{L})(?:(?!\p{sc:Latin})[\p{L}\p{M}])*)");
    return expression;
}

const QRegularExpression& emptyBrackets()
{
    thread_local const QRegularExpression expression = compile(R"([([]\s*[)\]])");
    return expression;
}

const QRegularExpression& repeatedSeparators()
{
    thread_local const QRegularExpression expression = compile(R"(\s*([-–—:|•»/,،;])(?:\s+[-–—:|•»/,،;])+(?=\s|$))");
    return expression;
}

const QRegularExpression& edgeSeparators()
{
    thread_local const QRegularExpression expression = compile(R"(^[\s\-–—:|•»/,،;_]+|[\s\-–—:|•»/,،;_]+$)");
    return expression;
}

// The first form is a bracketed or |-framed tag of one to twelve characters. The second is tag
// words joined by -, / or a space, followed by at least one dash, colon, bar or similar mark.
// "[FR] The Matrix" loses "[FR] ".
const QRegularExpression& leadingTag()
{
    // en and em dashes end a tag as "-" does ("UK – Sherlock")
    thread_local const QRegularExpression expression = compile(
        R"(^\s*(?:[\[|(]\s*[A-Za-z0-9+ -]{1,12}?\s*[\]|)]|)" OLVA_TAG_WORDS R"((?:[-/ ])" OLVA_TAG_WORDS
        R"()*\s*[-–—:|•»]+)\s*)");
    return expression;
}

const QRegularExpression& leadingIndex()
{
    // Both forms need a letter next. A number starting with 0 may be followed by a mark or plain
    // spaces, so "01 Film" loses "01 ". Any other number needs a mark, so "1984 Film" keeps its
    // year.
    thread_local const QRegularExpression expression =
        compile(R"(^\s*(?:0\d{1,3}(?:\s*[-._:)|]\s*|\s+)|\d{1,4}(?:\s*[._)|]|\s+-|_)\s*)(?=\p{L}))");
    return expression;
}

const QRegularExpression& trailingTag()
{
    thread_local const QRegularExpression expression = compile(
        R"(\s*[|:•»/]?\s*(?:[\[(][^\])]{1,12}[\])]|-?\s*\bS\d{1,2}(?:E\d{1,3})?|-\s*Season\s+\d+)\s*$)", true);
    return expression;
}

// Take "Matrix [HEVC] ". end stops after the ], steps back over that one bracket, c is among the
// last letters, and the tail ends in "hevc". The endings "hd" and "sub" also cover uhd, fhd and
// multi-sub.
bool mayEndWithQuality(const QString& text)
{
    qsizetype end = lastNonSpace(text) + 1;
    if (end > 0 && (text[end - 1] == QLatin1Char(']') || text[end - 1] == QLatin1Char(')')))
        --end;
    if (end == 0)
        return false;
    // every quality word ends in one of these; the Kelvin sign folds to "k" as the expression folds it
    const char16_t last = text[end - 1].unicode();
    const char16_t lower = (last >= 'A' && last <= 'Z') ? char16_t(last + 32) : last;
    static const QString lastLetters = QStringLiteral("kdpylcb54i");
    if (!lastLetters.contains(QChar(lower)) && last != 0x212A)
        return false;
    const QStringView tail = QStringView(text).left(end);
    static const std::array<QString, 13> endings{
        QStringLiteral("4k"),    QStringLiteral("hd"),     QStringLiteral("sd"),   QStringLiteral("1080p"),
        QStringLiteral("720p"),  QStringLiteral("2160p"),  QStringLiteral("bluray"), QStringLiteral("web-dl"),
        QStringLiteral("hevc"),  QStringLiteral("x265"),   QStringLiteral("x264"), QStringLiteral("sub"),
        QStringLiteral("multi")};
    for (const auto& ending : endings) {
        if (tail.endsWith(ending, Qt::CaseInsensitive))
            return true;
    }
    // the comparison folds case as the expression does
    return false;
}

// Any 19dd or 20dd sequence passes, even inside a longer number. Text of under four characters
// never passes.
bool mayHaveYear(const QString& text)
{
    for (qsizetype i = 0; i + 3 < text.size(); ++i) {
        const bool century = (text[i] == QLatin1Char('1') && text[i + 1] == QLatin1Char('9'))
            || (text[i] == QLatin1Char('2') && text[i + 1] == QLatin1Char('0'));
        if (century && isAsciiDigit(text[i + 2]) && isAsciiDigit(text[i + 3]))
            return true;
    }
    return false;
}

// "UK: Sherlock" and "4K - Film" pass. "The Matrix" fails because its second letter is lower case.
bool mayStartWithTag(const QString& text)
{
    const qsizetype i = firstNonSpace(text);
    if (i >= text.size())
        return false;
    const QChar first = text[i];
    if (first == QLatin1Char('[') || first == QLatin1Char('|') || first == QLatin1Char('('))
        return true;
    const bool opens = isAsciiUpper(first) || first == QLatin1Char('4') || first == QLatin1Char('8');
    return opens && i + 1 < text.size() && isAsciiUpper(text[i + 1]);
}

bool mayStartWithIndex(const QString& text)
{
    const qsizetype i = firstNonSpace(text);
    return i < text.size() && isAsciiDigit(text[i]);
}

bool mayEndWithTag(const QString& text)
{
    const qsizetype i = lastNonSpace(text);
    if (i < 0)
        return false;
    const QChar last = text[i];
    return last == QLatin1Char(')') || last == QLatin1Char(']') || isAsciiDigit(last);
}

// Any ASCII letter counts as Latin. Above ASCII, a surrogate pair is joined before its script is
// read, and only letters of other scripts count as other. "Amélie アメリ" is true.
bool mixesLatinWithOtherScript(const QString& text)
{
    bool latin = false;
    bool other = false;
    for (qsizetype i = 0; i < text.size() && !(latin && other); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            latin = latin || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        const bool isLatin = QChar::script(c) == QChar::Script_Latin;
        latin = latin || isLatin;
        other = other || (!isLatin && QChar::isLetter(c));
    }
    return latin && other;
}

bool isScriptSpace(char16_t c)
{
    if (c < 0x80)
        return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
        || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Returns the input itself when there is nothing to trim. For "  ab " start is 2 and end is 4,
// giving "ab".
QString trimmed(const QString& text)
{
    qsizetype start = firstNonSpace(text);
    const qsizetype end = lastNonSpace(text) + 1;
    if (start == 0 && end == text.size())
        return text;
    return start >= end ? QString() : text.mid(start, end - start);
}

QString collapseSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    bool changed = false;
    for (const QChar c : text) {
        if (isScriptSpace(c.unicode())) {
            changed = changed || inRun || c != QLatin1Char(' ');
            if (!inRun)
                out.append(QLatin1Char(' '));
            inRun = true;
        } else {
            out.append(c);
            inRun = false;
        }
    }
    return changed ? out : text;
}

} // namespace title_patterns
