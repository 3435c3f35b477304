// The sealed login text: the direct reader of the compact shape must read what the JSON document
// reads, and every login written must read back to itself.

#include "fuzz_input.h"

#include "core/models.h"
#include "data/crypto/credentials_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The reference reading: both fields must be JSON strings, else nothing. Going through QString
// first turns invalid UTF-8 into replacement characters before the document parses it.
std::optional<Credentials> readByDocument(QByteArrayView utf8)
{
    const QJsonObject object = QJsonDocument::fromJson(QString::fromUtf8(utf8).toUtf8()).object();
    const QJsonValue username = object.value(QLatin1String("username"));
    const QJsonValue password = object.value(QLatin1String("password"));
    if (!username.isString() || !password.isString())
        return std::nullopt;
    return Credentials{username.toString(), password.toString()};
}

// A text as QJsonDocument writes it.
QByteArray asJson(const QString& text)
{
    // Compact output of a one-element array is ["…"]; slicing off the brackets leaves the quoted,
    // escaped string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2);
}

QString describe(const std::optional<Credentials>& login)
{
    return login ? login->username + QStringLiteral(" / ") + login->password : QStringLiteral("none");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t mode = input.byte();
    const QByteArray bytes = input.rest();
    // An odd mode byte tests writing and reading back; an even one compares the two readers on the
    // raw bytes.
    if (mode & 1) { // a login made of the input, written and read back
        const QString text = QString::fromUtf8(bytes);
        // The upper seven bits of mode choose the cut, anywhere from 0 to the whole text: mode 7
        // gives 3, so "abcd" becomes username "abc" and password "d".
        const qsizetype cut = text.isEmpty() ? 0 : (mode >> 1) % (text.size() + 1);
        const Credentials login{text.left(cut), text.sliced(cut)};
        const QByteArray written = credentialsJson(login);
        // The writer must match, byte for byte, what QJsonDocument writes for each field, with
        // username first.
        if (written != "{\"username\":" + asJson(login.username) + ",\"password\":" + asJson(login.password) + '}')
            disagree("credentialsJson and the JSON document", QString::fromUtf8(written));
        const auto back = readCredentialsJson(written);
        if (!back || !(*back == login))
            disagree("login does not read back", describe(login) + QStringLiteral("\n") + describe(back));
        const QByteArray utf8Password = login.password.toUtf8();
        const auto snapshotLogin = readCredentialsJson(loginJsonWithUtf8Password(utf8Password));
        // A login built from UTF-8 password bytes must read back with an empty username and that
        // same password.
        if (!snapshotLogin || !snapshotLogin->username.isEmpty() || snapshotLogin->password != QString::fromUtf8(utf8Password))
            disagree("UTF-8 password does not read back", describe(snapshotLogin));
        return 0;
    }
    const auto direct = readCredentialsJson(bytes);
    const auto plain = readByDocument(bytes);
    // Results compare as optionals, so both readers must also refuse the same inputs.
    if (direct != plain)
        disagree("direct reader and JSON document", QString::fromUtf8(bytes) + QStringLiteral("\ndirect: ") + describe(direct) + QStringLiteral("\ndocument: ") + describe(plain));
    return 0;
}
