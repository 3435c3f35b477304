/*
 * Holds a screensaver inhibition while active. setActive starts an asynchronous Inhibit call, and
 * the reply's cookie is kept only if the object is still there and active; release sends UnInhibit
 * with that cookie. requesting_ keeps a second Inhibit from going out while one is in flight. A
 * reply that arrives after deactivation or destruction has its cookie handed back at once.
 */
#include "player/screen_awake.h"

#include "text/message_table.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QPointer>

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, method);
    message.setArguments(arguments);
    return message;
}

void uninhibit(QDBusConnection& bus, uint cookie)
{
    bus.send(call(QStringLiteral("UnInhibit"), {cookie}));
}

// The session bus when the desktop runs one; never starts a bus of its own.
QDBusConnection sessionBusIfAny()
{
    const bool known = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ||
                       QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus"));
    // A named connection that was never opened is not connected, so inhibit returns early and
    // nothing is ever sent.
    return known ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("olva-no-session-bus"));
}
} // namespace

ScreenAwake::ScreenAwake(QObject* parent) : ScreenAwake(sessionBusIfAny(), parent) {}

ScreenAwake::ScreenAwake(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

ScreenAwake::~ScreenAwake()
{
    active_ = false;
    release();
}

void ScreenAwake::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    if (active)
        inhibit();
    else
        release();
}

void ScreenAwake::inhibit()
{
    // A reactivation while a call is in flight relies on that call's reply, which checks active_
    // on arrival and stores the cookie.
    if (!bus_.isConnected() || requesting_ || cookie_)
        return;
    requesting_ = true;
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(call(QStringLiteral("Inhibit"), {S().appName.str(), QStringLiteral("Playing video")})));
    // The watcher outlives this object if needed, so a late cookie is still given back.
    QPointer<ScreenAwake> self(this);
    // A copy, so the reply handler can still send UnInhibit after this object is destroyed.
    QDBusConnection bus = bus_;
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [self, bus, watcher]() mutable {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (self)
            self->requesting_ = false;
        if (reply.isError())
            return;
        // Deactivated or destroyed between request and reply: the cookie is returned immediately
        // instead of kept.
        if (self && self->active_) {
            self->cookie_ = reply.value();
            return;
        }
        uninhibit(bus, reply.value());
    });
}

void ScreenAwake::release()
{
    if (cookie_ && bus_.isConnected())
        uninhibit(bus_, *cookie_);
    // Cleared even when the bus is down, so a later inhibit asks again.
    cookie_.reset();
}
