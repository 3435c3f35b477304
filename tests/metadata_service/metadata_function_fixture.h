#pragma once

// The metadata function served by the local stack with a fake TMDB behind it, called over HTTP as
// the app calls it. One stack and one fake per program; each test reads TMDB's request count
// before and after, and uses its own titles or languages where the cache would interfere.

#include "support/fake/fake_tmdb.h"
#include "sync_stack/stack_client.h"
#include "sync_stack/sync_stack.h"

#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

class MetadataFunctionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (tmdb_)
            return;
        tmdb_ = std::make_unique<FakeTmdb>();
        tmdb_->translate(603, "fr", "Matrix", "Un pirate informatique découvre la vérité.");
        tmdb_->translate(1396, "de", "Breaking Bad", "Ein Chemielehrer wird zum Drogenkoch.");
        SyncStackOptions options;
        options.tmdbBaseUrl = tmdb_->baseUrl();
        options.tmdbKey = QString::fromUtf8(tmdb_->key());
        stack_ = std::make_unique<SyncStack>(options);
    }

    FakeTmdb& tmdb() { return *tmdb_; }
    SyncStack& stack() { return *stack_; }

    // GET /functions/v1/metadata/v1/<route>?<parameters, in order>.
    JsonExchange get(const QString& route, const QList<QPair<QString, QString>>& parameters)
    {
        QStringList query;
        for (const auto& [name, value] : parameters)
            query.append(name + "=" + QString::fromLatin1(QUrl::toPercentEncoding(value)));
        StackClient client(stack_->baseUrl(), stack_->publishableKey());
        return client.send("GET", "/functions/v1/metadata/v1/" + route + "?" + query.join('&'));
    }

private:
    static inline std::unique_ptr<FakeTmdb> tmdb_;
    static inline std::unique_ptr<SyncStack> stack_;
};
