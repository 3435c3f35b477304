// pair-approve: the approving device of a pairing, on the command line.
//
//   pair-approve --url http://127.0.0.1:PORT --key sb_publishable_… --email me@example.test
//                --user-code ABCD-2345 [--sealed-keys BASE64] [--deny] [--code 123456 | --mailbox]
//   (one command line)
//
// Without --code it asks the backend to e-mail a code and reads it from the local stack's test
// mailbox (--mailbox) or from standard input. Prints the backend's answer as JSON; exits 0 when
// the pairing was approved or denied.

#include "sync_stack/stack_client.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QTextStream>
#include <QUrlQuery>
#include <cstdio>

namespace {
// Returns 1 so main can write `return fail(...)`.
int fail(const QString& message)
{
    std::fprintf(stderr, "pair-approve: %s\n", qPrintable(message));
    return 1;
}

// Uses the code of the last message listed for the address. With no messages it returns an empty
// string, which main reports as no sign-in code.
QString codeFromMailbox(StackClient& client, const QString& email)
{
    QUrlQuery query;
    query.addQueryItem("email", email);
    // QUrlQuery encodes the address, so characters such as '+' reach the server intact.
    const JsonExchange messages = client.send("GET", "/mailbox/v1/messages?" + query.toString(QUrl::FullyEncoded));
    const QJsonArray list = messages.json.array();
    return list.isEmpty() ? QString() : list.last().toObject().value("code").toString();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Approves a device pairing as a signed-in device would.");
    parser.addHelpOption();
    parser.addOptions({{"url", "Sync backend base URL.", "url"},
                       {"key", "Publishable API key.", "key"},
                       {"email", "Account to sign in with.", "email"},
                       {"code", "The e-mailed sign-in code (otherwise one is requested).", "code"},
                       {"mailbox", "Read the code from the local stack's test mailbox."},
                       {"user-code", "The code the pairing device shows.", "code"},
                       {"sealed-keys", "The account's keys sealed for this pairing.", "text"},
                       {"deny", "Deny instead of approving."}});
    parser.process(app);
    // QCommandLineParser has no required options, so they are checked here.
    for (const char* required : {"url", "key", "email", "user-code"})
        if (!parser.isSet(required))
            return fail(QStringLiteral("--%1 is required").arg(required));

    StackClient client(parser.value("url"), parser.value("key").toUtf8());
    // Normalised once, so the code request, the mailbox lookup and the verification all use the
    // same address.
    const QString email = parser.value("email").trimmed().toLower();
    QString code = parser.value("code");
    if (code.isEmpty()) {
        // create_user true lets the code request succeed for an account that does not exist yet.
        const JsonExchange sent = client.post("/auth/v1/otp", {{"email", email}, {"create_user", true}});
        if (sent.status != 200)
            return fail(QStringLiteral("could not send a code (%1): %2").arg(sent.status).arg(QString::fromUtf8(sent.body)));
        if (parser.isSet("mailbox")) {
            code = codeFromMailbox(client, email);
        } else {
            std::fprintf(stderr, "Code from the e-mail: ");
            code = QTextStream(stdin).readLine().trimmed();
        }
    }
    if (code.isEmpty())
        return fail("no sign-in code");

    const StackSession session = sessionFrom(
        client.post("/auth/v1/verify", {{"type", "email"}, {"email", email}, {"token", code.remove(' ')}}));
    // A session without a user id counts as a refused code.
    if (session.userId.isEmpty())
        return fail("the code was refused");

    QJsonObject decision{{"userCode", parser.value("user-code")},
                         {"decision", parser.isSet("deny") ? "deny" : "approve"}};
    if (parser.isSet("sealed-keys"))
        decision.insert("sealedKeys", parser.value("sealed-keys"));
    const JsonExchange decided = client.post("/functions/v1/pair-approve", decision, session.accessToken);
    // The body is printed whatever the status, so errors are visible too.
    std::printf("%s\n", decided.body.constData());
    // The logout result is ignored; the exit status depends only on the decision request.
    client.post("/auth/v1/logout?scope=local", {}, session.accessToken);
    return decided.status == 200 ? 0 : 1;
}
