/*
 * Derives the normalized match keys of a title and hashes them. titleVariants folds compatibility
 * forms and strips quality tags. It then feeds the clean title through VariantList::addForms, and
 * also the uncleaned title when its year is not bracketed. addForms peels leading tags, the other
 * script, leading indexes and trailing tags one layer at a time, keeping each distinct non-empty
 * normalizedTitle. titleKeys lists those keys, and hashKey reduces one key to 32 bits for
 * TitleKeyIndex.
 */
#include "data/metadata/title_keys.h"

#include "data/metadata/title_patterns.h"

#include <QChar>

namespace {

using namespace title_patterns;

// The title with its first match of `pattern` removed.
QString removeFirst(const QString& text, const QRegularExpression& pattern)
{
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return text;
    QString result = text;
    result.remove(match.capturedStart(), match.capturedLength());
    return result;
}

// Applies the step until its result equals its input.
template <class Step>
QString repeatUntilStable(const QString& value, Step step)
{
    if (value.isEmpty())
        return value;
    QString current = value;
    // every step shortens the text or leaves it as it is; the bound only guards against a loop
    for (int pass = 0; pass < 1024; ++pass) {
        QString next = step(current);
        if (next == current)
            return current;
        current = std::move(next);
    }
    // After 1024 passes, the last result is returned as it stands.
    return current;
}

QString withoutLeadingTag(const QString& text)
{
    return mayStartWithTag(text) ? removeFirst(text, leadingTag()) : text;
}

// What is left of a mixed-script title once the other script is gone is a country or language tag
// ("IT", "(RU)"): as a key it would match unrelated works ("It", "Us").
bool isLeftoverTag(const QString& latin)
{
    // Two or three letters that are either bracketed or barred, or bare capitals: "IT" and "(ru)"
    // count, "It" does not.
    thread_local const QRegularExpression tag(QStringLiteral(R"(^(?:[\[(|]\s*[A-Za-z]{2,3}\s*[\])|]|[A-Z]{2,3})$)"));
    return tag.match(trimmed(latin)).hasMatch();
}

class VariantList {
public:
    void add(const QString& text)
    {
        // a form that changed nothing gives the key already made
        if (text == lastText_ && !variants_.empty())
            return;
        lastText_ = text;
        // An empty key, such as one from a text of punctuation only, adds nothing.
        QString key = normalizedTitle(text);
        if (key.isEmpty())
            return;
        // A linear search keeps first-seen order. The list stays small: at most five forms per
        // addForms call and at most two calls.
        for (const auto& variant : variants_) {
            if (variant.key == key)
                return;
        }
        variants_.push_back({std::move(key)});
    }

    // Forms are added with ever more removed. s is the text as given, s1 drops leading tags and
    // quality tags, s2 is its Latin part, s3 drops leading indexes and s4 drops trailing tags.
    void addForms(const QString& s)
    {
        add(s);
        const QString s1 = mayStartWithTag(s)
            ? repeatUntilStable(s, [](const QString& x) { return withoutQuality(withoutLeadingTag(x)); })
            : withoutQuality(s);
        add(s1);
        const QString latin = latinOnly(s1);
        // When only a tag survives the removal of the other script, the Latin forms are abandoned;
        // s and s1 are already added.
        if (latin != s1 && isLeftoverTag(latin))
            return;
        const QString s2 = withoutQuality(latin);
        add(s2);
        const bool numbered = mayStartWithIndex(s2) || mayStartWithTag(s2);
        // Index and tag removal alternate until neither changes the text, since either one may sit
        // in front of the other.
        const QString s3 = !numbered ? s2 : repeatUntilStable(s2, [](const QString& x) {
            const QString unnumbered = mayStartWithIndex(x) ? removeFirst(x, leadingIndex()) : x;
            return withoutQuality(withoutLeadingTag(unnumbered));
        });
        add(s3);
        const QString s4 = !mayEndWithTag(s3) ? s3 : repeatUntilStable(s3, [](const QString& x) {
            return withoutQuality(mayEndWithTag(x) ? removeFirst(x, trailingTag()) : x);
        });
        add(s4);
    }

    std::vector<TitleVariant> take() { return std::move(variants_); }

private:
    std::vector<TitleVariant> variants_;
    QString lastText_;
};

bool isLetterOrNumber(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return QChar::isLetterOrNumber(c);
}

bool isAllAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isCasedLetter(char32_t c)
{
    return QChar::isLower(c) || QChar::isUpper(c) || QChar::isTitleCase(c);
}

// Code points of the text, a lone surrogate read as U+FFFD.
std::u32string codePoints(const QString& text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.push_back(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

void appendCodePoint(QString& out, char32_t c)
{
    // Code points above U+FFFF take a surrogate pair, the reverse of what codePoints reads.
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

// Lower case as scripts lower it: a capital sigma ending a word becomes the final form.
char32_t lowerCase(const std::u32string& text, size_t i)
{
    const char32_t c = text[i];
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c == 0x03A3) {
        // A capital sigma after a cased letter with none following, as at the end of "ΟΔΟΣ",
        // becomes ς; elsewhere it becomes σ.
        const bool afterLetter = i > 0 && isCasedLetter(text[i - 1]);
        const bool beforeLetter = i + 1 < text.size() && isCasedLetter(text[i + 1]);
        return afterLetter && !beforeLetter ? char32_t(0x03C2) : char32_t(0x03C3);
    }
    return QChar::toLower(c);
}

} // namespace

QString withoutQuality(const QString& title)
{
    // most titles end in no quality tag: one look at the end and a trim
    if (!mayEndWithQuality(title))
        return trimmed(title);
    return repeatUntilStable(title, [](const QString& x) {
        // Quality tags may stack at the end, so removal repeats, trimming each time, until none is
        // left.
        return trimmed(mayEndWithQuality(x) ? removeFirst(x, quality()) : x);
    });
}

namespace {

QString cleanTitleOf(QString s)
{
    // Only text that may hold a year is searched. A bracketed year after some text ends the title.
    // Otherwise every year match becomes a space, and the spaces are collapsed below.
    if (mayHaveYear(s)) {
        const auto bracketed = bracketedYear().match(s);
        if (bracketed.hasMatch() && bracketed.capturedStart() > 0)
            return trimmed(s.left(bracketed.capturedStart()));
        // with a bracketed year at the start, a bare trailing number is part of the title ("(2019) 1917")
        if (bracketed.hasMatch())
            s.replace(bracketedYear(), QStringLiteral(" "));
        else
            s.replace(year(), QStringLiteral(" "));
    }
    return trimmed(collapseSpaces(s));
}

std::optional<int> titleYearOf(const QString& s)
{
    if (!mayHaveYear(s))
        return std::nullopt;
    std::optional<int> lastBracketed;
    std::optional<int> lastBare;
    auto matches = year().globalMatch(s);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Groups 1 and 2 are bracketed forms and group 3 the bare one; the first non-empty group
        // of each match decides which kind it is.
        for (int group = 1; group <= 3; ++group) {
            if (match.capturedLength(group) == 0)
                continue;
            (group < 3 ? lastBracketed : lastBare) = match.captured(group).toInt();
            break;
        }
    }
    // The last bracketed year wins over any bare year; with none bracketed, the last bare year is
    // used.
    return lastBracketed ? lastBracketed : lastBare;
}

} // namespace

QString cleanTitle(const QString& title)
{
    return cleanTitleOf(withoutQuality(title));
}

std::optional<int> titleYear(const QString& title)
{
    return titleYearOf(withoutQuality(title));
}

QString latinOnly(const QString& title)
{
    // Titles in a single script come back unchanged, so only mixed titles pay for the
    // replacements.
    if (!mixesLatinWithOtherScript(title))
        return title;
    QString s = title;
    s.replace(otherScript(), QStringLiteral(" "));
    s.replace(emptyBrackets(), QStringLiteral(" "));
    s.replace(repeatedSeparators(), QStringLiteral(" \\1"));
    s.remove(edgeSeparators());
    return trimmed(collapseSpaces(s));
}

QString normalizedTitle(const QString& text)
{
    // The ASCII path skips decomposition and code-point work but gives the same result as the
    // general loop. Letters and digits are lower-cased, each run of other characters becomes one
    // space, and '&' becomes the word "and". "Tom & Jerry!" gives "tom and jerry": trailing
    // punctuation leaves only a pending space, which is never written.
    if (isAllAscii(text)) {
        QString out;
        out.reserve(text.size() + 8);
        bool pendingSpace = false;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == '&') {
                if (!out.isEmpty())
                    out.append(QLatin1Char(' '));
                out.append(QLatin1String("and"));
                pendingSpace = true;
            } else if (isLetterOrNumber(u)) {
                if (pendingSpace && !out.isEmpty())
                    out.append(QLatin1Char(' '));
                pendingSpace = false;
                out.append(QChar((u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u));
            } else {
                pendingSpace = true;
            }
        }
        return out;
    }
    const QString decomposed = isAllAscii(text) ? text : text.normalized(QString::NormalizationForm_D);
    // NFD splits an accented letter into a base and a mark, so "Amélie" becomes "amelie" once the
    // marks are erased.
    std::u32string points = codePoints(decomposed);
    // marks go before lower-casing, so the letters around them meet
    std::erase_if(points, [](char32_t c) { return c >= 0x80 && QChar::isMark(c); });
    QString out;
    out.reserve(qsizetype(points.size()) + 8);
    bool pendingSpace = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (c == '&') {
            pendingSpace = true;
            if (!out.isEmpty())
                out.append(QLatin1Char(' '));
            out.append(QLatin1String("and"));
            continue;
        }
        if (!isLetterOrNumber(c)) {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace && !out.isEmpty())
            out.append(QLatin1Char(' '));
        pendingSpace = false;
        appendCodePoint(out, lowerCase(points, i));
    }
    return out;
}

QString foldCompatibilityForms(const QString& title)
{
    if (isAllAscii(title))
        return title;
    QString out;
    out.reserve(title.size());
    for (const char32_t c : codePoints(title)) {
        // The block 0xFF01–0xFF5E is shifted down by a fixed offset onto 0x21–0x7E, so "ＡＢＣ" reads
        // as "ABC".
        if (c >= 0xFF01 && c <= 0xFF5E) {
            out.append(QChar(char16_t(c - 0xFEE0)));
            continue;
        }
        // Below 0xA0 the code skips the decomposition lookup. Canonical decompositions are kept
        // here and left to the NFD in normalizedTitle.
        const auto tag = c < 0xA0 ? QChar::NoDecomposition : QChar::decompositionTag(c);
        if (tag == QChar::NoDecomposition || tag == QChar::Canonical) {
            appendCodePoint(out, c);
            continue;
        }
        QString single;
        appendCodePoint(single, c);
        const QString folded = single.normalized(QString::NormalizationForm_KC);
        bool plain = true;
        for (const char32_t f : codePoints(folded))
            plain = plain && (isLetterOrNumber(f) || QChar::isMark(f));
        const bool wide = tag == QChar::Wide || tag == QChar::Narrow;
        // Wide and narrow forms are always folded. Other compatibility forms are folded only when
        // the character is a letter or digit and its whole NFKC form is letters, digits or marks.
        // So a ligature like "ﬁ" becomes "fi", while a symbol keeps its form.
        out.append((wide || (isLetterOrNumber(c) && plain)) ? folded : single);
    }
    return out;
}

std::vector<TitleVariant> titleVariants(const QString& title)
{
    // Folding comes first, so the quality and year patterns also see titles written in wide forms.
    const QString base = withoutQuality(foldCompatibilityForms(title));
    VariantList list;
    list.addForms(cleanTitleOf(base));
    // A year outside brackets may belong to the title itself, so the uncleaned form adds its keys
    // too.
    if (titleYearOf(base) && !bracketedYear().match(base).hasMatch())
        list.addForms(base);
    return list.take();
}

QStringList titleKeys(const QString& title)
{
    QStringList keys;
    for (auto& variant : titleVariants(title))
        keys.append(std::move(variant.key));
    return keys;
}

quint32 hashKey(QStringView key)
{
    // A 32-bit hash over UTF-16 units: xor each unit in, then multiply, wrapping mod 2^32. Equal
    // keys always give equal hashes, but different keys may collide.
    quint32 hash = 2166136261u;
    for (const QChar unit : key) {
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    return hash;
}
