/*
 * Reads snapshot text in exactly the layout encodeUtf8 produces, with a cursor over a QStringView
 * that only moves forward. Reader supplies literal matching, single-character steps, JSON strings
 * and integers. episode() and readEncodedM3uSnapshot chain these in the fixed key order. Any
 * mismatch, including whitespace, extra keys or trailing text, gives nullopt, so the caller can
 * use the general JSON parser instead. Nothing here throws.
 */
#include "data/m3u/m3u_snapshot_reader.h"

namespace {

// pos_ stays within [0, text_.size()]. A failed read may leave it part-way through a token, so
// every caller stops at the first failure and never retries.
class Reader {
public:
    explicit Reader(QStringView text) : text_(text) {}

    bool literal(QStringView expected)
    {
        if (!text_.sliced(pos_).startsWith(expected))
            return false;
        pos_ += expected.size();
        return true;
    }
    bool next(QChar c)
    {
        if (pos_ >= text_.size() || text_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }
    bool atEnd() const { return pos_ == text_.size(); }

    std::optional<QString> string()
    {
        if (!next(u'"'))
            return std::nullopt;
        const qsizetype start = pos_;
        // The common case: no escapes up to the closing quote.
        qsizetype end = start;
        // The scan stops at a quote, a backslash or a control character. Stopping at a quote means
        // the string had no escapes, and it is copied once.
        while (end < text_.size() && text_[end] != u'"' && text_[end] != u'\\' && text_[end] >= u' ')
            ++end;
        if (end < text_.size() && text_[end] == u'"') {
            pos_ = end + 1;
            return text_.sliced(start, end - start).toString();
        }
        // Otherwise the plain prefix is kept and decoding continues one character at a time from
        // where the scan stopped. If the scan hit the end, the loop never runs and the string
        // counts as unterminated.
        QString out = text_.sliced(start, end - start).toString();
        pos_ = end;
        while (pos_ < text_.size()) {
            const QChar c = text_[pos_++];
            if (c == u'"')
                return out;
            // A raw control character inside a JSON string rejects the text.
            if (c < u' ')
                return std::nullopt;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size())
                return std::nullopt;
            switch (text_[pos_++].unicode()) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case '/': out += u'/'; break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u': {
                if (pos_ + 4 > text_.size())
                    return std::nullopt;
                char16_t code = 0;
                for (int i = 0; i < 4; ++i) {
                    const char16_t h = text_[pos_ + i].unicode();
                    const int digit = h >= '0' && h <= '9' ? h - '0'
                        : h >= 'a' && h <= 'f'             ? h - 'a' + 10
                        : h >= 'A' && h <= 'F'             ? h - 'A' + 10
                                                           : -1;
                    if (digit < 0)
                        return std::nullopt;
                    code = char16_t(code * 16 + digit);
                }
                out += QChar(code);
                pos_ += 4;
                break;
            }
            // Any other escape letter rejects the text.
            default: return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::optional<int> integer()
    {
        const qsizetype start = pos_;
        if (pos_ < text_.size() && text_[pos_] == u'-')
            ++pos_;
        while (pos_ < text_.size() && text_[pos_] >= u'0' && text_[pos_] <= u'9')
            ++pos_;
        bool ok = false;
        const int value = text_.sliced(start, pos_ - start).toInt(&ok);
        // toInt fails on "", "-" and values outside int such as 2147483648. The length check also
        // caps the text at 11 characters, a sign plus ten digits.
        if (!ok || pos_ - start > 11)
            return std::nullopt;
        return value;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

std::optional<M3uEpisode> episode(Reader& in)
{
    M3uEpisode result;
    std::optional<QString> id, title, extension;
    std::optional<int> season, number;
    // The assignments inside the condition run left to right and stop at the first mismatch, so a
    // field is read only when every earlier one matched.
    if (!in.literal(u"{\"id\":") || !(id = in.string()) || !in.literal(u",\"title\":") || !(title = in.string())
        || !in.literal(u",\"season\":") || !(season = in.integer()) || !in.literal(u",\"episode\":")
        || !(number = in.integer()) || !in.literal(u",\"extension\":") || !(extension = in.string())
        || !in.literal(u",\"logo\":"))
        return std::nullopt;
    // The logo is either the literal null or a quoted string; anything else fails.
    if (!in.literal(u"null")) {
        result.logo = in.string();
        if (!result.logo)
            return std::nullopt;
    }
    if (!in.next(u'}'))
        return std::nullopt;
    result.id = std::move(*id);
    result.title = std::move(*title);
    result.season = *season;
    result.episode = *number;
    result.extension = std::move(*extension);
    return result;
}

} // namespace

std::optional<M3uSnapshot> readEncodedM3uSnapshot(QStringView text)
{
    Reader in(text);
    M3uSnapshot snapshot;
    // The version must be 1, and streams must come first, with no spaces anywhere.
    if (!in.literal(u"{\"v\":1,\"streams\":{"))
        return std::nullopt;
    // An immediate '}' is the empty object. Otherwise members are read while commas follow, and a
    // trailing comma fails because string() then needs a quote.
    if (!in.next(u'}')) {
        do {
            auto id = in.string();
            if (!id || !in.next(u':'))
                return std::nullopt;
            auto url = in.string();
            if (!url)
                return std::nullopt;
            // QHash::insert replaces an earlier value, so with duplicate ids the last one wins, as
            // with episodes below.
            snapshot.streams.insert(std::move(*id), std::move(*url));
        } while (in.next(u','));
        if (!in.next(u'}'))
            return std::nullopt;
    }
    if (!in.literal(u",\"guideUrls\":["))
        return std::nullopt;
    if (!in.next(u']')) {
        do {
            auto url = in.string();
            if (!url)
                return std::nullopt;
            snapshot.guideUrls.append(std::move(*url));
        } while (in.next(u','));
        if (!in.next(u']'))
            return std::nullopt;
    }
    if (!in.literal(u",\"episodes\":{"))
        return std::nullopt;
    if (!in.next(u'}')) {
        do {
            auto seriesId = in.string();
            if (!seriesId || !in.literal(u":["))
                return std::nullopt;
            std::vector<M3uEpisode> list;
            if (!in.next(u']')) {
                do {
                    auto read = episode(in);
                    if (!read)
                        return std::nullopt;
                    list.push_back(std::move(*read));
                } while (in.next(u','));
                if (!in.next(u']'))
                    return std::nullopt;
            }
            snapshot.episodes.insert(std::move(*seriesId), std::move(list));
        } while (in.next(u','));
        if (!in.next(u'}'))
            return std::nullopt;
    }
    // The closing brace must be the very last character; trailing text, even a newline, hands the
    // text to the general parser.
    if (!in.next(u'}') || !in.atEnd())
        return std::nullopt;
    return snapshot;
}
