/*
 * Keeps one text scaling factor for the theme. On Windows it is read once from the registry;
 * elsewhere it is read from the desktop settings portal over the session bus and then followed
 * through its SettingChanged signal. Every reading passes through setReading and factorOf.
 * instance builds the singleton and starts watching in one step, so QML and C++ callers share one
 * watched object.
 */
#include "ui/kit/text_scaling.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QQmlEngine>
#include <QSettings>
#include <cmath>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeTextScaling = QStringLiteral("text-scaling-factor");

// Older portals wrap the value of Read in a second variant.
QVariant unwrapped(QVariant value)
{
    // Loops so a value wrapped more than once is unwrapped fully, while a plain number leaves the
    // loop at once.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
}

TextScaling* TextScaling::instance()
{
    static TextScaling* const scaling = [] {
        auto* created = new TextScaling();
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        created->watchDesktop();
        return created;
    }();
    return scaling;
}

TextScaling* TextScaling::create(QQmlEngine*, QJSEngine*)
{
    return instance();
}

double TextScaling::factorOf(double reading)
{
    // For example, 1.25 is kept, while 0.3, 4 or NaN each give 1.
    return std::isfinite(reading) && reading >= 0.5 && reading <= 3 ? reading : 1;
}

void TextScaling::setReading(double reading)
{
    const double next = factorOf(reading);
    // Equal factors return early so bindings on factor do not re-run; a reading of 0.2 at an
    // unscaled start maps to 1 and emits nothing.
    if (next == factor_)
        return;
    factor_ = next;
    emit factorChanged();
}

void TextScaling::watchDesktop()
{
#ifdef Q_OS_WIN
    // "Make text bigger" in the accessibility settings, in percent
    const QSettings accessibility(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Accessibility"),
                                  QSettings::NativeFormat);
    bool ok = false;
    const double percent = accessibility.value(QStringLiteral("TextScaleFactor")).toDouble(&ok);
    if (ok)
        setReading(percent / 100);
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribes before the first read, so a change made while that read is pending still arrives.
    bus.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString,QString,QDBusVariant)));
    readPortal();
#endif
}

void TextScaling::readPortal()
{
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, QStringLiteral("Read"));
    message << gnomeInterface << gnomeTextScaling;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // deleteLater frees the watcher once this reply has been handled.
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // no portal, or a desktop without this setting: the text stays unscaled
        if (reply.isError())
            return;
        bool ok = false;
        const double reading = unwrapped(QVariant::fromValue(reply.value())).toDouble(&ok);
        if (ok)
            setReading(reading);
    });
}

void TextScaling::onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != gnomeInterface || key != gnomeTextScaling)
        return;
    bool ok = false;
    const double reading = unwrapped(value.variant()).toDouble(&ok);
    // A changed value that is not a number resets the factor to 1, unlike a first read that fails,
    // which leaves the factor as it was.
    setReading(ok ? reading : 1);
}
