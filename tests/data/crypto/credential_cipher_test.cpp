/*
 * Checks AES-GCM sealing and opening of bytes, and FileKeyCredentialCipher, which keeps a device
 * key in a file and seals texts and logins with it. Sealed values are Base64 text. The tests
 * decode them to check the layout, flip bits to check authentication, and run the cipher's
 * asynchronous calls to completion with runTask. The key-file tests cover lazy creation, file
 * mode, damaged contents, retrying a failed write, and two seals started together.
 */
#include "data/crypto/credential_cipher.h"
#include "core/errors.h"
#include "support/event_loop.h"
#include "support/temp_data_dir.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QByteArray keyA(32, 'a');
const QByteArray keyB(32, 'b');

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Returns the message of an Error, a prefixed message for any other std::exception, or "no
// failure", so a wrong outcome shows in the compared text.
template <class Error>
QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return QString::fromUtf8(error.what());
    } catch (const std::exception& other) {
        return QStringLiteral("other failure: ") + QString::fromUtf8(other.what());
    }
    return QStringLiteral("no failure");
}

} // namespace

TEST(AesGcm, LayoutRoundTripAndVersionByte)
{
    const QByteArray plaintext = "secret \xF0\x9F\x94\x91";
    const QByteArray sealed = decodeBase64(sealAesGcm({}, keyA, plaintext, "aad", 2));
    // The layout is one version byte, a 12-byte nonce, ciphertext as long as the plaintext, and a
    // 16-byte tag. openAesGcm takes the value without its version byte.
    ASSERT_EQ(sealed.size(), 1 + 12 + plaintext.size() + 16);
    EXPECT_EQ(sealed[0], '\x02');
    EXPECT_EQ(openAesGcm({}, keyA, sealed.mid(1), "aad"), plaintext);

    const QByteArray plain = decodeBase64(sealAesGcm({}, keyA, plaintext));
    EXPECT_EQ(plain.size(), 12 + plaintext.size() + 16);
    EXPECT_EQ(openAesGcm({}, keyA, plain), plaintext);
    // fresh nonce every time
    EXPECT_NE(sealAesGcm({}, keyA, plaintext), sealAesGcm({}, keyA, plaintext));
}

TEST(AesGcm, RejectsShortAlteredAndForeignValues)
{
    const QByteArray sealed = decodeBase64(sealAesGcm({}, keyA, "x", "ctx"));
    // One plaintext byte gives 12 + 1 + 16 = 29 bytes. A 28-byte value and an empty value are
    // rejected as invalid before authentication is tried.
    ASSERT_EQ(sealed.size(), 29);
    EXPECT_EQ(failureOf<FormatError>([&] { openAesGcm({}, keyA, QByteArray(28, 'z')); }), "Invalid ciphertext");
    EXPECT_EQ(failureOf<FormatError>([&] { openAesGcm({}, keyA, {}); }), "Invalid ciphertext");

    auto flipped = [&](int index) {
        QByteArray copy = sealed;
        copy[index] = char(copy[index] ^ 0x01);
        return copy;
    };
    // Index 0 lies in the nonce, 12 is the single ciphertext byte, and 28 is the tag's last byte.
    // Each change, and each mismatch of key or associated data, must fail authentication.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"nonce bit", [&] { openAesGcm({}, keyA, flipped(0), "ctx"); }},
        {"ciphertext bit", [&] { openAesGcm({}, keyA, flipped(12), "ctx"); }},
        {"tag bit", [&] { openAesGcm({}, keyA, flipped(28), "ctx"); }},
        {"wrong key", [&] { openAesGcm({}, keyB, sealed, "ctx"); }},
        {"other associated data", [&] { openAesGcm({}, keyA, sealed, "ctx2"); }},
        {"no associated data", [&] { openAesGcm({}, keyA, sealed); }},
    };
    for (const auto& [what, action] : cases)
        EXPECT_EQ(failureOf<AuthenticationError>(action), "Authentication failed") << what;
}

TEST(FileKeyCredentialCipher, CreatesAPrivateKeyFileOnceAndReusesIt)
{
    TempDataDir dir;
    const QString path = dir.file("nested/dir/device.key");
    FileKeyCredentialCipher cipher(path);
    // The constructor creates nothing. The first seal writes the key file and any missing parent
    // directories.
    EXPECT_FALSE(QFile::exists(path));
    const QString sealed = runTask(cipher.seal("hello"));

    const QByteArray keyText = readFile(path);
    // 32 key bytes in padded Base64 give 44 characters ending in one "=". The file is readable
    // only by its owner, and no other file is left beside it.
    EXPECT_EQ(keyText.size(), 44);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/]{43}=$").match(QString::fromLatin1(keyText)).hasMatch());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(QDir(dir.file("nested/dir")).entryList(QDir::Files), QStringList({"device.key"}));

    EXPECT_EQ(runTask(cipher.open(sealed)), "hello");
    // a later run with surrounding white space in the file still opens it
    writeFile(path, "\n " + keyText + " \n");
    FileKeyCredentialCipher later(path);
    EXPECT_EQ(runTask(later.open(sealed)), "hello");
    // the sealed form of an empty text is 28 bytes, which never opens
    const QString empty = runTask(later.seal(""));
    EXPECT_EQ(failureOf<FormatError>([&] { runTask(later.open(empty)); }), "Invalid ciphertext");
}

TEST(FileKeyCredentialCipher, ConcurrentFirstUsesShareOneKey)
{
    TempDataDir dir;
    FileKeyCredentialCipher cipher(dir.file("device.key"));
    // Both seals start before either runs, so both find no key file. A fresh cipher reading the
    // file can open both values only if a single key was written.
    auto first = cipher.seal("a");
    auto second = cipher.seal("b");
    const QString a = runTask(std::move(first));
    const QString b = runTask(std::move(second));
    FileKeyCredentialCipher reader(dir.file("device.key"));
    EXPECT_EQ(runTask(reader.open(a)), "a");
    EXPECT_EQ(runTask(reader.open(b)), "b");
}

TEST(FileKeyCredentialCipher, DamagedKeyFileIsLeftAlone)
{
    TempDataDir dir;
    const QString path = dir.file("device.key");
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray(16, 'k').toBase64(), "Invalid device key"},
        {QByteArray(33, 'k').toBase64(), "Invalid device key"},
        {"", "Invalid device key"},
        {"not base64 at all!", "Invalid Base64"},
    };
    // A key of the wrong length, or an empty file, is a StateError on both seal and open.
    // Non-Base64 text is a FormatError. In every case the file's bytes stay unchanged.
    for (const auto& [content, message] : cases) {
        writeFile(path, content);
        FileKeyCredentialCipher cipher(path);
        if (message == "Invalid device key") {
            EXPECT_EQ(failureOf<StateError>([&] { runTask(cipher.seal("x")); }), message);
            EXPECT_EQ(failureOf<StateError>([&] { runTask(cipher.open(sealAesGcm({}, keyA, "x"))); }), message);
        } else {
            EXPECT_EQ(failureOf<FormatError>([&] { runTask(cipher.seal("x")); }), message);
        }
        EXPECT_EQ(readFile(path), content);
    }
}

TEST(FileKeyCredentialCipher, UnwritableKeyFileFailsAndIsRetried)
{
    TempDataDir dir;
    // a plain file where the key's directory should be: nothing can be created below it
    const QString blocker = dir.file("blocker");
    writeFile(blocker, "x");
    FileKeyCredentialCipher cipher(blocker + "/device.key");
    // The failure is not remembered. Once the blocking file is removed, the same cipher creates
    // the directory and the key.
    EXPECT_THROW(runTask(cipher.seal("x")), std::system_error);
    ASSERT_TRUE(QFile::remove(blocker));
    const QString sealed = runTask(cipher.seal("x"));
    EXPECT_EQ(runTask(cipher.open(sealed)), "x");
    EXPECT_EQ(readFile(blocker + "/device.key").size(), 44);
}

TEST(FileKeyCredentialCipher, CredentialsAndBadSealedTexts)
{
    TempDataDir dir;
    FileKeyCredentialCipher cipher(dir.file("device.key"));
    const Credentials login{"user \u00e9", "p\"w"};
    // A fresh nonce makes two encryptions of one login differ, yet both decrypt to it. The opened
    // text is JSON with username before password.
    const QString first = runTask(cipher.encrypt(login));
    const QString second = runTask(cipher.encrypt(login));
    EXPECT_NE(first, second);
    EXPECT_EQ(runTask(cipher.decrypt(first)), login);
    EXPECT_EQ(runTask(cipher.decrypt(second)), login);
    EXPECT_EQ(runTask(cipher.open(first)), QString::fromUtf8(R"({"username":"user é","password":"p\"w"})"));

    // Texts that open but are not an object with string username and password give "Invalid
    // credentials".
    for (const QString text : {R"({"username":5,"password":"x"})", R"({"username":"x"})", "[]", "plain"}) {
        const QString sealed = runTask(cipher.seal(text));
        EXPECT_EQ(failureOf<FormatError>([&] { runTask(cipher.decrypt(sealed)); }), "Invalid credentials")
            << text.toStdString();
    }
    EXPECT_EQ(failureOf<FormatError>([&] { runTask(cipher.open("%%%")); }), "Invalid Base64");
    EXPECT_EQ(failureOf<FormatError>([&] { runTask(cipher.open(QByteArray(28, 'q').toBase64())); }),
              "Invalid ciphertext");
    QByteArray altered = decodeBase64(first);
    // One flipped bit inside the decoded value fails authentication, not the format checks.
    altered[20] = char(altered[20] ^ 0x80);
    EXPECT_THROW(runTask(cipher.open(altered.toBase64())), AuthenticationError);
}

TEST(PlaylistSecret, ValueEqualityHashAndRedaction)
{
    const PlaylistSecret a{"Name", "http://x", "u", "p", std::nullopt};
    PlaylistSecret b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.type = "m3u-url";
    EXPECT_NE(a, b);
    // The type field takes part in both equality and the hash. toString gives only a fixed
    // redacted text.
    EXPECT_NE(qHash(a), qHash(b));
    EXPECT_FALSE(a.toString().contains("p"));
    EXPECT_EQ(a.toString(), "PlaylistSecret([redacted])");
}
