#pragma once

#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

// The current message table for QML. Plain texts, lists and maps are properties: `Texts.retry`,
// `Texts["delete"]`, `Texts.monthsShort[0]`, `Texts.libraryNames["MOVIES"]`,
// `Texts.aspectNames["FIT"]`, `Texts.trackLanguageNames["de"]`. Parameterised messages go through
// `Texts.format("upNextIn", [5])`, with the arguments in the table's order (a library as its name or
// its `Library` value). Reloaded when the language changes, so bindings pick up the new texts.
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

    // The message of that key in the current language; an empty text for an unknown key or when
    // the arguments do not fit the message.
    Q_INVOKABLE QString format(const QString& key, const QVariantList& args = {}) const;
};
