#pragma once

// Failures of provider access. Transport and HTTP failures stay inside the request gate and the
// clients; ProviderException is the one that reaches the application model, message ready to show.

#include "core/errors.h"

#include <QString>
#include <exception>
#include <optional>
#include <string>

// The HTTP exchange itself failed: time-out, TLS, socket or protocol; or the transport refused to go
// on (a redirect from HTTPS down to plain HTTP, a body past its bound), which is no fault of the host.
class TransportError : public std::exception {
public:
    enum class Refusal { none, insecureRedirect, tooLarge };

    static TransportError timedOut() { return TransportError(false, QStringLiteral("Timed out")); }
    static TransportError tls() { return TransportError(true, QStringLiteral("Transport failure")); }
    static TransportError failure() { return TransportError(false, QStringLiteral("Transport failure")); }
    static TransportError insecureRedirect()
    {
        return TransportError(false, QStringLiteral("Transport failure"), Refusal::insecureRedirect);
    }
    static TransportError tooLarge() { return TransportError(false, QStringLiteral("Transport failure"), Refusal::tooLarge); }
    // The caller gave the exchange up (its AbortSignal fired): nothing about the host is known.
    static TransportError abandonment()
    {
        TransportError error(false, QStringLiteral("Transport failure"));
        error.abandoned_ = true;
        return error;
    }

    bool tlsFailure() const noexcept { return tlsFailure_; }
    Refusal refusal() const noexcept { return refusal_; }
    bool abandoned() const noexcept { return abandoned_; }
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    TransportError(bool tlsFailure, QString message, Refusal refusal = Refusal::none)
        : tlsFailure_(tlsFailure), refusal_(refusal), message_(std::move(message)), utf8_(message_.toStdString())
    {
    }
    bool tlsFailure_;
    Refusal refusal_;
    bool abandoned_ = false;
    QString message_;
    std::string utf8_;
};

// The provider answered with an HTTP error status (400 or more).
class ProviderHttpFailure : public std::exception {
public:
    ProviderHttpFailure(int statusCode, std::optional<QString> retryAfter)
        : statusCode_(statusCode), retryAfter_(std::move(retryAfter)),
          text_("Provider returned HTTP " + std::to_string(statusCode) + ".")
    {
    }
    int statusCode() const noexcept { return statusCode_; }
    // The raw "Retry-After" header.
    const std::optional<QString>& retryAfter() const noexcept { return retryAfter_; }
    // Set once the failure has been written into the throttle state, so it is not counted twice.
    bool recorded() const noexcept { return recorded_; }
    void markRecorded() noexcept { recorded_ = true; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    int statusCode_;
    std::optional<QString> retryAfter_;
    bool recorded_ = false;
    std::string text_;
};

struct ProviderFailureDetails {
    // An automatic retry later may succeed.
    bool retryable = false;
    // The failure concerns the provider as a whole: a multi-library import stops.
    bool providerWide = false;
    // Wall-clock ms before which the host is paused.
    std::optional<qint64> retryAt = std::nullopt;
    std::exception_ptr cause = nullptr;
    std::optional<int> statusCode = std::nullopt;
    // The viewer cancelled.
    bool cancelled = false;
};

// A provider access failure with its message already taken from the message table.
class ProviderException : public UserFacingError {
public:
    explicit ProviderException(QString message, ProviderFailureDetails details = {})
        : UserFacingError(std::move(message)), details_(std::move(details))
    {
    }
    bool retryable() const noexcept { return details_.retryable; }
    bool providerWide() const noexcept { return details_.providerWide; }
    std::optional<qint64> retryAt() const noexcept { return details_.retryAt; }
    std::exception_ptr cause() const noexcept { return details_.cause; }
    std::optional<int> statusCode() const noexcept { return details_.statusCode; }
    bool cancelled() const noexcept { return details_.cancelled; }
    const ProviderFailureDetails& details() const noexcept { return details_; }

private:
    ProviderFailureDetails details_;
};
