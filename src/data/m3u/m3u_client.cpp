#include "data/m3u/m3u_client.h"

#include "core/background.h"
#include "core/clock.h"
#include "data/m3u/m3u_catalog.h"
#include "data/m3u/m3u_parser.h"
#include "data/m3u/m3u_snapshot_store.h"
#include "data/providers/provider_errors.h"
#include "data/providers/request_gate.h"
#include "data/providers/xtream_urls.h"
#include "text/message_table.h"

#include <QTimer>
#include <coroutine>
#include <vector>

// A load that several callers share: the first caller starts it, everyone awaits the same result.
class M3uClient::Load {
public:
    // One caller waiting for the load. The download is given up once every caller still waiting
    // has aborted; a caller without an abort keeps it going.
    class Joined {
    public:
        Joined(std::shared_ptr<Load> load, const AbortHandle& abort) : load_(std::move(load))
        {
            if (load_->done_) {
                left_ = true;
                return;
            }
            ++load_->holders_;
            if (abort)
                listening_ = abort->listen([this] { leave(); });
        }
        ~Joined()
        {
            listening_.end();
            leave();
        }
        Joined(const Joined&) = delete;
        Joined& operator=(const Joined&) = delete;

    private:
        void leave()
        {
            if (std::exchange(left_, true))
                return;
            if (--load_->holders_ == 0 && !load_->done_)
                load_->exchange_->abort();
        }
        std::shared_ptr<Load> load_;
        bool left_ = false;
        AbortSignal::Listening listening_;
    };

    // What the download listens to.
    const AbortHandle& exchange() const { return exchange_; }

    void finish(CatalogPtr catalog, std::exception_ptr failure)
    {
        done_ = true;
        catalog_ = std::move(catalog);
        failure_ = std::move(failure);
        // Waiters resume on a later turn of the loop, not inside the step that finished the load.
        for (auto waiter : std::exchange(waiters_, {}))
            QTimer::singleShot(0, [waiter] { waiter.resume(); });
    }
    bool failed() const { return done_ && failure_; }

    struct Awaiter {
        std::shared_ptr<Load> load;
        bool await_ready() const noexcept { return load->done_; }
        void await_suspend(std::coroutine_handle<> waiter) { load->waiters_.push_back(waiter); }
        CatalogPtr await_resume() const
        {
            if (load->failure_)
                std::rethrow_exception(load->failure_);
            return load->catalog_;
        }
    };

private:
    bool done_ = false;
    int holders_ = 0;
    AbortHandle exchange_ = AbortSignal::create();
    CatalogPtr catalog_;
    std::exception_ptr failure_;
    std::vector<std::coroutine_handle<>> waiters_;
};

namespace {

bool isHttpUrl(const QString& text) { return parseHttpUrl(text).has_value(); }

// The playlist URL itself, or for a file playlist "file:" + its id.
QString sourceKey(const QString& source, const std::optional<QString>& playlistId)
{
    return isHttpUrl(source) ? source : QStringLiteral("file:") + playlistId.value_or(QString());
}

std::shared_ptr<const M3uCatalog> catalogOf(const M3uList& list)
{
    if (list.entries.empty())
        throw ProviderException(S().errNotM3u);
    return std::make_shared<const M3uCatalog>(M3uCatalog::build(list));
}

// What reaches the caller: a ProviderException with a message from the table.
ProviderException mapped(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ProviderException& e) {
        // The gate words a refusal as rejected credentials; an M3U link has none of its own.
        const bool refused = e.statusCode() == 401 || e.statusCode() == 403;
        return refused ? ProviderException(S().errM3uRejected, e.details()) : e;
    } catch (const ProviderHttpFailure& e) {
        const int status = e.statusCode();
        ProviderFailureDetails details;
        details.cause = failure;
        details.statusCode = status;
        if (status == 401 || status == 403)
            return ProviderException(S().errM3uRejected, details);
        details.retryable = status == 429 || status >= 500;
        return ProviderException(S().errProviderHttp(status), details);
    } catch (const TransportError&) {
        ProviderFailureDetails details;
        details.cause = failure;
        details.retryable = true;
        return ProviderException(S().errConnect, details);
    } catch (...) {
        // Malformed data.
        ProviderFailureDetails details;
        details.cause = failure;
        return ProviderException(S().errNotM3u, details);
    }
}

} // namespace

struct M3uClient::Saves {
    M3uSnapshotStore* store = nullptr;
    // playlist id → the save under way; a save no longer listed here must not write
    QHash<QString, std::shared_ptr<Load>> running;
};

M3uClient::M3uClient(ProviderRequestGate& gate, HttpTransport transport, Limits limits)
    : gate_(gate), transport_(std::move(transport)), limits_(limits), saves_(std::make_shared<Saves>())
{
}

void M3uClient::setStore(M3uSnapshotStore* store)
{
    saves_->store = store;
    saves_->running.clear();
}

M3uClient::~M3uClient() = default;

QCoro::Task<void> M3uClient::validate(QString baseUrl, Credentials credentials, std::optional<QString> playlistId,
                                      AbortHandle abort)
{
    auto loading = load(credentials.password, playlistId, abort);
    co_await std::move(loading);
}

QCoro::Task<LibrarySnapshot> M3uClient::library(QString playlistId, QString baseUrl, Credentials credentials,
                                                Library library, AbortHandle abort)
{
    auto loading = load(credentials.password, playlistId, abort);
    const CatalogPtr catalog = co_await std::move(loading);
    hold(playlistId, catalog);
    auto rows = inBackground([catalog, playlistId, library] { return catalog->library(playlistId, library); });
    co_return co_await std::move(rows);
}

QCoro::Task<DetailSnapshot> M3uClient::details(QString baseUrl, Credentials credentials, ItemRow item)
{
    DetailSnapshot result;
    result.description = item.description;
    if (item.kind == ContentKind::SERIES) {
        const auto held = co_await snapshot(item.playlistId, credentials);
        result.episodes = M3uCatalog::episodes(item, *held);
    }
    co_return result;
}

QCoro::Task<QString> M3uClient::streamUrl(QString playlistId, Credentials credentials, QString remoteId)
{
    const auto held = co_await snapshot(playlistId, credentials);
    const auto found = held->streams.constFind(remoteId);
    if (found == held->streams.constEnd())
        throw ProviderException(S().errM3uStreamMissing);
    co_return *found;
}

QCoro::Task<QStringList> M3uClient::guideUrls(QString playlistId, Credentials credentials)
{
    const auto held = co_await snapshot(playlistId, credentials);
    co_return held->guideUrls;
}

QCoro::Task<std::shared_ptr<const M3uCatalog>> M3uClient::importText(QString playlistId, QString text)
{
    auto parsing = inBackground([text] { return catalogOf(parseM3u(text)); });
    CatalogPtr catalog = co_await std::move(parsing);
    auto finished = std::make_shared<Load>();
    finished->finish(catalog, nullptr);
    loads_.insert(QStringLiteral("file:") + playlistId, Started{nowMs(), finished});
    co_return catalog;
}

void M3uClient::forget(const QString& source, const std::optional<QString>& playlistId)
{
    loads_.remove(sourceKey(source, playlistId));
}

void M3uClient::drop(const QString& playlistId)
{
    snapshots_.remove(playlistId);
    catalogs_.remove(playlistId);
    saves_->running.remove(playlistId);
}

QCoro::Task<M3uClient::CatalogPtr> M3uClient::load(QString source, std::optional<QString> playlistId,
                                                   AbortHandle abort)
{
    const QString key = sourceKey(source, playlistId);
    const auto cached = loads_.constFind(key);
    // a download every earlier caller gave up is ending; a new caller starts afresh
    if (cached != loads_.constEnd() && nowMs() - cached->at < limits_.cacheLifeMs
        && !cached->load->exchange()->aborted()) {
        // Named awaiters: g++ 12 mishandles temporaries inside co_await.
        Load::Awaiter shared{cached->load};
        Load::Joined joined(cached->load, abort);
        CatalogPtr catalog = co_await shared;
        co_return catalog;
    }

    auto started = std::make_shared<Load>();
    loads_.insert(key, Started{nowMs(), started});
    // Joined before the download starts, so that it has a caller to keep it going.
    Load::Joined joined(started, abort);
    // Runs on its own, so that callers who stop waiting do not stop the load others share.
    // It may outlive the client: it touches the client only before it first waits and, after that,
    // only while the client's lifetime says it still exists.
    [](M3uClient* self, Lifetime::Watch client, QString source, std::optional<QString> playlistId, QString key,
       std::shared_ptr<Load> started) -> QCoro::Task<void> {
        std::exception_ptr failure;
        CatalogPtr catalog;
        try {
            auto fetching = self->fetch(source, playlistId, started->exchange());
            catalog = co_await std::move(fetching);
        } catch (...) {
            failure = std::make_exception_ptr(mapped(std::current_exception()));
        }
        if (failure && client.alive()) {
            const auto current = self->loads_.constFind(key);
            if (current != self->loads_.constEnd() && current->load == started)
                self->loads_.erase(current);
        }
        started->finish(std::move(catalog), failure);
    }(this, lifetime_.watch(), source, playlistId, key, started);
    Load::Awaiter own{started};
    CatalogPtr catalog = co_await own;
    co_return catalog;
}

QCoro::Task<M3uClient::CatalogPtr> M3uClient::fetch(QString source, std::optional<QString> playlistId,
                                                    AbortHandle abort)
{
    if (isHttpUrl(source)) {
        auto downloading = download(source, abort);
        co_return co_await std::move(downloading);
    }
    auto reading = readFile(playlistId);
    co_return co_await std::move(reading);
}

QCoro::Task<M3uClient::CatalogPtr> M3uClient::download(QString url, AbortHandle abort)
{
    // The playlist is parsed as it arrives; only the running count and the parser's entries stay.
    auto parser = std::make_shared<M3uParser>();
    auto characters = std::make_shared<qint64>(0);
    HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(300);
    request.onChunk = [parser, characters, limit = limits_.characters](const QString& piece) {
        *characters += piece.size();
        if (*characters > limit)
            throw ProviderException(S().errM3uTooLarge);
        parser->push(piece);
    };
    request.abort = std::move(abort);
    auto downloading = gatedGet(gate_, transport_, request, S().errNotM3u, true);
    co_await std::move(downloading);
    co_return catalogOf(parser->finish());
}

QCoro::Task<M3uClient::CatalogPtr> M3uClient::readFile(std::optional<QString> playlistId)
{
    std::optional<QString> text;
    if (playlistId && saves_->store) {
        try {
            text = co_await saves_->store->loadFile(*playlistId);
        } catch (...) {
            text.reset();
        }
    }
    if (!text)
        throw ProviderException(S().errM3uFileMissing);
    // Named: g++ 12 mishandles temporaries inside co_await.
    auto parsing = inBackground([text = std::move(*text)] { return catalogOf(parseM3u(text)); });
    co_return co_await std::move(parsing);
}

QCoro::Task<std::shared_ptr<const M3uSnapshot>> M3uClient::snapshot(QString playlistId, Credentials credentials)
{
    if (const auto held = snapshots_.constFind(playlistId); held != snapshots_.constEnd())
        co_return *held;
    std::optional<M3uSnapshot> stored;
    if (saves_->store) {
        try {
            stored = co_await saves_->store->load(playlistId);
        } catch (...) {
            stored.reset(); // unreadable: download again
        }
    }
    if (stored) {
        auto held = std::make_shared<const M3uSnapshot>(std::move(*stored));
        snapshots_.insert(playlistId, held);
        co_return held;
    }
    const CatalogPtr catalog = co_await load(credentials.password, playlistId);
    hold(playlistId, catalog);
    auto storing = saved(playlistId);
    co_await std::move(storing);
    co_return snapshots_.value(playlistId);
}

void M3uClient::hold(const QString& playlistId, const CatalogPtr& catalog)
{
    if (catalogs_.value(playlistId) == catalog)
        return;
    catalogs_.insert(playlistId, catalog);
    snapshots_.insert(playlistId, std::shared_ptr<const M3uSnapshot>(catalog, &catalog->snapshot()));
    if (!saves_->store)
        return;
    auto running = std::make_shared<Load>();
    saves_->running.insert(playlistId, running);
    // Sealing runs on a worker and the write on the catalog writer, while the caller stores the rows.
    [](std::weak_ptr<Saves> saves, M3uSnapshotStore* store, QString playlistId, CatalogPtr catalog,
       std::shared_ptr<Load> running) -> QCoro::Task<void> {
        try {
            auto sealing = store->seal(catalog->snapshot());
            const QByteArray sealed = co_await std::move(sealing);
            // A newer catalog, a dropped playlist or a replaced store makes this save stale.
            const auto current = saves.lock();
            if (current && current->store == store && current->running.value(playlistId) == running) {
                auto writing = store->write(playlistId, sealed);
                co_await std::move(writing);
            }
        } catch (...) {
            // Not fatal: the next start reads the playlist again.
        }
        if (const auto current = saves.lock(); current && current->running.value(playlistId) == running)
            current->running.remove(playlistId);
        running->finish(nullptr, nullptr);
    }(saves_, saves_->store, playlistId, catalog, running);
}

QCoro::Task<void> M3uClient::saved(QString playlistId)
{
    const auto running = saves_->running.value(playlistId);
    if (!running)
        co_return;
    Load::Awaiter storing{running};
    co_await storing;
}
