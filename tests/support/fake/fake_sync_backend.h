#pragma once

// A scripted sync backend on 127.0.0.1 speaking the conventions the app relies on: e-mailed
// one-time codes, token refresh and sign-out under /auth/v1/, the `sync_keys` table and the
// `sync_push`, `sync_pull` and `sync_reset` procedures under /rest/v1/, pairing under
// /functions/v1/. It keeps its state in memory and checks the publishable key and bearer tokens
// the way the real gateway does. A test can answer any request itself first (`script`).

#include "support/fake/http_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <memory>
#include <optional>

class FakeSyncBackend {
public:
    static constexpr auto publishableKey = "sb_publishable_olvatestkey0000000000000000000";

    FakeSyncBackend();
    ~FakeSyncBackend();

    // "http://127.0.0.1:<port>", no trailing slash.
    QString url() const;
    HttpTestServer& server() { return *server_; }
    const std::vector<ServedRequest>& requests() const { return server_->requests(); }
    // Requests to this path (query left out).
    std::vector<ServedRequest> requestsTo(const QString& path) const;

    // Answers a request before the backend does when it returns a reply.
    using Script = std::function<std::optional<ServerReply>(const ServedRequest&)>;
    void script(Script script) { script_ = std::move(script); }

    // The code last e-mailed to that address; empty when none.
    QString codeFor(const QString& email) const { return codes_.value(email); }
    // Lifetime of the access tokens handed out from now on.
    void setTokenLifetimeSeconds(qint64 seconds) { tokenLifetimeSeconds_ = seconds; }
    // Ends every access token handed out so far (refresh tokens stay good).
    void expireAccessTokens() { accessTokens_.clear(); }
    int refreshCount() const { return refreshes_; }

    // Pairing: the phone approves the pairing with that user code for the account of `email`.
    void approvePairing(const QString& userCode, const QString& email, const QString& sealedKeys = {});

    // The server-side state of one account.
    std::optional<QJsonObject> syncKeysOf(const QString& email) const;
    int rowCountOf(const QString& email) const;

private:
    struct Account;
    struct Pairing;
    ServerReply answer(const ServedRequest& request);
    ServerReply auth(const ServedRequest& request, const QJsonObject& body);
    ServerReply rest(const ServedRequest& request, Account& account, const QJsonObject& body);
    ServerReply functions(const ServedRequest& request, const QJsonObject& body);
    ServerReply session(Account& account);
    Account& accountFor(const QString& email);
    Account* bearer(const ServedRequest& request);

    std::unique_ptr<HttpTestServer> server_;
    Script script_;
    QHash<QString, QString> codes_;
    QHash<QString, std::shared_ptr<Account>> accounts_; // by e-mail
    QHash<QString, QString> accessTokens_;               // token -> e-mail
    QHash<QString, QString> refreshTokens_;              // token -> e-mail
    QHash<QString, QString> tokenHashes_;                // pairing approval -> e-mail
    QHash<QString, std::shared_ptr<Pairing>> pairings_;  // by device code
    qint64 tokenLifetimeSeconds_ = 3600;
    int refreshes_ = 0;
    int serial_ = 0;
};
