#include "state/services.h"

#include "data/credential_cipher.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/guide_repository.h"
#include "data/http.h"
#include "data/key_value_store.h"
#include "data/m3u_client.h"
#include "data/provider_throttle.h"
#include "data/request_gate.h"
#include "data/system_clock.h"
#include "data/xmltv_client.h"
#include "data/xtream_client.h"

#include <QDir>
#include <QStandardPaths>

struct Services::Parts {
    QString dataDirectory;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<FileKeyCredentialCipher> cipher;
    std::unique_ptr<KeyValueProviderThrottleStore> throttle;
    std::unique_ptr<SystemClock> clock;
    std::unique_ptr<ProviderRequestGate> gate;
    std::unique_ptr<IoTransport> transport;
    std::unique_ptr<HttpXtreamClient> xtream;
    std::unique_ptr<M3uClient> m3u;
    std::unique_ptr<XmlTvClient> xmltv;
    std::unique_ptr<GuideRepository> guide;
};

QString Services::dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

Services::Services(std::unique_ptr<Parts> parts)
    : parts_(std::move(parts)), database(*parts_->database), guide(*parts_->guide),
      keyValues(parts_->database->keyValues())
{
}

Services::~Services() = default;

QCoro::Task<std::unique_ptr<Services>> Services::create()
{
    return create(dataDirectory());
}

QCoro::Task<std::unique_ptr<Services>> Services::create(QString dataDirectory)
{
    if (dataDirectory.isEmpty() || !QDir().mkpath(dataDirectory))
        throw StorageError(0, "data directory unavailable");
    auto parts = std::make_unique<Parts>();
    parts->dataDirectory = dataDirectory;
    parts->database = AppDatabase::open(dataDirectory + QStringLiteral("/olva.db"));
    auto& keyValues = parts->database->keyValues();
    parts->cipher = std::make_unique<FileKeyCredentialCipher>(dataDirectory + QStringLiteral("/device.key"));
    parts->throttle = std::make_unique<KeyValueProviderThrottleStore>(keyValues);
    parts->clock = std::make_unique<SystemClock>();
    parts->gate = std::make_unique<ProviderRequestGate>(*parts->throttle, *parts->clock);
    parts->transport = std::make_unique<IoTransport>();
    parts->xtream = std::make_unique<HttpXtreamClient>(*parts->gate, parts->transport->function());
    parts->m3u = std::make_unique<M3uClient>(*parts->gate, parts->transport->function());
    parts->xmltv = std::make_unique<XmlTvClient>(*parts->gate, parts->transport->function());
    parts->guide = std::make_unique<GuideRepository>(*parts->database, *parts->cipher, *parts->xmltv, *parts->xtream,
                                                     *parts->m3u);
    co_return std::unique_ptr<Services>(new Services(std::move(parts)));
}
