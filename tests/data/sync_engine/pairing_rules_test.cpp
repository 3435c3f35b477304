// The pairing code as shown, the link, poll spacing, the device name and the sealed keys a phone
// sends: the parts of pairing that need no backend.

#include "core/errors.h"
#include "data/crypto/credential_cipher.h"
#include "data/sync_engine/pairing_rules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Returns a fresh copy of fixed keys: 32 bytes each of two byte values, plus a verifier text.
SyncKeys accountKeys()
{
    return SyncKeys{QByteArray(32, '\x11'), QByteArray(32, '\x22'), u"dmVyaWZpZXI="_s};
}
// A fixed 32-byte secret in unpadded Base64url, the form a link fragment carries.
const QString secret = PairingRules::toBase64Url(QByteArray(32, '\x07'));

// The sealed layout by hand, so the opener is checked against the layout and not only its twin.
QString sealedBy(const QByteArray& plaintext, const QString& userCode, quint8 version = 1,
                 const QString& withSecret = secret)
{
    // Seals with sealAesGcm directly, using the decoded secret and a context made of contextPrefix
    // followed by the user code's UTF-8 bytes. Since the user code is part of that context,
    // opening with another code fails. The version and secret can be varied per case.
    return sealAesGcm(AesGcm{}, PairingRules::fromBase64Url(withSecret), plaintext,
                      QByteArray(PairingRules::contextPrefix) + userCode.toUtf8(), version);
}
} // namespace

// Only a code of exactly 8 characters is split, ABCD2345 becoming ABCD-2345. Codes of 6, 0 and 9
// characters come back unchanged.
TEST(PairingRules, TheCodeIsShownInTwoHalvesOnlyWhenItHasEightCharacters)
{
    const std::pair<QString, QString> cases[] = {
        {u"ABCD2345"_s, u"ABCD-2345"_s}, {u"ABC234"_s, u"ABC234"_s}, {u""_s, u""_s}, {u"ABCD23456"_s, u"ABCD23456"_s}};
    for (const auto& [code, shown] : cases)
        EXPECT_EQ(PairingRules::displayCode(code), shown) << code.toStdString();
}

// Each slowDown adds 5 to the interval, 5 → 10 → 15 → 20, and other statuses return it as given.
TEST(PairingRules, SlowDownAddsFiveSecondsEachTime)
{
    int interval = 5;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        interval = PairingRules::nextDelay(interval, u"slowDown"_s);
        seen.push_back(interval);
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 15, 20}));
    EXPECT_EQ(PairingRules::nextDelay(5, u"pending"_s), 5);
    EXPECT_EQ(PairingRules::nextDelay(5, u"approved"_s), 5);
}

// The secret follows '#', so QUrl's query holds only the code. shownAddress drops the scheme even
// in capitals and keeps the port and path.
TEST(PairingRules, TheLinkCarriesTheSecretOnlyInItsFragment)
{
    const QString link = PairingRules::link(u"https://olva.test/pair"_s, u"ABCD2345"_s, secret);
    EXPECT_EQ(link, u"https://olva.test/pair?c=ABCD2345#s="_s + secret);
    EXPECT_EQ(QUrl(link).query(), u"c=ABCD2345"_s);
    EXPECT_EQ(PairingRules::secretOfLink(link), secret);
    EXPECT_EQ(PairingRules::shownAddress(u"https://olva.test/pair"_s), u"olva.test/pair"_s);
    EXPECT_EQ(PairingRules::shownAddress(u"HTTP://127.0.0.1:8298/pair"_s), u"127.0.0.1:8298/pair"_s);
}

// A trailing ".local" is dropped after trimming, but ".localdomain" is kept. The result is cut to
// 60 characters.
TEST(PairingRules, TheDeviceNameDropsLocalAndBlanksAndKeepsSixtyCharacters)
{
    const QString sixty(60, u'n');
    const std::pair<QString, QString> cases[] = {
        {u"studio.local"_s, u"studio"_s},
        {u"  den  "_s, u"den"_s},
        {u"attic.local "_s, u"attic"_s},
        {u"kitchen.localdomain"_s, u"kitchen.localdomain"_s},
        {sixty + u"x"_s, sixty},
        {QString(59, u'a') + u"😀"_s, QString(59, u'a')},
        {u""_s, u""_s},
    };
    for (const auto& [host, name] : cases)
        EXPECT_EQ(PairingRules::deviceNameFrom(host), name) << host.toStdString();
    // On the machine running the test only the length limit can be checked.
    EXPECT_LE(pairingDeviceName().size(), 60);
}

TEST(PairingRules, Base64UrlHasNoPaddingAndRefusesOtherAlphabets)
{
    // Sizes 0 to 5 and 32 cover every padding remainder. Bytes from 0xfb upward make standard
    // Base64 produce '+' and '/', so the check sees that they are replaced.
    for (int size : {0, 1, 2, 3, 4, 5, 32}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(0xfb + i);
        const QString text = PairingRules::toBase64Url(bytes);
        EXPECT_FALSE(text.contains(u'=') || text.contains(u'+') || text.contains(u'/')) << text.toStdString();
        EXPECT_EQ(PairingRules::fromBase64Url(text), bytes);
    }
    // Refused: characters of the standard alphabet, padding, a single character (no byte length
    // encodes to one) and a space.
    for (const QString& bad : {u"ab+c"_s, u"ab/c"_s, u"abc="_s, u"a"_s, u"ab c"_s})
        EXPECT_THROW(PairingRules::fromBase64Url(bad), FormatError) << bad.toStdString();

    const QString first = newPairingSecret();
    // 32 bytes take 43 characters without padding.
    EXPECT_EQ(first.size(), 43);
    EXPECT_EQ(PairingRules::fromBase64Url(first).size(), 32);
    EXPECT_NE(first, newPairingSecret());
}

TEST(PairingRules, SealedKeysOpenOnlyWithTheirSecretAndUserCode)
{
    // A round trip through the sealing helper and its opener.
    const QString sealed = sealPairingKeys(secret, u"ABCD2345"_s, accountKeys());
    EXPECT_EQ(openPairingKeysNow(secret, u"ABCD2345"_s, sealed), accountKeys());

    // The plaintext layout written out: compact JSON with enc and mac in standard Base64 and the
    // verifier as text. Sealing it by hand and opening it yields the same keys, which pins the
    // layout.
    const QByteArray plain = QJsonDocument(QJsonObject{{"enc", QString::fromLatin1(accountKeys().enc.toBase64())},
                                                       {"mac", QString::fromLatin1(accountKeys().mac.toBase64())},
                                                       {"verifier", accountKeys().verifier}})
                                 .toJson(QJsonDocument::Compact);
    EXPECT_EQ(openPairingKeysNow(secret, u"ABCD2345"_s, sealedBy(plain, u"ABCD2345"_s)), accountKeys());

    struct Case {
        const char* name;
        QString secret;
        QString userCode;
        QString sealed;
        // When the tag fails, the opener throws AuthenticationError. Every other case throws
        // FormatError with the exact message given.
        const char* failure; // nullptr: the tag does not verify
    };
    const Case cases[] = {
        {"another secret", newPairingSecret(), u"ABCD2345"_s, sealed, nullptr},
        {"another user code", secret, u"WXYZ6789"_s, sealed, nullptr},
        {"another version", secret, u"ABCD2345"_s, sealedBy(plain, u"ABCD2345"_s, 2), "Unsupported pairing keys"},
        {"too short", secret, u"ABCD2345"_s, QString::fromLatin1(QByteArray(29, '\x01').toBase64()),
         "Unsupported pairing keys"},
        {"not Base64", secret, u"ABCD2345"_s, u"%%%"_s, "Unsupported pairing keys"},
        {"a short secret", PairingRules::toBase64Url(QByteArray(16, '\x07')), u"ABCD2345"_s, sealed,
         "Invalid pairing secret"},
        {"a secret that is not Base64url", u"not a secret!"_s, u"ABCD2345"_s, sealed, "Invalid pairing secret"},
        {"not an object", secret, u"ABCD2345"_s, sealedBy("[1,2]", u"ABCD2345"_s), "Invalid pairing keys"},
        {"a key that is not a text", secret, u"ABCD2345"_s,
         sealedBy(R"({"enc":1,"mac":"AA==","verifier":"v"})", u"ABCD2345"_s), "Invalid pairing keys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases without a message only expect the authentication failure.
        if (!c.failure) {
            EXPECT_THROW(openPairingKeysNow(c.secret, c.userCode, c.sealed), AuthenticationError);
            continue;
        }
        try {
            openPairingKeysNow(c.secret, c.userCode, c.sealed);
            // Reached only when the sealed text opened.
            ADD_FAILURE() << "opened";
        } catch (const FormatError& error) {
            EXPECT_STREQ(error.what(), c.failure);
        }
    }
}
