#pragma once

// The texts a failed metadata request shows, and the one place a failure becomes one of them.

#include "data/providers/provider_errors.h"

#include <QString>
#include <exception>

namespace metadata_failures {

QString secureConnection();
QString requestLimit();
QString connect();
QString unavailable();

// Any failure of a request to the metadata service (gate, transport, HTTP status, a malformed
// answer) as the ProviderException the viewer reads; status, pause and cause travel along.
ProviderException classify(std::exception_ptr failure);

} // namespace metadata_failures
