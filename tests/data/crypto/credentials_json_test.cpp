/*
 * Checks credentialsJson and readCredentialsJson, the writer and reader of a login's JSON text,
 * against orderedJsonText and a plain QJsonDocument reading. It also checks decodeBase64 against
 * Qt's strict decoding. Round-trip cases pass awkward texts through the writer, both readers, and
 * a full encrypt and decrypt. Further tables cover texts the reader must accept, texts it must
 * refuse, and large or damaged sealed values.
 */
#include "data/crypto/credential_cipher.h"
#include "data/crypto/credentials_json.h"
#include "core/errors.h"
#include "core/json_text.h"
#include "support/event_loop.h"
#include "support/temp_data_dir.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Builds a text from raw UTF-16 code units, which lets lone surrogates in; the list size gives the
// length.
QString units(std::initializer_list<char16_t> list)
{
    return QString(reinterpret_cast<const QChar*>(list.begin()), qsizetype(list.size()));
}

// All 32 C0 control characters, followed by DEL.
QString controlCharacters()
{
    QString text;
    for (char16_t c = 0; c < 0x20; ++c)
        text += QChar(c);
    return text + QChar(0x7f);
}

// What QJsonDocument alone makes of a text: the reading every login text had before.
std::optional<Credentials> generalReading(const QByteArray& utf8)
{
    // The bytes first pass through QString::fromUtf8, so invalid UTF-8 becomes U+FFFD before
    // parsing. Both members must then be strings.
    const QJsonObject object = QJsonDocument::fromJson(QString::fromUtf8(utf8).toUtf8()).object();
    if (!object.value("username").isString() || !object.value("password").isString())
        return std::nullopt;
    return Credentials{object.value("username").toString(), object.value("password").toString()};
}

// Reports a FormatError's message, any other exception with a prefix, or "no failure".
QString formatFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FormatError& error) {
        return QString::fromUtf8(error.what());
    } catch (const std::exception& other) {
        return QStringLiteral("other failure: ") + QString::fromUtf8(other.what());
    }
    return QStringLiteral("no failure");
}

} // namespace

TEST(CredentialsJson, RoundTripsEveryTextAsQJsonDocumentWritesIt)
{
    // Units are checked eight at a time: each kind at each place of such a group, and at its edges.
    QString placed;
    // Each of 12 kinds replaces one of 17 letters in turn, giving 204 texts of 17 units, 3468
    // units in all. Seventeen places reach past two groups of eight.
    for (const char16_t kind : {u'"', u'\\', u'\n', char16_t(0x1f), char16_t(0x20), char16_t(0x7e), char16_t(0x7f),
                                char16_t(0x80), char16_t(0xe9), char16_t(0xd800), char16_t(0xdc00), char16_t(0xffff)}) {
        for (int at = 0; at < 17; ++at) {
            QString text = QStringLiteral("abcdefghijklmnopq");
            text[at] = QChar(kind);
            placed += text;
        }
    }
    QString long_;
    // Every piece adds quotes, escaped backslashes, a non-BMP character and a tab, so the long
    // text stresses escaping throughout.
    for (int i = 0; i < 20000; ++i)
        long_ += QStringLiteral("{\"id\":\"%1\",\"url\":\"http://h/a\\\\b\"}\u00e9\U0001F3AC\t").arg(i);
    const std::pair<const char*, Credentials> cases[] = {
        {"empty texts", {"", ""}},
        {"plain", {"viewer", "secret"}},
        {"quotes and backslashes", {"\"\\\"", R"({"a":"b\"c\\"})"}},
        {"control characters", {controlCharacters(), "line\nbreak\r\ttab\b\f"}},
        {"slash and delete", {"a/b", QString("x") + QChar(0x7f)}},
        {"accents and Arabic", {"\u00e9l\u00e8ve", "\u0643\u0644\u0645\u0629 \u0627\u0644\u0633\u0631"}},
        {"non-BMP characters", {"\U0001F3AC", "a\U0001F600b\U00010000\U0010FFFF"}},
        {"byte order mark and separators", {"\uFEFFx", "\u2028\u2029\uFEFF"}},
        {"lone surrogates", {units({0xd800}), units({u'a', 0xdc00, 0xdbff, u'b', 0xdfff, 0xd800})}},
        {"a long snapshot-like text", {"", long_}},
        {"every kind of unit at every place of a group", {placed.left(23), placed}},
    };
    TempDataDir dir;
    FileKeyCredentialCipher cipher(dir.file("device.key"));
    for (const auto& [what, login] : cases) {
        // The writer must match orderedJsonText byte for byte, with username first. Both the
        // dedicated reader and the general reading must give the login back.
        const QByteArray written = credentialsJson(login);
        EXPECT_EQ(written, orderedJsonText({{"username", login.username}, {"password", login.password}}).toUtf8())
            << what;
        EXPECT_EQ(readCredentialsJson(written), login) << what;
        EXPECT_EQ(generalReading(written), login) << what;
        EXPECT_EQ(runTask(cipher.decrypt(runTask(cipher.encrypt(login)))), login) << what;
    }
}

TEST(CredentialsJson, OtherLoginTextsReadAsBefore)
{
    const std::pair<QByteArray, Credentials> cases[] = {
        {" \t{\n\"username\" : \"u\" ,\r\n \"password\":\"p\" }\n", {"u", "p"}},
        {R"({"password":"p","username":"u"})", {"u", "p"}},
        {R"({"username":"u","password":"p","extra":[1,{"x":null}]})", {"u", "p"}},
        {R"({"type":"m3u","username":"u","password":"p"})", {"u", "p"}},
        {R"({"user\u006eame":"u","password":"p"})", {"u", "p"}},
        {R"({"username":"\/\u00E9\u00e9\"","password":"\ud83c\udfac|\uDC00|\u0000"})",
         {"/\u00e9\u00e9\"", QString("\U0001F3AC|") + units({0xdc00}) + "|" + QChar(0)}},
        {"{\"username\":\"caf\xc3\xa9\",\"password\":\"\xf0\x9f\x8e\xac\"}", {"caf\u00e9", "\U0001F3AC"}},
        // the general reader takes an unknown escape for the character itself
        {R"({"username":"x","password":"y\q"})", {"x", "yq"}},
        // raw control characters are let through, and the last of repeated members counts
        {"{\"username\":\"a\tb\",\"password\":\"\x01\"}", {"a\tb", QString(QChar(1))}},
        {R"({"username":"a","password":"b","username":"c"})", {"c", "b"}},
        // bad UTF-8 is replaced, as decoding the opened text always did
        {"{\"username\":\"a\xff\",\"password\":\"\xc3\"}", {"a\uFFFD", "\uFFFD"}},
        {"{\"username\":\"\xed\xa0\x80\",\"password\":\"\xc0\xaf\"}",
         {"\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD"}},
    };
    // Each text must give the same login from readCredentialsJson as from the general reading.
    for (const auto& [text, login] : cases) {
        EXPECT_EQ(readCredentialsJson(text), login) << text.toStdString();
        EXPECT_EQ(generalReading(text), login) << text.toStdString();
    }
}

TEST(CredentialsJson, NonLoginTextsAreInvalidCredentials)
{
    const QByteArray texts[] = {
        R"({"username":5,"password":"x"})",
        R"({"username":"x","password":null})",
        R"({"username":"x"})",
        R"({"username":"x","password":"y"} trailing)",
        R"({"username":"x","password":"y")",
        R"({"username":"x" "password":"y"})",
        R"({"username":"x","password":"\u12"})",
        R"({"username":"x","password":"y)",
        "{\"username\":\"x\",\"password\":\"y\\",
        "[]",
        "plain",
        "",
    };
    TempDataDir dir;
    FileKeyCredentialCipher cipher(dir.file("device.key"));
    for (const QByteArray& text : texts) {
        // Each refused text reads as no login. Sealed and then decrypted, it must raise "Invalid
        // credentials" and not some other error.
        EXPECT_EQ(readCredentialsJson(text), std::nullopt) << text.toStdString();
        if (text.isEmpty())
            continue; // sealed, an empty text is too short to open at all
        const QString sealed = runTask(cipher.seal(QString::fromUtf8(text)));
        EXPECT_EQ(formatFailure([&] { runTask(cipher.decrypt(sealed)); }), "Invalid credentials") << text.toStdString();
    }
}

TEST(CredentialsJson, LargeSealedValuesOpenAndBadBase64AnywhereFails)
{
    TempDataDir dir;
    FileKeyCredentialCipher cipher(dir.file("device.key"));
    // The sealed Base64 must pass 1 << 20 characters and still open to the same text.
    const QString text = QString(700000, QChar(u'\u0642')) + "end";
    const QString sealed = runTask(cipher.seal(text));
    ASSERT_GT(sealed.size(), 1 << 20);
    EXPECT_EQ(runTask(cipher.open(sealed)), text);

    // Overwrites as many characters as the new text has, starting at the given place, so the
    // length stays the same.
    auto altered = [&](qsizetype at, const QString& with) { return QString(sealed).replace(at, with.size(), with); };
    // Damage sits late, in the middle, and just before the last group. Decoding must therefore
    // check the whole text, not just its start.
    const std::pair<const char*, QString> cases[] = {
        {"character late in the text", altered(sealed.size() - 9, "*")},
        {"padding in the middle", altered(1 << 19, "==")},
        {"padding before the last group", altered(sealed.size() - 6, "==")},
        {"non-Latin-1 character", altered(900000, QString(QChar(0x0642)))},
    };
    for (const auto& [what, text] : cases) {
        const QString& value = text; // lambdas cannot capture a structured binding in clang 14
        EXPECT_EQ(formatFailure([&] { runTask(cipher.open(value)); }), "Invalid Base64") << what;
        EXPECT_EQ(formatFailure([&] { decodeBase64(value); }), "Invalid Base64") << what;
    }
}

TEST(CredentialsJson, Base64IsStandardAndReadsWhatQtReads)
{
    // every remainder of the sealed length by three: padding of none, one and two characters
    for (const QByteArray plaintext : {"a", "ab", "abc", "abcd"}) {
        // Without a version byte a sealed value is 28 + n bytes. For 29, 30, 31 and 32 the
        // remainders by three are 2, 0, 1 and 2, giving one, no, two and one padding characters.
        // Each must equal Qt's standard re-encoding.
        const QString sealed = sealAesGcm({}, QByteArray(32, 'k'), plaintext);
        EXPECT_EQ(sealed.toLatin1(), decodeBase64(sealed).toBase64()) << plaintext.toStdString();
    }
    const QString texts[] = {"", "AAAA", "AAAAAA==", "AAAAAAA=", "AAAAAAA", "AAAAAA", "AAAAA", "AAAAAA=",
                             "AA==AAAA", "==AAAAAA", "AAAA====", "AAAA*AAAAAAA", "AAAA AAA", "QUJD\u00c9ERG",
                             "QUJDREVGR0hJSktM", "QUJD+/+/"};
    // Where Qt's strict decoding accepts a text, decodeBase64 must give the same bytes. Where Qt
    // refuses it, decodeBase64 must throw "Invalid Base64".
    for (const QString& text : texts) {
        const auto expected = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (expected)
            EXPECT_EQ(decodeBase64(text), expected.decoded) << text.toStdString();
        else
            EXPECT_EQ(formatFailure([&] { decodeBase64(text); }), "Invalid Base64") << text.toStdString();
    }
}
