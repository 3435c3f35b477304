#pragma once

// A transport as clients hold it: request in, response out. Apart from http.h so that holders of a
// transport need not include the transport's whole interface.

#include <functional>
#include <qcoro/qcorotask.h>

struct HttpRequest;
struct HttpResponse;

using HttpTransport = std::function<QCoro::Task<HttpResponse>(HttpRequest)>;
