#include "ui/desktop/single_instance.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
const QString objectPath = QStringLiteral("/app/olva/Olva/Instance");
const QString interfaceName = QStringLiteral("app.olva.Olva.Instance");
const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
constexpr int waitMs = 3000;

// The same directory spelled two ways is one directory.
QString directoryKey(const QString& dataDirectory)
{
    const QFileInfo info(dataDirectory);
    const QString canonical = info.canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(20));
}
}

// The object the first process exports; a later process calls Raise on it.
class InstanceRaiser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.olva.Olva.Instance")
public:
    explicit InstanceRaiser(SingleInstance* owner) : QObject(owner), owner_(owner) {}
public slots:
    Q_SCRIPTABLE void Raise() { emit owner_->raiseRequested(); }

private:
    SingleInstance* owner_;
};

SingleInstance::SingleInstance(QString dataDirectory, QObject* parent)
    : QObject(parent), dataDirectory_(std::move(dataDirectory))
{
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

QString SingleInstance::localSocketPath(const QString& dataDirectory)
{
    // the runtime directory belongs to the user alone, so nobody else can hold the name
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/olva-")
        + directoryKey(dataDirectory) + QStringLiteral(".socket");
}

QString SingleInstance::busName(const QString& dataDirectory)
{
    return QStringLiteral("app.olva.Olva.Instance.d") + directoryKey(dataDirectory);
}

bool SingleInstance::claim()
{
    // an existing directory has one canonical spelling, so every launch computes the same key
    QDir().mkpath(dataDirectory_);
    if (QDBusConnection::sessionBus().isConnected())
        return claimOnBus();
    return claimWithSocket();
}

bool SingleInstance::claimOnBus()
{
    auto bus = QDBusConnection::sessionBus();
    auto* raiser = new InstanceRaiser(this);
    bus.registerObject(objectPath, raiser, QDBusConnection::ExportScriptableSlots);
    const QString name = busName(dataDirectory_);
    // the bus hands a name to one caller only, so two launches at once cannot both win
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto registered = bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                                 QDBusConnectionInterface::DontAllowReplacement);
        if (registered.isValid() && registered.value() == QDBusConnectionInterface::ServiceRegistered)
            return true;
        const auto call = QDBusMessage::createMethodCall(name, objectPath, interfaceName, QStringLiteral("Raise"));
        const auto reply = bus.call(call, QDBus::Block, waitMs);
        // the owner may have ended between the two steps: then the name is free again
        if (reply.type() != QDBusMessage::ErrorMessage
            || reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"))
            return false;
    }
    return false;
}

bool SingleInstance::claimWithSocket()
{
    const QString path = localSocketPath(dataDirectory_);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(waitMs)) {
            socket.write(raiseRequest);
            socket.waitForBytesWritten(waitMs);
            socket.disconnectFromServer();
            return false;
        }
        // nobody answers: the file, if any, is left from a run that crashed
        QLocalServer::removeServer(path);
        if (listenOnSocket())
            return true;
        // another launch took the name in between: ask it instead
    }
    return false;
}

bool SingleInstance::listenOnSocket()
{
    auto server = std::make_unique<QLocalServer>();
    if (!server->listen(localSocketPath(dataDirectory_)))
        return false;
    connect(server.get(), &QLocalServer::newConnection, this, [this] {
        while (auto* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            const auto readRequest = [this, socket] {
                if (socket->canReadLine() && socket->readLine() == raiseRequest)
                    emit raiseRequested();
            };
            connect(socket, &QLocalSocket::readyRead, this, readRequest);
            readRequest();
        }
    });
    server_ = std::move(server);
    return true;
}

#include "single_instance.moc"
