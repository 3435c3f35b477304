/*
 * Streams one HTTP response body into a partial file, resuming from an offset with a range
 * request, and classifies how the exchange ended as a TransferEnd. A shared Copy ties together the
 * coroutine, the transport's head and body callbacks and a watchdog timer: head() checks the reply
 * and opens the file, bytes() writes and reports progress, and the watchdog aborts when the head
 * or the next piece is late. Callbacks end the exchange by throwing CopyEnd, which the coroutine
 * catches at its co_await; the status and the bytes on disk then decide the result.
 */
#include "data/downloads/file_transfer.h"

#include "data/downloads/download_rules.h"
#include "data/providers/http.h"
#include "data/providers/provider_errors.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Thrown from the body callbacks to end the exchange with a known reason.
struct CopyEnd {
    TransferEnd::Kind kind;
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Returns the first header whose name matches case-insensitively.
std::optional<QByteArray> headerValue(const Headers& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

bool isTextType(const Headers& headers)
{
    const auto type = headerValue(headers, "Content-Type");
    if (!type)
        return false;
    // Only the main type matters: "Text/HTML; charset=utf-8" splits to "Text", which lowers to
    // "text" and counts as an error page.
    return type->split(';').first().split('/').first().trimmed().toLower() == "text";
}

// "bytes first-last/total": the first byte and the total (none where it does not parse).
struct ContentRange {
    std::optional<qint64> first;
    std::optional<qint64> total;
};

ContentRange contentRange(const Headers& headers)
{
    ContentRange range;
    const auto value = headerValue(headers, "Content-Range");
    if (!value)
        return range;
    const QByteArray text = value->trimmed();
    bool ok = false;
    // For "bytes 100-199/1000" the total is 1000 and the first byte 100; a total of "*" does not
    // parse and stays empty.
    const qint64 total = text.mid(text.lastIndexOf('/') + 1).trimmed().toLongLong(&ok);
    if (ok && total >= 0)
        range.total = total;
    QByteArray spec = text.left(text.lastIndexOf('/')).trimmed();
    if (spec.startsWith("bytes"))
        spec = spec.mid(5).trimmed();
    const qint64 first = spec.split('-').first().trimmed().toLongLong(&ok);
    if (ok && first >= 0)
        range.first = first;
    return range;
}

// Everything the body callbacks share with the coroutine; held by shared pointer so the callbacks
// stay valid whichever side ends first.
struct Copy {
    TransferPlan plan;
    QFile file;

    // offset starts at the planned resume point and head() may reset it; the file is opened only
    // in head().
    explicit Copy(TransferPlan transferPlan) : plan(std::move(transferPlan)), file(plan.partPath), offset(plan.offset) {}
    bool headSeen = false;
    qint64 offset = 0;  // where this body starts in the file
    qint64 written = 0;
    qint64 total = 0;
    bool timedOut = false;
    AbortHandle abort = AbortSignal::create();
    QTimer watchdog;
    // Restarting the watchdog on every piece costs the loop more than the write; it looks at the
    // time of the last piece when it fires instead.
    QElapsedTimer sinceLastPiece;
    QElapsedTimer sinceReport;
    qint64 bytesAtReport = 0;

    qint64 length() const { return offset + written; }

    void head(int status, const Headers& headers)
    {
        headSeen = true;
        if (isTextType(headers))
            throw CopyEnd{TransferEnd::Kind::errorPage};
        const ContentRange range = contentRange(headers);
        // A 206 must start exactly at the requested offset; a missing or unparsable first byte
        // counts as -1 and fails. Any other status is taken as a body from byte 0, so the part
        // file is rewritten.
        if (status == 206) {
            // a range other than the one asked for would splice the wrong bytes into the file
            if (range.first.value_or(-1) != plan.offset)
                throw CopyEnd{TransferEnd::Kind::unexpected};
        } else {
            offset = 0;
        }
        if (status == 206 && plan.offset > 0)
            offset = plan.offset;
        bool ok = false;
        const qint64 contentLength = headerValue(headers, "Content-Length").value_or("").trimmed().toLongLong(&ok);
        // The total comes from Content-Range when present, else Content-Length plus the offset,
        // e.g. resuming at 4 000 with Content-Length 6 000 gives 10 000. With neither, total stays
        // 0 and no length check is made.
        if (range.total)
            total = *range.total;
        else if (ok && contentLength >= 1)
            total = contentLength + offset;
        // Appending keeps the bytes already in the part file; starting from byte 0 truncates stale
        // data.
        const auto mode = offset > 0 ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
        if (!file.open(mode | QIODevice::Unbuffered))
            throw CopyEnd{TransferEnd::Kind::fileFailure};
        sinceReport.start();
        bytesAtReport = length();
    }

    void bytes(QByteArrayView piece)
    {
        // The first piece switches the watchdog from the head timeout to the idle timeout.
        if (!sinceLastPiece.isValid())
            watchdog.start(std::chrono::milliseconds(plan.idleTimeoutMs));
        sinceLastPiece.start();
        // a body running past the total it announced is not the file it claims to be
        if (total > 0 && length() + piece.size() > total)
            throw CopyEnd{TransferEnd::Kind::unexpected};
        if (file.write(piece.data(), piece.size()) != piece.size())
            throw CopyEnd{TransferEnd::Kind::fileFailure};
        written += piece.size();
        // Progress goes out at most about once a second, with the rate as bytes since the last
        // report per second, e.g. 3 000 000 bytes over 1 500 ms gives 2 000 000 B/s; a false
        // answer from onProgress ends the exchange as stopped.
        const qint64 elapsed = sinceReport.elapsed();
        if (elapsed < 1000 || !plan.onProgress)
            return;
        const qint64 rate = (length() - bytesAtReport) * 1000 / std::max<qint64>(elapsed, 1);
        sinceReport.restart();
        bytesAtReport = length();
        if (!plan.onProgress(TransferProgress{length(), total, rate}))
            throw CopyEnd{TransferEnd::Kind::stopped};
    }
};

TransferEnd ended(const Copy& copy, TransferEnd::Kind kind, int status = 0)
{
    const QFileInfo partial(copy.plan.partPath);
    // The size reported is what reached the disk, not the written counter, so a resume starts from
    // bytes the file really holds.
    return TransferEnd{kind, status, partial.exists() ? partial.size() : 0, copy.total};
}

} // namespace

QCoro::Task<TransferEnd> transferToFile(HttpTransport transport, TransferPlan plan)
{
    // Shared ownership with weak captures: a callback or timer firing after the coroutine has
    // finished finds nothing and does nothing.
    auto copy = std::make_shared<Copy>(std::move(plan));

    HttpRequest request;
    request.url = copy->plan.url;
    // byte offsets must count the file's own bytes, not a compressed form of them
    request.headers.insert(QStringLiteral("Accept-Encoding"), QStringLiteral("identity"));
    if (copy->plan.offset > 0)
        request.headers.insert(QStringLiteral("range"), QStringLiteral("bytes=%1-").arg(copy->plan.offset));
    // a long transfer is bounded by the idle watchdog, not by a limit on the whole exchange
    request.timeout = std::chrono::hours(24 * 7);
    request.maxBodyBytes = std::numeric_limits<qint64>::max();
    request.abort = copy->abort;
    request.onHead = [weak = std::weak_ptr(copy)](int status, const Headers& headers) {
        if (const auto shared = weak.lock())
            shared->head(status, headers);
    };
    request.onBytes = [weak = std::weak_ptr(copy)](QByteArrayView piece) {
        if (const auto shared = weak.lock())
            shared->bytes(piece);
    };
    copy->watchdog.setSingleShot(true);
    // If the idle time has not yet passed since the last piece, the timer is rearmed for the rest,
    // e.g. idle 30 000 ms after 12 000 ms of quiet rearms for 18 000 ms. Before any piece the head
    // timeout aborts at once; timedOut is set first so the error reads as a lost connection.
    QObject::connect(&copy->watchdog, &QTimer::timeout, [weak = std::weak_ptr(copy)] {
        if (const auto shared = weak.lock()) {
            const qint64 quiet = shared->sinceLastPiece.isValid() ? shared->sinceLastPiece.elapsed() : 0;
            if (shared->sinceLastPiece.isValid() && quiet < shared->plan.idleTimeoutMs) {
                shared->watchdog.start(std::chrono::milliseconds(shared->plan.idleTimeoutMs - quiet));
                return;
            }
            shared->timedOut = true;
            shared->abort->abort();
        }
    });
    // Until the first piece arrives the watchdog measures the head timeout.
    copy->watchdog.start(std::chrono::milliseconds(copy->plan.headTimeoutMs));

    std::optional<HttpResponse> response;
    std::optional<TransferEnd::Kind> failure;
    try {
        auto exchange = transport(std::move(request));
        response = co_await std::move(exchange);
    } catch (const CopyEnd& end) {
        failure = end.kind;
    } catch (const TransportError& error) {
        // A refusal not caused by this watchdog is unexpected; a watchdog abort or any other
        // transport error counts as a lost connection.
        const bool refused = error.refusal() != TransportError::Refusal::none;
        failure = refused && !copy->timedOut ? TransferEnd::Kind::unexpected : TransferEnd::Kind::connectionLost;
    } catch (...) {
        failure = TransferEnd::Kind::unexpected;
    }
    // The file is closed before ended() reads the part file's size.
    copy->watchdog.stop();
    copy->file.close();
    if (failure)
        co_return ended(*copy, *failure);

    const int status = response->statusCode;
    // A 416 on a resume whose total equals the offset means the part file already holds the whole
    // file; a different total means it does not match the remote file, and a 416 without a
    // parseable total is also taken as whole.
    if (status == 416 && copy->plan.offset > 0) {
        const ContentRange range = contentRange(response->headers);
        if (range.total && *range.total != copy->plan.offset)
            co_return ended(*copy, TransferEnd::Kind::unexpected, status);
        co_return ended(*copy, TransferEnd::Kind::alreadyWhole, status);
    }
    if (status >= 200 && status < 300) {
        // an empty body never reached the callbacks
        if (!copy->headSeen) {
            try {
                // Running head() here still checks a 206, reads the total and opens the file
                // (truncating it for a reply from byte 0).
                copy->head(status, response->headers);
            } catch (const CopyEnd& end) {
                copy->file.close();
                co_return ended(*copy, end.kind, status);
            }
            copy->file.close();
        }
        // A body that stops before the announced total ends as shortBody and the part file stays
        // on disk.
        if (copy->total > 0 && copy->length() < copy->total)
            co_return ended(*copy, TransferEnd::Kind::shortBody, status);
        co_return ended(*copy, TransferEnd::Kind::complete, status);
    }
    // Busy statuses are told apart from other failing statuses, which are returned with their
    // code.
    if (DownloadRules::providerBusy(status))
        co_return ended(*copy, TransferEnd::Kind::busy, status);
    co_return ended(*copy, TransferEnd::Kind::httpStatus, status);
}
