#pragma once

// The only component that talks to the sync backend: e-mail codes and tokens under /auth/v1/, the
// account's key parameters and the three sync procedures under /rest/v1/, pairing under
// /functions/v1/. Keeps the session (sealed on this device), renews the access token before it
// runs out and turns every failure into a SyncError.

#include "core/mutex.h"
#include "data/sync/sync_crypto.h"
#include "data/sync/sync_session.h"
#include "data/sync/sync_transport.h"

#include <QJsonObject>
#include <optional>

struct SyncApiSettings {
    QString baseUrl; // trailing slashes are dropped; empty: sync is not in this build
    QString apiKey;  // the backend's publishable key
};

// A pairing the backend started: "pending" or "slowDown".
struct PairStart {
    QString status;
    QString deviceCode;
    QString userCode;
    QString verificationUrl;
    int interval = 5; // seconds
    std::optional<int> retryIn;
    std::optional<int> expiresIn; // seconds the code stays valid, when the backend says
};

struct PairPoll {
    QString status;
    std::optional<QString> tokenHash;
    std::optional<QString> tokenType;
    std::optional<QString> sealedKeys;
};

class SupabaseSyncApi {
public:
    static constexpr qint64 refreshMarginMs = 60'000;
    static constexpr int pullPageRows = 500;

    SupabaseSyncApi(SyncApiSettings settings, SealedSessionStore& sessions, JsonTransport transport);

    bool configured() const { return !baseUrl_.isEmpty(); }
    const QString& baseUrl() const { return baseUrl_; }

    // Loads the stored session once, then answers from memory.
    QCoro::Task<std::optional<SyncSession>> currentSession();
    QCoro::Task<void> sendCode(QString email);
    QCoro::Task<SyncSession> verifyCode(QString email, QString code);
    QCoro::Task<SyncSession> verifyTokenHash(QString type, QString tokenHash);
    // Never fails: the local session is forgotten even when the backend cannot be reached.
    QCoro::Task<void> signOut();

    QCoro::Task<std::optional<KeyParameters>> keyParameters();
    // False when the account already has key parameters (another device was first).
    QCoro::Task<bool> createKeyParameters(KeyParameters parameters);

    QCoro::Task<std::optional<QJsonObject>> push(QJsonObject changes);
    QCoro::Task<QJsonObject> pull(qint64 cursor);
    QCoro::Task<void> reset();

    // None unless the backend started a pairing.
    QCoro::Task<std::optional<PairStart>> pairStart(QString platform, QString deviceName);
    QCoro::Task<PairPoll> pairPoll(QString deviceCode);

private:
    QMap<QByteArray, QByteArray> plainHeaders() const;
    QCoro::Task<JsonResponse> call(QByteArray method, QString path, std::optional<QJsonValue> body,
                                   bool authenticated, QMap<QByteArray, QByteArray> extraHeaders = {});
    QCoro::Task<std::optional<QJsonValue>> rpc(QString name, QJsonObject body);
    QCoro::Task<std::optional<QJsonObject>> pairCall(QString name, QJsonObject body);
    QCoro::Task<SyncSession> validSession();
    // `rejectedToken`: the access token a 401 refused; a forced refresh that finds another token
    // in place uses that one instead of renewing again.
    QCoro::Task<SyncSession> refresh(bool force, QString rejectedToken = {});
    QCoro::Task<SyncSession> refreshLocked(bool force, QString rejectedToken);
    QCoro::Task<void> store(std::optional<SyncSession> session);

    QString baseUrl_;
    QString apiKey_;
    SealedSessionStore& sessions_;
    JsonTransport transport_;
    std::optional<SyncSession> session_;
    bool loaded_ = false;
    Mutex refreshLock_;
};

// The session a sign-in or refresh reply describes; SyncError (server) for any other reply.
SyncSession sessionFromReply(const std::optional<QJsonValue>& reply, const QString& fallbackEmail, qint64 nowMs);
