#pragma once

#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The current message and screen tables for QML, as one. Plain texts, lists and maps are properties:
// `Texts.retry`, `Texts["delete"]`, `Texts.monthsShort[0]`, `Texts.libraryNames["MOVIES"]`,
// `Texts.aspectNames["FIT"]`, `Texts.trackLanguageNames["de"]`. Parameterised messages go through
// `Texts.format("upNextIn", [5])`, with the arguments in the table's order (a library as its name or
// its `Library` value). Reloaded when the language changes, so bindings pick up the new texts.
// `Texts.language` (the current code) and `Texts.rightToLeft` change with it too. A call to `format`
// is not a binding dependency, so a binding that formats names the language first:
// `text: Texts.language, Texts.format("upNextIn", [seconds])`.
class Texts : public QQmlPropertyMap {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The one instance QML uses; it reloads itself whenever applyLanguage changes the table.
    static Texts* instance();
    static Texts* create(QQmlEngine*, QJSEngine*);
    void reload();

    // The message of that key in the current language; an empty text for an unknown key or when
    // the arguments do not fit the message.
    Q_INVOKABLE QString format(const QString& key, const QVariantList& args = {}) const;

private:
    // Private so that every engine takes the one instance from create() (Qt prefers a public
    // default constructor over the factory and would make a second, never reloaded map).
    Texts();
};
