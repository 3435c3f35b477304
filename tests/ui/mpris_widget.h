#pragma once

// The desktop's side of MPRIS in tests: calls made the way a media widget makes them, answered
// through the event loop.

#include "support/event_loop.h"
#include "ui/desktop/mpris_service.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <optional>

// The desktop's side: calls made the way a media widget makes them, answered through the event loop.
class MediaWidget {
public:
    explicit MediaWidget(QDBusConnection bus) : bus_(std::move(bus)) {}

    std::optional<QDBusMessage> call(const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(MprisService::serviceName),
                                                              QString::fromLatin1(MprisService::objectPath),
                                                              interface, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(bus_.asyncCall(message));
        if (!processEventsUntil([&] { return watcher.isFinished(); }, 10000))
            return std::nullopt;
        return watcher.reply();
    }
    QVariant get(const QString& name)
    {
        const auto reply = call("org.freedesktop.DBus.Properties", "Get", {playerInterface(), name});
        if (!reply || reply->type() != QDBusMessage::ReplyMessage)
            return {};
        return reply->arguments().value(0).value<QDBusVariant>().variant();
    }
    QVariantMap metadata()
    {
        QVariantMap map;
        get("Metadata").value<QDBusArgument>() >> map;
        return map;
    }
    void set(const QString& name, const QVariant& value)
    {
        call("org.freedesktop.DBus.Properties", "Set", {playerInterface(), name, QVariant::fromValue(QDBusVariant(value))});
    }

    static QString playerInterface() { return QStringLiteral("org.mpris.MediaPlayer2.Player"); }

private:
    QDBusConnection bus_;
};
