#pragma once

// One HTTP transfer of a stream into a partial file: resumes with a range request, writes each
// piece as it arrives (the body is never held whole), reports progress at most once per second and
// says how the transfer ended. It knows nothing of the queue; the repository decides what an end
// means for the download.

#include "data/providers/http_transport.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

struct TransferProgress {
    qint64 bytes = 0;  // in the partial file
    qint64 total = 0;  // 0 while unknown
    qint64 bytesPerSecond = 0;
};

struct TransferPlan {
    QString url;
    QString partPath;
    // The partial file's length: above 0, the transfer asks for the rest with a range request.
    qint64 offset = 0;
    // Asked at most once per second of wall time, when a piece arrives; false stops the copy.
    std::function<bool(const TransferProgress&)> onProgress;
    // Limits: until the answer's head arrives, and between two pieces of the body.
    qint64 headTimeoutMs = 90'000;
    qint64 idleTimeoutMs = 60'000;
};

struct TransferEnd {
    enum class Kind {
        complete,      // the body ended whole (or with an unknown length)
        shortBody,     // ended before the announced total: resume later
        stopped,       // onProgress said stop
        alreadyWhole,  // 416 to a range request: the partial file is the whole file
        errorPage,     // a 2xx answer of type text/*
        busy,          // the provider asks to come back later
        httpStatus,    // any other status that ends the download
        connectionLost,  // network failure or a time-out
        fileFailure,   // the partial file could not be opened or written
        unexpected,    // a hostile or inconsistent answer
    };
    Kind kind = Kind::unexpected;
    int status = 0;
    qint64 bytes = 0;  // the partial file's length at the end
    qint64 total = 0;
};

QCoro::Task<TransferEnd> transferToFile(HttpTransport transport, TransferPlan plan);
