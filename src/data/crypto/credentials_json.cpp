#include "data/crypto/credentials_json.h"

#include "core/json_utf8.h"
#include "core/models.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the exact login shape. Gives up (none) on anything it does not expect, leaving the
// verdict to the general reader: other shapes, unusual escapes, raw control characters, bad UTF-8.
class LoginReader {
public:
    explicit LoginReader(QByteArrayView text) : at_(text.data()), end_(text.data() + text.size()) {}

    std::optional<Credentials> read()
    {
        if (!punctuation('{') || !key("username") || !punctuation(':'))
            return std::nullopt;
        std::optional<QString> username = string();
        if (!username || !punctuation(',') || !key("password") || !punctuation(':'))
            return std::nullopt;
        std::optional<QString> password = string();
        if (!password || !punctuation('}'))
            return std::nullopt;
        skipSpace();
        if (at_ != end_)
            return std::nullopt;
        return Credentials{std::move(*username), std::move(*password)};
    }

private:
    void skipSpace()
    {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r'))
            ++at_;
    }

    bool punctuation(char c)
    {
        skipSpace();
        if (at_ == end_ || *at_ != c)
            return false;
        ++at_;
        return true;
    }

    bool key(QByteArrayView name)
    {
        skipSpace();
        if (end_ - at_ < name.size() + 2 || at_[0] != '"' || at_[name.size() + 1] != '"'
            || QByteArrayView(at_ + 1, name.size()) != name)
            return false;
        at_ += name.size() + 2;
        return true;
    }

    std::optional<QString> string()
    {
        if (!punctuation('"'))
            return std::nullopt;
        // Find the closing quote first: no byte gives more than one UTF-16 unit, so its distance
        // bounds the text's length.
        const char* close = at_;
        while (close < end_ && *close != '"') {
            if (*close == '\\' && ++close == end_)
                break;
            ++close;
        }
        if (close == end_)
            return std::nullopt;
        QString text(close - at_, Qt::Uninitialized);
        char16_t* const start = reinterpret_cast<char16_t*>(text.data());
        char16_t* cursor = start;
        const auto* p = reinterpret_cast<const unsigned char*>(at_);
        const auto* const stop = reinterpret_cast<const unsigned char*>(close);
        while (p < stop) {
            const unsigned char b = *p;
            if (b >= 0x20 && b < 0x80 && b != '\\') {
                *cursor++ = b;
                ++p;
            } else if (b == '\\') {
                const int length = escape(p, stop, cursor);
                if (length == 0)
                    return std::nullopt;
                p += length;
            } else {
                const int length = multiByte(p, stop, cursor);
                if (length == 0)
                    return std::nullopt;
                p += length;
            }
        }
        text.resize(cursor - start);
        at_ = close + 1;
        return text;
    }

    // The escape at `p`, appended to `out`; its length in bytes, or 0 when it is not one.
    static int escape(const unsigned char* p, const unsigned char* stop, char16_t*& out)
    {
        switch (p[1]) { // the closing quote search never leaves a backslash last
        case '"': *out++ = u'"'; return 2;
        case '\\': *out++ = u'\\'; return 2;
        case '/': *out++ = u'/'; return 2;
        case 'b': *out++ = u'\b'; return 2;
        case 'f': *out++ = u'\f'; return 2;
        case 'n': *out++ = u'\n'; return 2;
        case 'r': *out++ = u'\r'; return 2;
        case 't': *out++ = u'\t'; return 2;
        case 'u': {
            if (stop - p < 6)
                return 0;
            int unit = 0;
            for (int i = 2; i < 6; ++i) {
                const int digit = hexValue(char(p[i]));
                if (digit < 0)
                    return 0;
                unit = unit << 4 | digit;
            }
            // Halves of a pair follow each other as two escapes; a lone half stays as it is.
            *out++ = char16_t(unit);
            return 6;
        }
        default:
            return 0;
        }
    }

    // A well-formed UTF-8 sequence of 2 to 4 bytes at `p`, appended to `out`; its length, or 0.
    static int multiByte(const unsigned char* p, const unsigned char* stop, char16_t*& out)
    {
        const unsigned char lead = p[0];
        int length = 0;
        char32_t point = 0;
        unsigned char low = 0x80, high = 0xbf; // the range of the second byte
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            point = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            point = lead & 0x0f;
            if (lead == 0xe0)
                low = 0xa0; // no overlong forms
            if (lead == 0xed)
                high = 0x9f; // no surrogates
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            point = lead & 0x07;
            if (lead == 0xf0)
                low = 0x90;
            if (lead == 0xf4)
                high = 0x8f; // nothing above U+10FFFF
        } else {
            return 0;
        }
        if (stop - p < length || p[1] < low || p[1] > high)
            return 0;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return 0;
            point = point << 6 | (p[i] & 0x3f);
        }
        if (QChar::requiresSurrogates(point)) {
            *out++ = QChar::highSurrogate(point);
            *out++ = QChar::lowSurrogate(point);
        } else {
            *out++ = char16_t(point);
        }
        return length;
    }

    const char* at_;
    const char* end_;
};

} // namespace

QByteArray credentialsJson(const Credentials& credentials)
{
    QByteArray out;
    // Room for the usual text plus a little escaping; growing beyond reallocates in place.
    const qsizetype expected = credentials.username.size() + credentials.password.size();
    out.reserve(expected + expected / 8 + 64);
    out.append("{\"username\":");
    appendJsonUtf8(out, credentials.username);
    out.append(",\"password\":");
    appendJsonUtf8(out, credentials.password);
    out.append('}');
    return out;
}

QByteArray loginJsonWithUtf8Password(QByteArrayView password)
{
    QByteArray out;
    out.reserve(password.size() + password.size() / 8 + 64);
    out.append("{\"username\":\"\",\"password\":");
    appendJsonEscapedUtf8(out, password);
    out.append('}');
    return out;
}

std::optional<Credentials> readCredentialsJson(QByteArrayView utf8)
{
    if (auto login = LoginReader(utf8).read())
        return login;
    // Any other shape reads as it always has: the text decoded (bad UTF-8 replaced) and parsed.
    const QJsonObject object = QJsonDocument::fromJson(QString::fromUtf8(utf8).toUtf8()).object();
    const QJsonValue username = object.value(QLatin1String("username"));
    const QJsonValue password = object.value(QLatin1String("password"));
    if (!username.isString() || !password.isString())
        return std::nullopt;
    return Credentials{username.toString(), password.toString()};
}
