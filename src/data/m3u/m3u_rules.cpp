#include "data/m3u/m3u_rules.h"

#include "data/browsing/sorting.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <array>
#include <stdexcept>
#include <openssl/evp.h>

namespace {

// `\s` in the rules means every Unicode space, the no-break space included.
QRegularExpression compiled(const QString& pattern, QRegularExpression::PatternOptions options = {})
{
    QRegularExpression re(scriptPattern(pattern), options);
    re.optimize();
    return re;
}

constexpr auto ci = QRegularExpression::CaseInsensitiveOption;

// Season-and-episode markers, tried in this order: "S01E02" (mostly read by seasonEpisodeMarker
// below), "1x05", "Season 1 Episode 2".
const std::array<QRegularExpression, 3>& episodePatterns()
{
    static const std::array<QRegularExpression, 3> patterns{
        compiled(QStringLiteral(R"((?:^|[^A-Za-z0-9])S(\d{1,2})[\s._-]{0,3}E(\d{1,4})(?![0-9]))"), ci),
        compiled(QStringLiteral(R"((?:^|[^A-Za-z0-9])(\d{1,2})x(\d{2,3})(?![0-9]))"), ci),
        compiled(QStringLiteral(R"((?:^|[\s._|([-])(?:Season|Saison|Staffel|Temporada|Stagione|Сезон|T)[\s._]*)"
                                R"((\d{1,2})[\s._,:-]*(?:Episode|Épisode|Episodio|Folge|Серия|Эпизод|Ep\.?|E))"
                                R"([\s._]*(\d{1,4})(?![0-9]))"),
                 ci),
    };
    return patterns;
}

// An episode number without a season.
const QRegularExpression& barePattern()
{
    static const QRegularExpression re = compiled(
        QStringLiteral(R"((?:^|[\s._|([-])(?:Episode|Épisode|Episodio|Folge|Серия|Ep\.?|E)[\s._]*(\d{1,4})(?![0-9]))"),
        ci);
    return re;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// One of a few letters, compared in place: this runs for every digit of every title.
bool isAmong(QChar c, QStringView letters)
{
    for (const QChar letter : letters)
        if (c == letter)
            return true;
    return false;
}

// Cheap necessary conditions for the episode patterns: the expressions run only on the names that
// pass, and the answer is the same as running them on every name.
bool letterBeforeDigit(QStringView name, QStringView letters)
{
    for (qsizetype i = 1; i < name.size(); ++i)
        if (isDigit(name[i]) && isAmong(name[i - 1], letters))
            return true;
    return false;
}

bool isMarkerGap(QChar c) { return c == u'.' || c == u'_' || isScriptSpace(c); }

// A digit that follows one of the letters, with only white space, "." and "_" between them.
bool wordBeforeNumber(QStringView name, QStringView endings)
{
    for (qsizetype i = 1; i < name.size(); ++i) {
        if (!isDigit(name[i]))
            continue;
        qsizetype j = i - 1;
        while (j > 0 && isMarkerGap(name[j]))
            --j;
        if (isAmong(name[j], endings))
            return true;
    }
    return false;
}

bool digitXDigits(QStringView name)
{
    for (qsizetype i = 1; i + 1 < name.size(); ++i)
        if ((name[i] == u'x' || name[i] == u'X') && isDigit(name[i - 1]) && isDigit(name[i + 1]))
            return true;
    return false;
}

bool mayMatchPattern(int index, QStringView name)
{
    switch (index) {
    case 0: return letterBeforeDigit(name, u"sS\u017F"); // "S01"; ſ folds to s
    case 1: return digitXDigits(name);                    // "1x05"
    default: return wordBeforeNumber(name, u"nNlLaAeEtT\u043D\u041D"); // "Season 1", "Сезон 1", "T1"
    }
}

bool mayMatchBare(QStringView name) { return wordBeforeNumber(name, u"eEoOpP\u044F\u042F"); }

bool isStrippable(QChar c)
{
    return c == u'.' || c == u'_' || c == u'-' || c == u'|' || c == u':' || c == u'\u2013' || isScriptSpace(c);
}

QString strippedTags(QString result)
{
    // Leading tags: "|EN| ", "[VOD] ", "FR: ".
    static const QRegularExpression leadingTags = compiled(
        QStringLiteral(R"(^\s*(?:\|[^|]{1,12}\|\s*|\[[^\]]{1,20}\]\s*|[A-Z]{2,3}\s*[:|-]\s+)+)"));
    static const QRegularExpression bracketedYear = compiled(QStringLiteral(R"([([](?:19|20)\d{2}[)\]])"));
    static const QRegularExpression qualityTags = compiled(
        QStringLiteral(R"(\s(?:4K|UHD|FHD|HD|SD|HEVC|H\.?265|MULTI(?:-?SUB)?|VOSTFR|DUAL)(?=\s|$))"), ci);
    static const QRegularExpression trailingPunctuation = compiled(QStringLiteral(R"([\s._\-|:–]+$)"));
    static const QRegularExpression leadingPunctuation = compiled(QStringLiteral(R"(^[\s._\-|:–]+)"));

    // Each expression runs only when its first character can be present.
    qsizetype first = 0;
    while (first < result.size() && isScriptSpace(result[first]))
        ++first;
    const QChar head = first < result.size() ? result[first] : QChar();
    if (head == u'|' || head == u'[' || (head >= u'A' && head <= u'Z')) {
        const auto leading = leadingTags.match(result);
        if (leading.hasMatch())
            result.remove(0, leading.capturedLength());
    }
    if (result.contains(u'(') || result.contains(u'['))
        result.replace(bracketedYear, QStringLiteral(" "));
    result.replace(qualityTags, QStringLiteral(" "));
    if (!result.isEmpty() && isStrippable(result.back())) {
        const auto trailing = trailingPunctuation.match(result);
        if (trailing.hasMatch())
            result.truncate(trailing.capturedStart());
    }
    if (!result.isEmpty() && isStrippable(result.front())) {
        const auto punctuation = leadingPunctuation.match(result);
        if (punctuation.hasMatch())
            result.remove(0, punctuation.capturedLength());
    }
    return result.simplified();
}

QString stripTags(QStringView text)
{
    if (text.isEmpty())
        return QString();
    // Episodes of a show follow each other and share the text before their marker.
    thread_local QString lastText, lastResult;
    if (text == lastText)
        return lastResult;
    lastText = text.toString();
    lastResult = strippedTags(lastText);
    return lastResult;
}

const QRegularExpression& seriesGroupPattern()
{
    static const QRegularExpression re = compiled(QStringLiteral("(?:^|[^a-z])(?:series|сериал)"), ci);
    return re;
}

bool isAsciiUpper(QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; }

// Whether the text at `at` reads as the lower-case ASCII word, ignoring ASCII letter case.
// Lower-casing never turns a non-ASCII character into an ASCII one of these words.
bool readsAs(QStringView text, qsizetype at, QStringView word)
{
    if (text.size() - at < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        QChar c = text[at + i];
        if (isAsciiUpper(c))
            c = QChar(c.unicode() + 32);
        if (c != word[i])
            return false;
    }
    return true;
}

// Which of "/live/", "/movie/" and "/series/" the lower-cased path contains, in one pass over its
// slashes.
struct PathMarkers {
    bool live = false, movie = false, series = false;
};

PathMarkers pathMarkers(QStringView path)
{
    PathMarkers found;
    for (qsizetype slash = 0; slash + 1 < path.size(); ++slash) {
        if (path[slash] != u'/')
            continue;
        // The letter after the slash tells which word it can start (ASCII letters only).
        switch (path[slash + 1].unicode() | 0x20) {
        case 'l': found.live = found.live || readsAs(path, slash + 1, u"live/"); break;
        case 'm': found.movie = found.movie || readsAs(path, slash + 1, u"movie/"); break;
        case 's': found.series = found.series || readsAs(path, slash + 1, u"series/"); break;
        default: break;
        }
    }
    return found;
}

bool isVideoExtension(QStringView extension)
{
    static constexpr std::array<QStringView, 11> videoExtensions{
        u"mp4", u"mkv", u"avi", u"mov", u"m4v", u"wmv", u"flv", u"webm", u"divx", u"3gp", u"ogv"};
    for (auto known : videoExtensions)
        if (extension == known)
            return true;
    return false;
}

} // namespace

QString EpisodeMatch::toString() const
{
    // one pass: a show named with "%1" would otherwise take the numbers' places
    return QStringLiteral("EpisodeMatch(%1, %2, %3)").arg(show, QString::number(season), QString::number(episode));
}

namespace {

// Where an episode marker stands in a name and the numbers it gives (season 1 for a bare episode).
struct Marker {
    qsizetype start = 0, end = 0;
    int season = 1, episode = 0;
};

// In the class [A-Za-z0-9] when letter case is ignored: "ſ" and the Kelvin sign fold to s and k.
bool isClassLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == 0x017F || u == 0x212A;
}

bool isSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == '.' || u == '_' || u == '-' || isScriptSpace(c);
}

qsizetype digitsFrom(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - at;
}

int number(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - '0');
    return value;
}

std::optional<Marker> expressionMarker(const QRegularExpression& pattern, QStringView name, bool withSeason);

// The first match of the "S01E02" expression, read without the expression engine: the most common
// marker, tried on every title. Each run of digits or separators must be taken whole (the character
// after a shorter take could not go on), so a run of the wrong length means no match at that "S".
// In a name that is not valid UTF-16 the expression finds nothing; it is left to the expression.
std::optional<Marker> seasonEpisodeMarker(QStringView name)
{
    if (!name.isValidUtf16())
        return expressionMarker(episodePatterns()[0], name, true);
    const qsizetype size = name.size();
    for (qsizetype s = 0; s < size; ++s) {
        const char16_t letter = name[s].unicode();
        if (letter != 'S' && letter != 's' && letter != 0x017F)
            continue;
        if (s > 0 && isClassLetterOrDigit(name[s - 1]))
            continue;
        const qsizetype seasonDigits = digitsFrom(name, s + 1);
        if (seasonDigits < 1 || seasonDigits > 2)
            continue;
        qsizetype e = s + 1 + seasonDigits;
        const qsizetype separatorsFrom = e;
        while (e < size && isSeparator(name[e]))
            ++e;
        if (e - separatorsFrom > 3 || e == size || (name[e] != u'E' && name[e] != u'e'))
            continue;
        const qsizetype episodeDigits = digitsFrom(name, e + 1);
        if (episodeDigits < 1 || episodeDigits > 4)
            continue;
        return Marker{s > 0 ? s - 1 : 0, e + 1 + episodeDigits, number(name.sliced(s + 1, seasonDigits)),
                      number(name.sliced(e + 1, episodeDigits))};
    }
    return std::nullopt;
}

std::optional<Marker> expressionMarker(const QRegularExpression& pattern, QStringView name, bool withSeason)
{
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    if (!withSeason)
        return Marker{match.capturedStart(), match.capturedEnd(), 1, match.capturedView(1).toInt()};
    return Marker{match.capturedStart(), match.capturedEnd(), match.capturedView(1).toInt(),
                  match.capturedView(2).toInt()};
}

// The season-and-episode marker `index` ("S01E02", "1x05", "Season 1 Episode 2").
std::optional<Marker> seasonMarker(int index, QStringView name)
{
    if (!mayMatchPattern(index, name))
        return std::nullopt;
    if (index == 0)
        return seasonEpisodeMarker(name);
    return expressionMarker(episodePatterns()[size_t(index)], name, true);
}

std::optional<Marker> bareMarker(QStringView name)
{
    if (!mayMatchBare(name))
        return std::nullopt;
    return expressionMarker(barePattern(), name, false);
}

} // namespace

std::optional<EpisodeMatch> matchEpisode(QStringView name, bool allowBare)
{
    std::optional<Marker> marker;
    for (int index = 0; index < 3 && !marker; ++index)
        marker = seasonMarker(index, name);
    if (!marker && allowBare)
        marker = bareMarker(name);
    if (!marker)
        return std::nullopt;
    QString show = stripTags(name.left(marker->start));
    if (show.isEmpty())
        return std::nullopt;
    return EpisodeMatch{std::move(show), marker->season, marker->episode};
}

std::optional<QString> episodeName(QStringView name)
{
    std::optional<Marker> marker;
    for (int index = 0; index < 3 && !marker; ++index)
        marker = seasonMarker(index, name);
    if (!marker)
        marker = bareMarker(name);
    if (!marker)
        return std::nullopt;
    QString title = stripTags(name.mid(marker->end));
    return title.isEmpty() ? std::nullopt : std::optional<QString>(std::move(title));
}

QStringView writtenPathExtension(QStringView url)
{
    if (const auto hash = url.indexOf(u'#'); hash >= 0)
        url = url.left(hash);
    if (const auto query = url.indexOf(u'?'); query >= 0)
        url = url.left(query);
    const auto dot = url.lastIndexOf(u'.');
    if (dot < 0 || dot < url.lastIndexOf(u'/'))
        return {};
    const QStringView extension = url.mid(dot + 1);
    if (extension.size() > 8)
        return {};
    for (const QChar c : extension) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')))
            return {};
    }
    return extension;
}

std::optional<QString> pathExtension(QStringView url)
{
    const QStringView extension = writtenPathExtension(url);
    if (extension.isEmpty())
        return std::nullopt;
    QString lower(extension.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < extension.size(); ++i) {
        const QChar c = extension[i];
        lower[i] = isAsciiUpper(c) ? QChar(c.unicode() + 32) : c;
    }
    return lower;
}

QString m3uHash(QStringView text)
{
    // Called for every entry of a playlist: the algorithm is looked up once and the digest context
    // reused, which the one-shot helpers do not do.
    struct Digest {
        EVP_MD* algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        ~Digest()
        {
            EVP_MD_CTX_free(context);
            EVP_MD_free(algorithm);
        }
    };
    thread_local const Digest sha256;
    // Stream URLs are nearly always ASCII, which is its own UTF-8.
    QVarLengthArray<char, 1024> utf8(text.size());
    qsizetype ascii = 0;
    while (ascii < text.size() && text[ascii].unicode() < 0x80) {
        utf8[ascii] = char(text[ascii].unicode());
        ++ascii;
    }
    if (ascii < text.size()) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        utf8.resize(encoder.requiredSpace(text.size()));
        utf8.resize(encoder.appendToBuffer(utf8.data(), text) - utf8.data());
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!sha256.algorithm || !sha256.context || !EVP_DigestInit_ex2(sha256.context, sha256.algorithm, nullptr)
        || !EVP_DigestUpdate(sha256.context, utf8.constData(), size_t(utf8.size()))
        || !EVP_DigestFinal_ex(sha256.context, digest, &length))
        throw std::runtime_error("SHA-256 unavailable");
    static constexpr char hex[] = "0123456789abcdef";
    QString result(16, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (int i = 0; i < 8; ++i) {
        out[2 * i] = char16_t(hex[digest[i] >> 4]);
        out[2 * i + 1] = char16_t(hex[digest[i] & 15]);
    }
    return result;
}

Credentials m3uCredentials(const QString& text) { return Credentials{QString(), text}; }

bool isSeriesGroup(QStringView group) { return seriesGroupPattern().match(group).hasMatch(); }

bool isVideoType(QStringView type)
{
    return type == u"video" || type == u"movie" || type == u"vod" || type == u"series";
}

M3uClassification classifyM3uVideo(QStringView name, bool allowBare)
{
    M3uClassification result;
    result.match = matchEpisode(name, allowBare);
    result.kind = result.match ? M3uKind::episode : M3uKind::movie;
    return result;
}

M3uClassification classifyM3u(QStringView url, QStringView type, bool seriesGroup, QStringView name)
{
    QStringView path = url;
    if (const auto query = path.indexOf(u'?'); query >= 0)
        path = path.left(query);
    const PathMarkers markers = pathMarkers(path);
    const bool seriesHint = markers.series || type == u"series";
    if (type == u"live" || markers.live)
        return {};
    if (!seriesHint && !isVideoType(type) && !markers.movie) {
        M3uClassification result;
        const auto extension = pathExtension(url);
        result.deferred = extension && isVideoExtension(*extension);
        return result;
    }
    return classifyM3uVideo(name, seriesHint || seriesGroup);
}
