/*
 * Checks the hashing primitives used by sync against fixed vectors, then the passphrase key
 * derivation, the playlist fingerprints and the sealed playlist payloads built on them. failureOf
 * turns a thrown error into comparable text, so one table can list format errors, authentication
 * failures and successes side by side. The SealedPlaylists fixture derives one key set per suite
 * at 10 iterations and uses remote-a as the default id. A payload is Base64 of one version byte
 * followed by sealed bytes bound to SyncLabels::playlistContextPrefix plus the id, so the same
 * keys under another id refuse to open it.
 */
#include "data/sync/sync_crypto.h"
#include "data/sync/sync_hashes.h"

#include "core/errors.h"
#include "support/event_loop.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray repeated(char byte, int count)
{
    return QByteArray(count, byte);
}

// What a failure says: its text for the project's format and integrity errors.
QString failureOf(const std::function<void()>& action)
{
    // Handlers are tried in order, so FormatError and AuthenticationError must come before
    // std::exception; other exceptions get an "other: " prefix so they do not match the plain
    // messages in the tables, and a call that throws nothing gives "no failure".
    try {
        action();
    } catch (const FormatError& error) {
        return QString::fromUtf8(error.what());
    } catch (const AuthenticationError&) {
        return QStringLiteral("authentication");
    } catch (const std::exception& other) {
        return QStringLiteral("other: ") + QString::fromUtf8(other.what());
    }
    return QStringLiteral("no failure");
}

const QString saltText = QStringLiteral("AAECAwQFBgcICQoLDA0ODw=="); // bytes 0..15

// Uses the fixed salt, so the same passphrase and iteration count give the same keys; the count is
// 1000 unless a test passes another.
SyncKeys keysFor(const QString& passphrase, int iterations = 1000)
{
    return runTask(deriveSyncKeys(passphrase, saltText, iterations));
}

} // namespace

// SHA-256 digests for standard vectors, from the empty message up to a million repeated 'a' bytes,
// compared as lowercase hex.
TEST(SyncHashes, Sha256MatchesFips180Vectors)
{
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {repeated('a', 1'000'000), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Only the first 40 bytes of a message go into the failure text, which keeps the million-byte
    // case readable.
    for (const auto& [message, digest] : cases)
        EXPECT_EQ(sha256(message).toHex(), QByteArray(digest)) << message.left(40).toStdString();
}

// HMAC-SHA-256 against standard vectors with keys of 4, 20, 25 and 131 bytes and messages from a
// few bytes up to more than one block.
TEST(SyncHashes, HmacMatchesRfc4231Vectors)
{
    const QByteArray longKey = repeated('\xaa', 131); // longer than the block: hashed first
    const struct {
        QByteArray key;
        QByteArray message;
        const char* mac;
    } cases[] = {
        {repeated('\x0b', 20), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {repeated('\xaa', 20), repeated('\xdd', 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {hex("0102030405060708090a0b0c0d0e0f10111213141516171819"), repeated('\xcd', 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {longKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {longKey,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(hmacSha256(test.key, test.message).toHex(), QByteArray(test.mac)) << test.message.toStdString();
    // test case 5 is published truncated to 128 bits
    EXPECT_EQ(hmacSha256(repeated('\x0c', 20), "Test With Truncation").left(16).toHex(),
              QByteArray("a3b6167473100ee06e0c796c2955552b"));
    // a key of exactly one block is used as it is, one byte more is hashed first
    const QByteArray block = repeated('k', 64);
    EXPECT_NE(hmacSha256(block, "m"), hmacSha256(sha256(block), "m"));
    EXPECT_EQ(hmacSha256(block + 'k', "m"), hmacSha256(sha256(block + 'k'), "m"));
}

// PBKDF2 with HMAC-SHA-256 and a 32-byte output for iteration counts 1, 2 and 4096; the NUL case
// builds its inputs with explicit lengths of 9 and 5 so the embedded zero bytes are kept rather
// than ending the string.
TEST(SyncHashes, Pbkdf2MatchesPublishedVectorsFor32Bytes)
{
    const struct {
        QByteArray password;
        QByteArray salt;
        int iterations;
        const char* derived;
    } cases[] = {
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"},
        {QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096,
         "89b69d0516f829893c696226650a86878c029ac13ee276509d5ae58b6466a724"},
        {"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(pbkdf2(test.password, test.salt, test.iterations).toHex(), QByteArray(test.derived))
            << test.password.toStdString() << " " << test.iterations;
}

// A 65-byte password is longer than the HMAC block and is hashed first, so it derives the same
// bytes as its SHA-256; counts of 0 or below act as one iteration, and an empty password and salt
// still give 32 bytes.
TEST(SyncHashes, Pbkdf2HashesLongPasswordsAndTreatsLowCountsAsOne)
{
    const QByteArray longPassword = repeated('p', 65);
    EXPECT_EQ(pbkdf2(longPassword, "salt", 3), pbkdf2(sha256(longPassword), "salt", 3));
    const QByteArray first = pbkdf2("password", "salt", 1);
    EXPECT_EQ(pbkdf2("password", "salt", 0), first);
    EXPECT_EQ(pbkdf2("password", "salt", -5), first);
    EXPECT_EQ(pbkdf2("", "", 2).size(), 32);
}

TEST(SyncKeysDerivation, MatchesAnIndependentComputationOfTheLabels)
{
    // computed outside this code base from the labels; a changed label strands every account
    const SyncKeys keys = keysFor(QStringLiteral("Cafe\u0301 passphrase"));
    // The passphrase uses a combining accent, so these fixed values also pin the normalisation
    // step.
    EXPECT_EQ(keys.enc.toHex(), QByteArray("39465eb28f9820dadb1a1e8519aeb5195d22c9024cbac2c09ab2303c1b102cc0"));
    EXPECT_EQ(keys.mac.toHex(), QByteArray("235a475fc9569e24cdeb9b7d2088494af26b203abcbbbd63477912cd9fc646c4"));
    EXPECT_EQ(keys.verifier, QStringLiteral("+/HMKpWDHYpDGZ3xZVym1WkDf/BgJ4FxsP4YF/2YXhY="));
    EXPECT_EQ(playlistFingerprint(keys, "http://tv.example:8080", "viewer"),
              QStringLiteral("oHZ7ZrUUpYw0m1w48aIej+YsiUwtqI/u9LkxDRV7xS8="));
}

// A precomposed é and ü and the same letters written with combining marks derive identical keys,
// while dropping the accent changes them; the 44-character verifier is Base64 of 32 bytes with one
// padding character.
TEST(SyncKeysDerivation, NormalisesThePassphraseAndKeysTheVerifierOnMac)
{
    const SyncKeys precomposed = keysFor(QStringLiteral("caf\u00e9 \u00fcber"));
    const SyncKeys combining = keysFor(QStringLiteral("cafe\u0301 u\u0308ber"));
    EXPECT_EQ(precomposed, combining);
    EXPECT_NE(precomposed, keysFor(QStringLiteral("cafe \u00fcber")));
    EXPECT_EQ(precomposed.verifier.size(), 44);

    // A PBKDF2 output of the raw passphrase bytes, used only to show the verifier is an HMAC over
    // SyncLabels::verifier keyed on the mac key, not on this value or on the enc key.
    const QByteArray master = pbkdf2(QStringLiteral("caf\u00e9 \u00fcber").toUtf8(), QByteArray::fromBase64(saltText.toLatin1()), 1000);
    const auto verifierKeyedOn = [](const QByteArray& key) {
        return QString::fromLatin1(hmacSha256(key, SyncLabels::verifier).toBase64());
    };
    EXPECT_EQ(precomposed.verifier, verifierKeyedOn(precomposed.mac));
    EXPECT_NE(precomposed.verifier, verifierKeyedOn(master));
    EXPECT_NE(precomposed.verifier, verifierKeyedOn(precomposed.enc));
    EXPECT_EQ(precomposed.enc.size(), 32);
    EXPECT_EQ(precomposed.mac.size(), 32);
}

// newSalt gives 24 Base64 characters that decode to 16 bytes and differ between calls; a salt that
// is not Base64 makes derivation throw FormatError.
TEST(SyncKeysDerivation, SaltsAreFreshAndBadSaltsFail)
{
    const QString salt = newSalt();
    EXPECT_EQ(salt.size(), 24);
    EXPECT_EQ(QByteArray::fromBase64(salt.toLatin1()).size(), 16);
    EXPECT_NE(salt, newSalt());
    EXPECT_THROW(runTask(deriveSyncKeys(QStringLiteral("pass"), QStringLiteral("not base64!"), 10)), FormatError);
    // a salt of fresh bytes derives other keys
    EXPECT_NE(runTask(deriveSyncKeys(QStringLiteral("pass"), salt, 10)),
              runTask(deriveSyncKeys(QStringLiteral("pass"), newSalt(), 10)));
}

// Two derivations from one passphrase stand for two devices: fingerprints depend on the keys, the
// URL and the username only, and an empty username still yields 32 bytes.
TEST(SyncKeysDerivation, FingerprintsFollowTheLoginNotTheDevice)
{
    const SyncKeys deviceA = keysFor(QStringLiteral("shared"));
    const SyncKeys deviceB = keysFor(QStringLiteral("shared"));
    const QString url = QStringLiteral("http://tv.example");
    EXPECT_EQ(playlistFingerprint(deviceA, url, "ann"), playlistFingerprint(deviceB, url, "ann"));
    EXPECT_NE(playlistFingerprint(deviceA, url, "ann"), playlistFingerprint(deviceA, url, "bob"));
    EXPECT_NE(playlistFingerprint(deviceA, url, "ann"), playlistFingerprint(keysFor("other"), url, "ann"));
    EXPECT_EQ(QByteArray::fromBase64(playlistFingerprint(deviceA, url, "").toLatin1()).size(), 32);
}

// keys_ is shared by every test in the suite: it is created once in SetUpTestSuite with 10
// iterations and freed in TearDownTestSuite.
class SealedPlaylists : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keys_ = new SyncKeys(keysFor(QStringLiteral("sealing"), 10)); }
    static void TearDownTestSuite() { delete keys_; }
    const SyncKeys& keys() const { return *keys_; }

    QString seal(const PlaylistSecret& secret, const QString& id = QStringLiteral("remote-a")) const
    {
        return runTask(sealPlaylist(keys(), id, secret));
    }
    PlaylistSecret open(const QString& payload, const QString& id = QStringLiteral("remote-a")) const
    {
        return runTask(openPlaylist(keys(), id, payload));
    }
    // A payload of the given version whose plaintext is `json`, sealed the way payloads are.
    QString sealRaw(quint8 version, const QByteArray& json, const QString& id = QStringLiteral("remote-a")) const
    {
        // Skips sealPlaylist so a test can choose the version byte and any plaintext, including
        // text that is not valid JSON.
        return sealAesGcm({}, keys().enc, json, QByteArray(SyncLabels::playlistContextPrefix) + id.toUtf8(), version);
    }
    QString failureOpening(const QString& payload, const QString& id = QStringLiteral("remote-a")) const
    {
        return failureOf([&] { open(payload, id); });
    }

    static SyncKeys* keys_;
};

SyncKeys* SealedPlaylists::keys_ = nullptr;

// Login entries carry version byte 0x01 and m3u-url entries 0x02; the name with non-ASCII
// characters and the password with a quote and a backslash survive the round trip.
TEST_F(SealedPlaylists, RoundTripsBothKinds)
{
    const PlaylistSecret xtream{"Home \u00e9 \U0001F4FA", "http://tv.example:8080", "ann", "p\"ss\\word"};
    const QString payload = seal(xtream);
    EXPECT_EQ(QByteArray::fromBase64(payload.toLatin1())[0], '\x01');
    EXPECT_EQ(open(payload), xtream);
    EXPECT_NE(payload, seal(xtream)); // a fresh nonce each time

    const PlaylistSecret m3u{"List", "http://lists.example/get.m3u?u=a", "ignored", "ignored", QStringLiteral("m3u-url")};
    const QString m3uPayload = seal(m3u);
    EXPECT_EQ(QByteArray::fromBase64(m3uPayload.toLatin1())[0], '\x02');
    const PlaylistSecret opened = open(m3uPayload);
    // Sealing an m3u-url entry blanks username and password, so they open as empty strings;
    // toString shows no field values.
    EXPECT_EQ(opened, (PlaylistSecret{"List", "http://lists.example/get.m3u?u=a", "", "", QStringLiteral("m3u-url")}));
    EXPECT_EQ(opened.toString(), QStringLiteral("PlaylistSecret([redacted])"));
}

// The sealed plaintext is compact JSON with members in a fixed order of name, url, username and
// password, followed by type only for m3u-url entries; opening bytes.mid(1) skips the version
// byte.
TEST_F(SealedPlaylists, PlaintextKeepsItsMemberOrder)
{
    const QString payload = seal({"n", "u", "a", "b"});
    QByteArray bytes = QByteArray::fromBase64(payload.toLatin1());
    const QByteArray plain = openAesGcm({}, keys().enc, bytes.mid(1), QByteArray(SyncLabels::playlistContextPrefix) + "remote-a");
    EXPECT_EQ(plain, QByteArray(R"({"name":"n","url":"u","username":"a","password":"b"})"));
    const QString m3u = seal({"n", "u", "a", "b", QStringLiteral("m3u-url")});
    bytes = QByteArray::fromBase64(m3u.toLatin1());
    EXPECT_EQ(openAesGcm({}, keys().enc, bytes.mid(1), QByteArray(SyncLabels::playlistContextPrefix) + "remote-a"),
              QByteArray(R"({"name":"n","url":"u","username":"","password":"","type":"m3u-url"})"));
}

// Opening under another id or with keys from another passphrase fails authentication, as does
// flipping one bit at offset 1, at offset 13 or in the last byte.
TEST_F(SealedPlaylists, RefusesForeignAlteredAndMalformedPayloads)
{
    const QString payload = seal({"n", "http://tv.example", "ann", "pw"});
    QByteArray bytes = QByteArray::fromBase64(payload.toLatin1());
    const auto encoded = [](const QByteArray& raw) { return QString::fromLatin1(raw.toBase64()); };

    EXPECT_EQ(failureOpening(payload, "remote-b"), "authentication");
    EXPECT_EQ(failureOf([&] { runTask(openPlaylist(keysFor("another"), "remote-a", payload)); }), "authentication");
    for (qsizetype at : {qsizetype(1), qsizetype(13), bytes.size() - 1}) {
        QByteArray flipped = bytes;
        flipped[at] = char(flipped[at] ^ 0x01);
        EXPECT_EQ(failureOpening(encoded(flipped)), "authentication") << at;
    }
    // the version byte is outside the sealed bytes: switching it must still not give an M3U entry
    QByteArray otherVersion = bytes;
    otherVersion[0] = '\x02';
    EXPECT_EQ(failureOpening(encoded(otherVersion)), "Unsupported playlist type");

    // 30 decoded bytes is the shortest payload that reaches authentication; 29 bytes, an empty
    // payload, or a version byte of 0 or 3 are rejected earlier as an unsupported payload.
    const QByteArray shortest = bytes.left(30);
    const std::pair<QString, QString> cases[] = {
        {encoded(bytes.left(29)), "Unsupported playlist payload"},
        {encoded(QByteArray(1, '\0') + bytes.mid(1)), "Unsupported playlist payload"},
        {encoded(QByteArray(1, '\3') + bytes.mid(1)), "Unsupported playlist payload"},
        {encoded(QByteArray()), "Unsupported playlist payload"},
        {encoded(shortest), "authentication"},
        {"not*base64", "Invalid Base64"},
        {sealRaw(2, R"({"name":"n","url":"u","username":"","password":""})"), "Unsupported playlist type"},
        {sealRaw(2, R"({"name":"n","url":"u","username":"","password":"","type":"m3u"})"), "Unsupported playlist type"},
        {sealRaw(2, R"({"name":"n","url":"u","username":"","password":"","type":7})"), "Unsupported playlist type"},
        {sealRaw(1, R"({"name":"n","url":"u","username":5,"password":"p"})"), "Invalid playlist payload"},
        {sealRaw(1, R"({"name":"n","url":"u","password":"p"})"), "Invalid playlist payload"},
        {sealRaw(1, R"(["n","u","a","p"])"), "Invalid playlist payload"},
        {sealRaw(1, "not json"), "Invalid playlist payload"},
        {sealRaw(1, "{\"name\":\"\xff\",\"url\":\"u\",\"username\":\"a\",\"password\":\"p\"}"), "Invalid playlist payload"},
    };
    // Version 2 needs a type member equal to m3u-url, while version 1 needs a JSON object with
    // string name, url, username and password members and valid UTF-8, which the case with the
    // \xff byte breaks.
    for (const auto& [text, failure] : cases)
        EXPECT_EQ(failureOpening(text), failure) << text.left(40).toStdString();
}

// Version 1 reads the plaintext as a login entry even when it has a type of xtream, but the
// m3u-url entry relabelled as version 1 fails as an unsupported type rather than opening with
// blank login fields.
TEST_F(SealedPlaylists, VersionOneIgnoresATypeMemberButRefusesADowngradedM3uEntry)
{
    const QString payload = sealRaw(1, R"({"name":"n","url":"u","username":"a","password":"p","type":"xtream"})");
    EXPECT_EQ(open(payload), (PlaylistSecret{"n", "u", "a", "p"}));

    QByteArray m3u = QByteArray::fromBase64(seal({"n", "http://l.example/x.m3u", "", "", QStringLiteral("m3u-url")}).toLatin1());
    m3u[0] = '\x01';
    EXPECT_EQ(failureOpening(QString::fromLatin1(m3u.toBase64())), "Unsupported playlist type");
}
