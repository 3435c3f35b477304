/*
 * Folds text into its searchable UTF-8 form and finds a query at word starts. The fold, kind and
 * jamo flag of each code point are computed once per block of 256, lazily under call_once, by
 * decomposing, dropping marks where they are accents, lowercasing and swapping a few plain
 * letters. appendFolded walks UTF-16 units, lowers ASCII directly, looks other code points up in
 * their block and decides for each mark whether it survives from the letter before it; only output
 * with kept marks or jamo gets a final NFC pass. foldedQuery and startsWord work on those folded
 * bytes.
 */
#include "data/search/text_folding.h"

#include <QChar>
#include <QList>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// What a code point does to the marks that follow it.
enum class Kind : std::uint8_t {
    neutral,      // not a letter of a script (digits, punctuation, spaces): marks after it are dropped
    accentLetter, // a letter of a script whose marks are accents: marks after it are dropped
    keepLetter,   // a letter of any other script: marks after it are part of the letter
    mark,
};

constexpr char32_t replacement = 0xFFFD;

// The folds of 256 consecutive code points, as UTF-8 in one arena.
struct Block {
    // The folds of the block's code points laid end to end; offset and length locate each one.
    std::string arena;
    std::array<std::uint32_t, 256> offset{};
    // buildBlock caps each fold at 255 bytes to fit this field.
    std::array<std::uint8_t, 256> length{};
    std::array<Kind, 256> kind{};
    // The code point must be composed with its neighbours once folded (conjoining Hangul jamo).
    std::array<bool, 256> composes{};
};

bool isMark(char32_t codePoint)
{
    const auto category = QChar::category(codePoint);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

bool isAccentScript(QChar::Script script)
{
    return script == QChar::Script_Latin || script == QChar::Script_Greek || script == QChar::Script_Cyrillic
        || script == QChar::Script_Arabic;
}

bool isNeutralScript(QChar::Script script)
{
    return script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown;
}

bool isConjoiningJamo(char32_t codePoint)
{
    return (codePoint >= 0x1100 && codePoint <= 0x11FF) || (codePoint >= 0xA960 && codePoint <= 0xA97F)
        || (codePoint >= 0xD7B0 && codePoint <= 0xD7FF);
}

// Letters a viewer reads as another letter (or two) though Unicode gives them no decomposition.
const char* plainLetters(char32_t lowered)
{
    switch (lowered) {
    case U'ł': return "l";
    case U'ß': return "ss";
    case U'æ': return "ae";
    case U'œ': return "oe";
    case U'ø': return "o";
    case U'đ': return "d";
    case U'ð': return "d";
    case U'ı': return "i";
    case U'þ': return "th";
    // The final sigma becomes the ordinary sigma, so a word-final and a medial sigma fold alike.
    case U'ς': return "σ";
    default: return nullptr;
    }
}

// The fold of one code point on its own, as UTF-8.
QByteArray foldOne(char32_t codePoint, Kind kind)
{
    // A mark folds to itself: whether it is kept depends on the character before it, which
    // appendFolded decides while walking the text.
    if (kind == Kind::mark)
        return QString::fromUcs4(&codePoint, 1).toUtf8();
    // Compatibility decomposition turns ligatures and fullwidth or presentation forms into plain
    // letters and splits accents off as marks; e.g. é becomes e plus a combining acute, and the
    // acute is dropped unless the kind is keepLetter.
    const QString decomposed = QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_KD);
    QString kept;
    for (const char32_t part : decomposed.toUcs4()) {
        if (kind != Kind::keepLetter && isMark(part))
            continue;
        kept += QString::fromUcs4(&part, 1);
    }
    // Other scripts keep their marks, so they are recomposed into one form; e.g. a kana decomposed
    // into base and voicing mark comes back as the voiced kana.
    if (kind == Kind::keepLetter)
        kept = kept.normalized(QString::NormalizationForm_C);
    QByteArray out;
    // Lowercasing comes after decomposition and plainLetters sees each lowered code point, so Ł
    // becomes ł and then l.
    for (const char32_t lowered : kept.toLower().toUcs4()) {
        if (const char* plain = plainLetters(lowered))
            out += plain;
        else
            out += QString::fromUcs4(&lowered, 1).toUtf8();
    }
    return out;
}

Kind kindOf(char32_t codePoint)
{
    // Marks are classified before scripts are checked, so a mark is never classed by its script.
    if (isMark(codePoint))
        return Kind::mark;
    const auto script = QChar::script(codePoint);
    if (isAccentScript(script))
        return Kind::accentLetter;
    if (isNeutralScript(script))
        return Kind::neutral;
    return Kind::keepLetter;
}

std::unique_ptr<Block> buildBlock(char32_t first)
{
    auto block = std::make_unique<Block>();
    for (int index = 0; index < 256; ++index) {
        char32_t codePoint = first + char32_t(index);
        // Surrogate code points get the fold of U+FFFD, the same as appendFolded gives a lone
        // surrogate.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            codePoint = replacement;
        const Kind kind = kindOf(codePoint);
        const QByteArray folded = foldOne(codePoint, kind);
        // The offset is taken before the append, so each entry points at its own bytes.
        block->offset[std::size_t(index)] = std::uint32_t(block->arena.size());
        block->length[std::size_t(index)] = std::uint8_t(std::min<qsizetype>(folded.size(), 255));
        block->arena.append(folded.constData(), block->length[std::size_t(index)]);
        block->kind[std::size_t(index)] = kind;
        block->composes[std::size_t(index)] = isConjoiningJamo(codePoint);
    }
    return block;
}

// One block for each 256 code points up to U+10FFFF: 0x110000 / 256 = 4352 blocks.
constexpr std::size_t blockCount = 0x110000 / 256;

// Each block is built by the first thread that needs it; later reads take no lock.
const Block& blockOf(char32_t codePoint)
{
    // Each block has its own once_flag, so threads building different blocks do not wait on each
    // other, and call_once publishes the finished pointer to every thread that returns from it.
    static std::array<std::once_flag, blockCount> built;
    static std::array<std::unique_ptr<Block>, blockCount> blocks;
    // The high bits choose the block and the low eight bits the slot; e.g. U+00E9 is slot 0xE9 of
    // block 0.
    const std::size_t which = codePoint >> 8;
    std::call_once(built[which], [which] { blocks[which] = buildBlock(char32_t(which << 8)); });
    return *blocks[which];
}

bool isSpace(char byte)
{
    // ASCII whitespace only: space, and tab through carriage return.
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

char32_t codePointBefore(std::string_view text, std::size_t position)
{
    // Steps back over UTF-8 continuation bytes to the lead byte; position must be above 0, which
    // isWordStart ensures.
    std::size_t start = position - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t length = position - start;
    if (length == 1)
        return lead;
    // The lead byte keeps its low bits by sequence length; e.g. a two-byte sequence keeps 0x7F >>
    // 2, the low five bits, and each continuation byte adds six more.
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = start + 1; i < position; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return codePoint;
}

} // namespace

namespace TextFolding {

void appendFolded(QStringView text, std::string& out)
{
    const std::size_t start = out.size();
    // Marks at the very start of the text are dropped, as if after a neutral character.
    bool dropMarks = true;
    bool compose = false;
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        // ASCII skips the tables: only A–Z change, and a mark after an ASCII character is dropped.
        if (unit < 0x80) {
            out.push_back(char(unit >= 'A' && unit <= 'Z' ? unit + 32 : unit));
            dropMarks = true;
            continue;
        }
        char32_t codePoint = unit;
        // A high surrogate followed by a low one is one code point; either half alone becomes
        // U+FFFD.
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]))
            codePoint = QChar::surrogateToUcs4(unit, units[++i]);
        else if (QChar::isSurrogate(unit))
            codePoint = replacement;
        const Block& block = blockOf(codePoint);
        const std::size_t index = codePoint & 0xFF;
        switch (block.kind[index]) {
        case Kind::mark:
            // A mark is kept only after a keepLetter or a kept mark, and a kept mark sets compose
            // so the output is recomposed at the end.
            if (dropMarks)
                continue;
            compose = true;
            break;
        case Kind::keepLetter:
            dropMarks = false;
            break;
        default:
            dropMarks = true;
            break;
        }
        // Jamo also need composition, so Hangul written as separate conjoining jamo folds to the
        // same syllables as precomposed Hangul, which decomposes and recomposes in foldOne.
        compose = compose || block.composes[index];
        out.append(block.arena.data() + block.offset[index], block.length[index]);
    }
    if (compose) {
        // Only the bytes this call appended are recomposed; whatever `out` held before is left as
        // it was.
        const QString folded = QString::fromUtf8(out.data() + start, qsizetype(out.size() - start));
        const QByteArray composed = folded.normalized(QString::NormalizationForm_C).toUtf8();
        out.resize(start);
        out.append(composed.constData(), std::size_t(composed.size()));
    }
}

std::string foldedUtf8(QStringView text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    appendFolded(text, out);
    return out;
}

std::string foldedQuery(QStringView query)
{
    // Trimming again after folding removes spaces uncovered by dropped marks; e.g. a combining
    // accent, a space and "abc" fold to " abc" and search as "abc".
    std::string folded = foldedUtf8(query.trimmed());
    std::size_t begin = 0;
    std::size_t end = folded.size();
    while (begin < end && isSpace(folded[begin]))
        ++begin;
    while (end > begin && isSpace(folded[end - 1]))
        --end;
    return folded.substr(begin, end - begin);
}

bool isWordStart(std::string_view text, std::size_t position)
{
    // Only the character directly before `position` is examined; a letter or digit there puts the
    // match inside a word.
    return position == 0 || !QChar::isLetterOrNumber(codePointBefore(text, position));
}

bool startsWord(std::string_view text, std::string_view part)
{
    if (part.empty())
        return true;
    std::size_t from = 0;
    while (from + part.size() <= text.size()) {
        // Each byte match that is not at a word start moves the search one byte past it, so every
        // occurrence is tried.
        const void* found = memmem(text.data() + from, text.size() - from, part.data(), part.size());
        if (!found)
            return false;
        const auto position = std::size_t(static_cast<const char*>(found) - text.data());
        if (isWordStart(text, position))
            return true;
        from = position + 1;
    }
    return false;
}

} // namespace TextFolding
