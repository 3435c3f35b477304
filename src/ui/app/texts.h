#pragma once

#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

// The current message table for QML: `Texts.storageFailed`, `Texts.startupElapsed(3)`.
// Reloaded when the language changes, so bindings pick up the new texts.
class Texts : public QQmlPropertyMap {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Texts(QObject* parent = nullptr);
    // The one instance QML uses; C++ calls reload() on it after applying a language.
    static Texts* instance();
    static Texts* create(class QQmlEngine*, class QJSEngine*);
    void reload();

    Q_INVOKABLE QString startupElapsed(qint64 seconds) const;
};
