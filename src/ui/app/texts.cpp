/*
 * Fills the QML message map from the current table and gives QML one shared instance.
 */
#include "texts.h"

#include "ui/message_table.h"

#include <QQmlEngine>

Texts::Texts(QObject* parent) : QQmlPropertyMap(this, parent)
{
    reload();
}

Texts* Texts::instance()
{
    static Texts* texts = [] {
        auto* created = new Texts();
        // C++ ownership keeps any QML engine from deleting the shared instance.
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        return created;
    }();
    return texts;
}

Texts* Texts::create(QQmlEngine*, QJSEngine*)
{
    return instance();
}

void Texts::reload()
{
    const Strings& s = S();
// Each plain text becomes a property named after its table field.
#define OLVA_INSERT_TEXT(key) insert(QStringLiteral(#key), s.key.str());
    OLVA_PLAIN_TEXTS(OLVA_INSERT_TEXT)
#undef OLVA_INSERT_TEXT
}

QString Texts::startupElapsed(qint64 seconds) const
{
    return S().startupElapsed(seconds);
}
