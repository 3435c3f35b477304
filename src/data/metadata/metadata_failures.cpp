/*
 * Turns any failure of a metadata request into a ProviderException that carries one of four user
 * texts. classify rethrows the captured exception only to learn its type. A ProviderException goes
 * through fromProvider, which keeps its details and picks a text from its status, then its cause,
 * then its retryable flag. A bare TransportError or any other exception is wrapped with the
 * original failure as its cause.
 */
#include "data/metadata/metadata_failures.h"

#include "text/message_table.h"

namespace metadata_failures {

QString secureConnection()
{
    return QStringLiteral("TMDB secure connection failed. Check this device's date, time, and network certificates.");
}

QString requestLimit()
{
    return QStringLiteral("TMDB request limit reached. Try again later.");
}

QString connect()
{
    return S().errTmdbConnect;
}

QString unavailable()
{
    return QStringLiteral("TMDB information is unavailable. Provider details are still shown.");
}

namespace {

ProviderException fromProvider(const ProviderException& error)
{
    ProviderFailureDetails details = error.details();
    if (error.statusCode()) {
        // Only status 429 reads as a request limit; any other HTTP status, such as 404 or 500,
        // gets the general unavailable text.
        const bool limited = *error.statusCode() == 429;
        return ProviderException(limited ? requestLimit() : unavailable(), details);
    }
    if (error.cause()) {
        try {
            // A TLS failure is checked before the refusal, so it wins over one. A transport
            // failure with a refusal set falls through to the unavailable text below, as does a
            // cause of any other type.
            std::rethrow_exception(error.cause());
        } catch (const TransportError& transport) {
            if (transport.tlsFailure())
                return ProviderException(secureConnection(), details);
            if (transport.refusal() == TransportError::Refusal::none)
                return ProviderException(connect(), details);
        } catch (...) {
        }
        return ProviderException(unavailable(), details);
    }
    // the gate refuses a paused host before asking it: retryable, with no status and no cause
    if (error.retryable())
        return ProviderException(requestLimit(), details);
    return ProviderException(unavailable(), details);
}

} // namespace

ProviderException classify(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ProviderException& error) {
        return fromProvider(error);
    } catch (const TransportError& error) {
        if (error.tlsFailure())
            return ProviderException(secureConnection(), {.cause = failure});
        // A transport failure stopped by a refusal is not a connection problem, so only
        // Refusal::none gives the connect text.
        return ProviderException(error.refusal() == TransportError::Refusal::none ? connect() : unavailable(),
                                 {.cause = failure});
    } catch (...) {
        return ProviderException(unavailable(), {.cause = failure});
    }
}

} // namespace metadata_failures
