#pragma once

// Downloads XMLTV guides through the request gate and parses them while the bytes arrive.

#include "data/providers/http.h"

#include <QString>
#include <qcoro/qcorotask.h>

class ProgrammeList;
class ProviderRequestGate;
struct Credentials;

class XmlTvClient {
public:
    XmlTvClient(ProviderRequestGate& gate, HttpTransport transport);

    // The guide of an Xtream provider, from its "xmltv.php". Both read the body as it arrives and
    // take a gzip file for what it is even when the server does not say so.
    QCoro::Task<ProgrammeList> download(QString playlistId, QString baseUrl, Credentials credentials, qint64 nowMs);
    // The guide at one URL announced by an M3U playlist, plain or gzip.
    QCoro::Task<ProgrammeList> downloadFrom(QString playlistId, QString url, qint64 nowMs);

private:
    ProviderRequestGate& gate_;
    HttpTransport transport_;
};
