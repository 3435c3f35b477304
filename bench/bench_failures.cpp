// The one place where a failure becomes the line's "error": the project's typed failures read as the
// viewer would read them; anything else by its own text.

#include "bench_report.h"

#include "core/errors.h"
#include "data/guide/gzip.h"
#include "data/guide/xmltv_failures.h"
#include "data/providers/provider_errors.h"
#include "data/providers/xtream_mapping.h"
#include "text/message_table.h"

// Rethrows the failure so it can be matched by type. Catch clauses are tried in order, so a listed
// type that derives from another listed type must come before it. std::exception catches whatever
// is left with a type of its own.
QString viewerMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UserFacingError& error) {
        return error.message();
    } catch (const TransportError& error) {
        return error.tlsFailure() ? S().errSecureConnection.str() : S().errConnect.str();
    } catch (const ProviderHttpFailure& error) {
        // 401 and 403 read as rejected credentials; any other status, e.g. 500, goes into the
        // general HTTP message with its code.
        const int status = error.statusCode();
        return status == 401 || status == 403 ? S().errCredentialsRejected.str() : S().errProviderHttp(status);
    } catch (const StorageError&) {
        return S().errLocalCatalog;
    } catch (const GuideFormatError&) {
        return S().errGuideFormat;
    } catch (const GzipError&) {
        return S().errGuideFormat;
    } catch (const XtreamFormatError&) {
        return S().errUnsupportedResponse;
    } catch (const AuthenticationError&) {
        return S().errUnlockCredentials;
    } catch (const StateError&) {
        return S().errUnlockCredentials;
    } catch (const FormatError&) {
        return S().errUnlockCredentials;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        // A thrown value that is not an exception, such as an int, ends here.
        return QStringLiteral("an unknown failure");
    }
}
