/*
 * Converts stored sort choices to and from JSON, decides which title order a library may use,
 * orders titles and categories by name, and derives the added, year and rating values from
 * provider text. parse reads each library's object through parseLibrary, which drops any title
 * order the library does not offer. effective and unavailableReason then check an order against a
 * playlist's SortAvailability. nameOrder sorts each distinct title once and maps the result back
 * to input positions. year and rating try their sources in a fixed order, and hand-written
 * scanners keep the regular expressions away from most titles.
 */
#include "data/browsing/sorting.h"

#include "text/message_table.h"

#include <QHash>
#include <QJsonValue>
#include <QRegularExpression>
#include <charconv>

bool isScriptSpace(QChar c)
{
    // Below 0x80 only the space and tab through carriage return (9 to 13) count; above it, only
    // the fixed list of Unicode spaces counts.
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == ' ' || (u >= '\t' && u <= '\r');
    return u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F
        || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

QString scriptPattern(QStringView pattern)
{
    // The ECMAScript white-space set as class members with no brackets of their own, so the same
    // text can sit inside an existing class or be wrapped in one.
    static const QString members =
        QStringLiteral(R"(\t\n\x0b\f\r \x{a0}\x{1680}\x{2000}-\x{200a}\x{2028}\x{2029}\x{202f}\x{205f}\x{3000}\x{feff})");
    QString result;
    result.reserve(pattern.size() + 8 * members.size());
    // Tracks whether the scan is inside an unescaped [...]: there \s becomes the bare members, and
    // outside it becomes a bracketed class. Example: "\s+" turns into "[members]+" and "[\s-]"
    // into "[members-]".
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Every escape is copied as its two units, so an escaped bracket or backslash never opens
        // or closes a class; a backslash that ends the pattern falls through and is copied alone.
        if (c == u'\\' && i + 1 < pattern.size()) {
            if (pattern[i + 1] != u's')
                result += pattern.sliced(i, 2);
            else if (inClass)
                result += members;
            else
                result += QLatin1Char('[') + members + QLatin1Char(']');
            ++i;
            continue;
        }
        if (c == u'[' && !inClass)
            inClass = true;
        else if (c == u']' && inClass)
            inClass = false;
        result += c;
    }
    return result;
}

namespace {

template <class Order, std::size_t N>
std::optional<Order> orderWithCode(const std::array<Order, N>& orders, const QJsonValue& code)
{
    // A missing or non-string value, or a code that no order has, gives none, and the caller keeps
    // its default.
    if (!code.isString())
        return std::nullopt;
    const QString text = code.toString();
    for (const auto order : orders) {
        if (sortCode(order) == text)
            return order;
    }
    return std::nullopt;
}

QJsonObject encodeLibrary(const LibrarySort& sort)
{
    return QJsonObject{{QStringLiteral("categories"), sortCode(sort.categories)},
                       {QStringLiteral("titles"), sortCode(sort.titles)}};
}

LibrarySort parseLibrary(Library library, const QJsonObject& object)
{
    LibrarySort sort;
    sort.categories = orderWithCode(allCategorySorts, object.value(QStringLiteral("categories")))
                          .value_or(CategorySort::provider);
    const auto titles = orderWithCode(allTitleSorts, object.value(QStringLiteral("titles")));
    // A known title order that the library does not offer, such as "year" for live, is dropped,
    // and titles stay at LibrarySort's provider default.
    const auto& offered = SortRules::offered(library);
    if (titles && std::find(offered.begin(), offered.end(), *titles) != offered.end())
        sort.titles = *titles;
    return sort;
}

const char* libraryKey(Library library)
{
    // Any value other than LIVE and MOVIES falls through to "series", so the function always
    // returns a key.
    switch (library) {
    case Library::LIVE:
        return "live";
    case Library::MOVIES:
        return "movies";
    case Library::SERIES:
        break;
    }
    return "series";
}

// A year within 1900–2100 from the first capture of the pattern's last match, or none.
std::optional<int> yearFrom(const QRegularExpression& pattern, const QString& text, bool lastMatch)
{
    // Empty text matches nothing. With lastMatch the loop walks every match so that found ends as
    // the final one; otherwise only the first match is taken.
    if (text.isEmpty())
        return std::nullopt;
    QRegularExpressionMatch found;
    if (lastMatch) {
        auto matches = pattern.globalMatch(text);
        while (matches.hasNext())
            found = matches.next();
    } else {
        found = pattern.match(text);
    }
    if (!found.hasMatch())
        return std::nullopt;
    // toInt gives 0 when the capture is not a number, and the range check then rejects it.
    const int year = found.captured(1).toInt();
    if (year < 1900 || year > 2100)
        return std::nullopt;
    return year;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The year of the last "[(\[]((?:19|20)\d{2})[)\]]" in a name, read without the expression engine
// (imports call this for every title). Matches cannot overlap, as each opens and closes with a
// different kind of bracket, so the last match is at the last opening where the pattern matches.
// A non-ASCII character in place of the last two digits is left to the expression, and so is a name
// that is not valid UTF-16, in which the expression finds nothing.
std::optional<int> bracketedYear(const QRegularExpression& pattern, const QString& name)
{
    if (!QStringView(name).isValidUtf16())
        return yearFrom(pattern, name, true);
    // Each six-unit window runs from opening bracket to closing bracket, starting at the last
    // window that fits and moving back to the start. A name shorter than six units starts below
    // zero and finds nothing. Example: "Film (2019)" has size 11, so i starts at 5, where "(2019)"
    // gives 2000 + 1*10 + 9 = 2019.
    for (qsizetype i = name.size() - 6; i >= 0; --i) {
        const QChar open = name[i];
        if ((open != u'(' && open != u'[') || !((name[i + 1] == u'1' && name[i + 2] == u'9')
                                               || (name[i + 1] == u'2' && name[i + 2] == u'0')))
            continue;
        const QChar tens = name[i + 3], ones = name[i + 4];
        if (tens.unicode() >= 0x80 || ones.unicode() >= 0x80)
            return yearFrom(pattern, name, true);
        // The closing bracket need not pair with the opening one: "(1999]" counts, as it does in
        // the expression. Both century prefixes keep the result within 1900–2099, so no range
        // check is needed here.
        if (isAsciiDigit(tens) && isAsciiDigit(ones) && (name[i + 5] == u')' || name[i + 5] == u']'))
            return (name[i + 1] == u'1' ? 1900 : 2000) + (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
    }
    return std::nullopt;
}

// "\s[-\u2013]\s((?:19|20)\d{2})\s*$" needs a dash with a "1" or "2" two places after it.
bool mayEndInDashedYear(QStringView name)
{
    // A screen only: true does not promise that the expression matches, but false means it cannot,
    // so year skips the expression for most names.
    for (qsizetype i = 0; i + 2 < name.size(); ++i)
        if ((name[i] == u'-' || name[i] == u'\u2013') && (name[i + 2] == u'1' || name[i + 2] == u'2'))
            return true;
    return false;
}

// "^\s*(\d{4})" without the regular-expression engine: imports call this for every title.
std::optional<int> leadingYear(QStringView text)
{
    qsizetype at = 0;
    // Leading white space is the same ECMAScript set as the expressions' \s. Example: "
    // 2019-05-01" skips one space and reads 2019; "1850" reads but fails the range check; "20A9"
    // fails on the letter.
    while (at < text.size() && isScriptSpace(text[at]))
        ++at;
    if (text.size() - at < 4)
        return std::nullopt;
    int year = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        year = year * 10 + (text[i].unicode() - u'0');
    }
    if (year < 1900 || year > 2100)
        return std::nullopt;
    return year;
}

// QStringView::toDouble, with the plain decimals providers send ("7", "8.45") read without its slow
// general path; both round to the nearest double.
double decimalValue(QStringView text, bool* ok)
{
    char plain[32];
    if (text.size() > qsizetype(sizeof(plain)))
        return text.toDouble(ok);
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool digit = c >= u'0' && c <= u'9';
        const bool digitAround = i > 0 && i + 1 < text.size() && plain[i - 1] != '.';
        if (!digit && !(c == u'.' && !point && digitAround))
            return text.toDouble(ok);
        point = point || c == u'.';
        plain[i] = char(c);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain, plain + text.size(), value);
    *ok = !text.isEmpty() && error == std::errc() && end == plain + text.size();
    return *ok ? value : 0;
}

std::optional<double> ratingWithin(QStringView text, double maximum)
{
    bool ok = false;
    const double value = decimalValue(text.trimmed(), &ok);
    // !(value > 0) also rejects NaN. Out of ten, "0", "-1" and "11" give none, while "10" gives
    // 10.
    if (!ok || !(value > 0) || !(value <= maximum))
        return std::nullopt;
    return value;
}

} // namespace

QString sortCode(CategorySort order)
{
    // A value outside the listed orders falls through to the last code, so every value encodes.
    switch (order) {
    case CategorySort::provider:
        return QStringLiteral("provider");
    case CategorySort::name:
        return QStringLiteral("name");
    case CategorySort::nameDesc:
        break;
    }
    return QStringLiteral("name-desc");
}

QString sortCode(TitleSort order)
{
    switch (order) {
    case TitleSort::provider:
        return QStringLiteral("provider");
    case TitleSort::added:
        return QStringLiteral("added");
    case TitleSort::name:
        return QStringLiteral("name");
    case TitleSort::nameDesc:
        return QStringLiteral("name-desc");
    case TitleSort::year:
        return QStringLiteral("year");
    case TitleSort::rating:
        break;
    }
    return QStringLiteral("rating");
}

const LibrarySort& SortPreferences::of(Library library) const
{
    switch (library) {
    case Library::LIVE:
        return live;
    case Library::MOVIES:
        return movies;
    case Library::SERIES:
        break;
    }
    return series;
}

SortPreferences SortPreferences::withLibrary(Library library, const LibrarySort& sort) const
{
    // Returns a changed copy and leaves this object as it is; a library value outside the three
    // cases changes nothing.
    SortPreferences copy = *this;
    switch (library) {
    case Library::LIVE:
        copy.live = sort;
        break;
    case Library::MOVIES:
        copy.movies = sort;
        break;
    case Library::SERIES:
        copy.series = sort;
        break;
    }
    return copy;
}

bool SortAvailability::supports(TitleSort order) const
{
    // Provider and both name orders need no stored value, so they are always supported.
    switch (order) {
    case TitleSort::added:
        return added;
    case TitleSort::year:
        return year;
    case TitleSort::rating:
        return rating;
    default:
        return true;
    }
}

const std::vector<TitleSort>& SortRules::offered(Library library)
{
    // Live offers neither year nor rating; every other library offers all six orders in
    // allTitleSorts order.
    static const std::vector<TitleSort> live{TitleSort::provider, TitleSort::name, TitleSort::nameDesc,
                                             TitleSort::added};
    static const std::vector<TitleSort> all(allTitleSorts.begin(), allTitleSorts.end());
    return library == Library::LIVE ? live : all;
}

QJsonObject SortRules::encode(const SortPreferences& preferences)
{
    QJsonObject object;
    for (const auto library : allLibraries)
        object.insert(QLatin1String(libraryKey(library)), encodeLibrary(preferences.of(library)));
    return object;
}

SortPreferences SortRules::parse(const QJsonValue& value)
{
    SortPreferences preferences;
    // A value that is not an object leaves everything at provider order, and a library entry that
    // is missing or not an object leaves that library at provider order.
    if (!value.isObject())
        return preferences;
    const QJsonObject object = value.toObject();
    for (const auto library : allLibraries) {
        const QJsonValue entry = object.value(QLatin1String(libraryKey(library)));
        if (entry.isObject())
            preferences = preferences.withLibrary(library, parseLibrary(library, entry.toObject()));
    }
    return preferences;
}

TitleSort SortRules::effective(Library library, TitleSort order, const SortAvailability& availability)
{
    const auto& orders = offered(library);
    const bool isOffered = std::find(orders.begin(), orders.end(), order) != orders.end();
    // Example: year on a live library is not offered, and rating on a playlist with no ratings is
    // not supported; both give provider.
    return isOffered && availability.supports(order) ? order : TitleSort::provider;
}

int SortRules::compareNames(const QString& a, const QString& b)
{
    // Example: "apple" and "Apple" lower to the same text, so the originals decide, and "Apple"
    // (0x41) sorts before "apple" (0x61).
    return compareLowered(a.toLower(), a, b.toLower(), b);
}

int SortRules::compareLowered(const QString& lowerA, const QString& a, const QString& lowerB, const QString& b)
{
    const int folded = QString::compare(lowerA, lowerB, Qt::CaseSensitive);
    if (folded != 0)
        return folded;
    return QString::compare(a, b, Qt::CaseSensitive);
}

std::vector<std::size_t> SortRules::nameOrder(const std::vector<QStringView>& titles,
                                              const std::vector<QStringView>& lowered, bool descending)
{
    // Catalogs repeat names (a film in several qualities, numbered copies): each distinct name is
    // sorted once, and equal names keep input order, so the titles of a name follow it by position.
    std::vector<quint32> nameOf(titles.size());
    // Distinct names are numbered by first appearance, and firstWithName holds each name's first
    // input index, whose lowered text stands for the name. Names are told apart by exact text, so
    // "Apple" and "apple" are two names.
    std::vector<std::size_t> firstWithName;
    {
        QHash<QStringView, quint32> names;
        names.reserve(qsizetype(titles.size()));
        for (std::size_t i = 0; i < titles.size(); ++i) {
            auto found = names.constFind(titles[i]);
            if (found == names.constEnd()) {
                found = names.insert(titles[i], quint32(firstWithName.size()));
                firstWithName.push_back(i);
            }
            nameOf[i] = *found;
        }
    }

    // The first sixteen code units of each lowered name, packed into integers in comparison order,
    // settle most comparisons without touching the texts; only equal prefixes compare the names.
    constexpr int words = 4;
    struct Entry {
        quint64 prefix[words];
        quint32 name;
    };
    std::vector<Entry> entries(firstWithName.size());
    for (std::size_t name = 0; name < firstWithName.size(); ++name) {
        const QStringView text = lowered[firstWithName[name]];
        Entry& entry = entries[name];
        std::fill(std::begin(entry.prefix), std::end(entry.prefix), quint64(0));
        // Each unit takes 16 bits, with the first of every four in the top bits, so integer order
        // equals code-unit order; units past the end of a short name stay zero.
        for (qsizetype unit = 0; unit < 4 * words && unit < text.size(); ++unit)
            entry.prefix[unit / 4] |= quint64(text[unit].unicode()) << (16 * (3 - unit % 4));
        entry.name = quint32(name);
    }
    // distinct names never compare equal: names equal when lowered differ in their own text
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        int result = 0;
        for (int word = 0; word < words && result == 0; ++word) {
            if (a.prefix[word] != b.prefix[word])
                result = a.prefix[word] < b.prefix[word] ? -1 : 1;
        }
        // When all four words tie, the full lowered texts decide, then the exact titles.
        if (result == 0) {
            const std::size_t first = firstWithName[a.name];
            const std::size_t second = firstWithName[b.name];
            result = lowered[first].compare(lowered[second], Qt::CaseSensitive);
            if (result == 0)
                result = titles[first].compare(titles[second], Qt::CaseSensitive);
        }
        // descending flips the order between names, but titles that share a name still come out in
        // input order.
        return descending ? result > 0 : result < 0;
    });

    // each name's place in the output, then its titles in input order
    std::vector<std::size_t> start(entries.size() + 1, 0);
    // start[name + 1] ends up holding how many titles carry each name.
    for (const quint32 name : nameOf)
        ++start[name + 1];
    std::vector<std::size_t> placed(entries.size());
    std::size_t next = 0;
    // For each name in sorted order, placed records the running total of earlier counts, which is
    // where that name's first title goes.
    for (const Entry& entry : entries) {
        placed[entry.name] = next;
        next += start[entry.name + 1];
    }
    std::vector<std::size_t> positions(titles.size());
    // Example: titles b, a, b give names b=0 and a=1 with counts 2 and 1. Sorting as a, b gives
    // placed a=0 and b=1, so positions come out 1, 0, 2.
    for (std::size_t i = 0; i < titles.size(); ++i)
        positions[placed[nameOf[i]]++] = i;
    return positions;
}

bool SortRules::isUncategorized(const QString& id)
{
    // Only the suffix is checked, so the bucket matches whatever prefix the id carries.
    return id.endsWith(QLatin1String(":category:uncategorized"));
}

std::optional<qint64> SortRules::added(QStringView text)
{
    bool ok = false;
    // Example: " 42 " reads as 42, while "0", "-5", "1.5" and empty text give none.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

std::optional<int> SortRules::year(QStringView year, QStringView releaseDate, const QString& name)
{
    // Both expressions are built once and shared by every call. The dashed one goes through
    // scriptPattern so its \s takes the same spaces that leadingYear skips.
    static const QRegularExpression bracketed(QStringLiteral("[(\\[]((?:19|20)\\d{2})[)\\]]"));
    static const QRegularExpression dashed(scriptPattern(u"\\s[-\u2013]\\s((?:19|20)\\d{2})\\s*$"));
    // The first year found wins: the year field, then the release date's leading digits, a
    // bracketed year, and last a dashed year at the end of the name. Example: empty fields and the
    // name "Film - 2019" reach the last step and give 2019.
    if (auto found = leadingYear(year))
        return found;
    if (auto found = leadingYear(releaseDate))
        return found;
    if (auto found = bracketedYear(bracketed, name))
        return found;
    if (!mayEndInDashedYear(name))
        return std::nullopt;
    return yearFrom(dashed, name, false);
}

std::optional<double> SortRules::rating(QStringView rating, QStringView fivePointRating)
{
    // A rating out of ten that is missing, zero or over ten falls through to the five-point field,
    // where "4.5" gives 9.
    if (auto outOfTen = ratingWithin(rating, 10))
        return outOfTen;
    if (auto outOfFive = ratingWithin(fivePointRating, 5))
        return *outOfFive * 2;
    return std::nullopt;
}

QString SortRules::titleSortLabel(Library library, TitleSort order)
{
    switch (order) {
    case TitleSort::provider:
        // Provider order of a live library takes the channel-number label.
        return library == Library::LIVE ? S().sortChannelNumber : S().sortProvider;
    case TitleSort::added:
        return S().sortAdded;
    case TitleSort::name:
        return S().sortName;
    case TitleSort::nameDesc:
        return S().sortNameDesc;
    case TitleSort::year:
        return S().sortYear;
    case TitleSort::rating:
        break;
    }
    return S().sortRating;
}

std::optional<QString> SortRules::unavailableReason(TitleSort order, const SortAvailability& availability)
{
    if (availability.supports(order))
        return std::nullopt;
    // Before a complete import no value is known, so every unsupported order gets the refresh
    // message, whichever order it is.
    if (!availability.imported)
        return S().sortAfterRefresh.str();
    switch (order) {
    case TitleSort::year:
        return S().sortNoYear.str();
    case TitleSort::rating:
        return S().sortNoRating.str();
    // Provider and name orders are always supported and returned none above, so only added reaches
    // the default.
    default:
        return S().sortNoAdded.str();
    }
}
