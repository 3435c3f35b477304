#pragma once

#include <QObject>
#include <QDBusVariant>
#include <QtQml/qqmlregistration.h>

// The desktop's text scaling as one factor for the theme (1 when the desktop sets none). Our type
// is sized in pixels, so the platform's font settings never reach it on their own: the factor is
// read from the desktop (GNOME's text scaling through the settings portal, Windows' text size)
// and followed while the application runs.
class TextScaling : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double factor READ factor NOTIFY factorChanged)
public:
    static TextScaling* instance();
    static TextScaling* create(class QQmlEngine*, class QJSEngine*);

    double factor() const { return factor_; }
    // Takes a reading from the desktop (a factor, 1 = unscaled).
    void setReading(double reading);
    // The factor for a reading; one no desktop offers (outside 0.5 to 3, or not a number) is none.
    static double factorOf(double reading);

signals:
    void factorChanged();

private:
    explicit TextScaling(QObject* parent = nullptr) : QObject(parent) {}
    void watchDesktop();
    void readPortal();
    Q_SLOT void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

    double factor_ = 1;
};
