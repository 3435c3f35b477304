/*
 * Gives each backend test an HTTP client to the shared local stack, plus helpers that sign in,
 * create key parameters, push and pull through the sync RPCs, and builders for the JSON rows
 * devices send. Tests start from signIn or account. account stores a sync_keys row with a
 * verifier, and push sends "verifier-1" unless the changes carry one. pushAsync bypasses the
 * client so several pushes can be in flight at once, and waitFor spins the event loop until a
 * reply finishes.
 */
#pragma once

// Backend tests talk to the local stack over real HTTP, as devices do; each test signs in fresh
// accounts, so tests never see each other's rows.

#include "sync_stack/stack_client.h"
#include "sync_stack/sync_stack.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>
#include <gtest/gtest.h>

class BackendTest : public ::testing::Test {
protected:
    // client is initialized from stack, so stack must stay declared before it.
    SyncStack& stack = SyncStack::shared();
    StackClient client{stack.baseUrl(), stack.publishableKey()};

    static QString newEmail(const QString& who = "viewer")
    {
        // Id128 gives the hex digits without braces or dashes; keeping 12 makes addresses like
        // "viewer-" plus 12 hex digits at example.test.
        return who + "-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + "@example.test";
    }

    StackSession signIn(const QString& email)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in void functions; on
        // failure the returned session may have an empty userId, which callers check.
        const JsonExchange sent = client.post("/auth/v1/otp", {{"email", email}, {"create_user", true}});
        EXPECT_EQ(sent.status, 200) << sent.body.toStdString();
        // latestCode reads the code the stack captured for this address, so it must follow the otp
        // request.
        const JsonExchange verified = client.post(
            "/auth/v1/verify", {{"type", "email"}, {"email", email}, {"token", stack.latestCode(email)}});
        const StackSession session = sessionFrom(verified);
        EXPECT_FALSE(session.userId.isEmpty()) << verified.body.toStdString();
        return session;
    }

    // A signed-in account whose key parameters exist with this verifier.
    StackSession account(const QString& verifier = "verifier-1")
    {
        StackSession session = signIn(newEmail());
        // Stores fixed salt and iteration count with the given verifier; "return=minimal" asks for
        // no body with the 201.
        const JsonExchange created = client.send(
            "POST", "/rest/v1/sync_keys",
            QJsonDocument(QJsonObject{{"salt", "c2FsdHNhbHRzYWx0c2FsdA=="}, {"iterations", 150000},
                                      {"verifier", verifier}}).toJson(),
            {{"Authorization", "Bearer " + session.accessToken}, {"Prefer", "return=minimal"}});
        EXPECT_EQ(created.status, 201) << created.body.toStdString();
        return session;
    }

    JsonExchange push(const StackSession& session, QJsonObject changes, const QString& verifier = "verifier-1")
    {
        // A verifier the caller already put in the changes is kept, even a wrong one, so tests can
        // send bad verifiers.
        if (!changes.contains("verifier"))
            changes.insert("verifier", verifier);
        return client.rpc("sync_push", {{"changes", changes}}, session.accessToken);
    }

    // Sends a push and returns at once; the reply belongs to `network`.
    QNetworkReply* pushAsync(QNetworkAccessManager& network, const StackSession& session, QJsonObject changes)
    {
        // Overwrites any verifier in the changes with "verifier-1".
        changes.insert("verifier", "verifier-1");
        QNetworkRequest request(QUrl(stack.baseUrl() + "/rest/v1/rpc/sync_push"));
        request.setRawHeader("apikey", stack.publishableKey());
        request.setRawHeader("Authorization", "Bearer " + session.accessToken);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return network.post(request, QJsonDocument(QJsonObject{{"changes", changes}}).toJson(QJsonDocument::Compact));
    }

    static void waitFor(QNetworkReply* reply)
    {
        // Each pass handles events for up to 20 ms; there is no timeout, so a reply that never
        // finishes hangs the test.
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    JsonExchange pull(const StackSession& session, qint64 since = 0, int maxRows = 500)
    {
        // since 0 asks for every row the account has, up to maxRows.
        return client.rpc("sync_pull", {{"since", since}, {"max_rows", maxRows}}, session.accessToken);
    }
};

// Row builders with the members devices send.
inline QJsonObject profileRow(const QString& id, const QString& name, qint64 updatedAt, bool deleted = false)
{
    // Avatar is fixed at 3.
    return {{"id", id}, {"name", name}, {"avatar", 3}, {"updated_at", updatedAt}, {"deleted", deleted}};
}

inline QJsonObject playlistRow(const QString& id, const QString& fingerprint, qint64 updatedAt, bool deleted = false)
{
    // A deleted playlist carries an empty payload; a live one carries a fixed base64 text.
    return {{"id", id}, {"fingerprint", fingerprint}, {"payload", deleted ? "" : "AQIDBAUGBwgJCgsMDQ4PEBES"},
            {"updated_at", updatedAt}, {"deleted", deleted}};
}

inline QJsonObject progressRow(const QString& contentRef, qint64 positionMs, qint64 updatedAt,
                               const QString& profileId = "profile-1")
{
    // duration_ms 5 400 000 is 90 minutes.
    return {{"profile_id", profileId}, {"playlist_id", "playlist-1"}, {"content_ref", contentRef},
            {"kind", "MOVIE"}, {"position_ms", positionMs}, {"duration_ms", 5400000}, {"updated_at", updatedAt}};
}

inline QJsonObject favoriteRow(const QString& contentRef, qint64 updatedAt, bool deleted)
{
    return {{"profile_id", "profile-1"}, {"playlist_id", "playlist-1"}, {"content_ref", contentRef},
            {"kind", "SERIES"}, {"created_at", 1000}, {"updated_at", updatedAt}, {"deleted", deleted}};
}

inline QJsonObject progressBatch(const QJsonArray& progress)
{
    // Empty favorites and preferences arrays are always included next to the progress rows.
    return {{"progress", progress}, {"favorites", QJsonArray()}, {"preferences", QJsonArray()}};
}
