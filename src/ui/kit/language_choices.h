#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The interface languages for the language picker: each as { code, ownName, rightToLeft }, in the
// picker's order, and the language the device asks for.
class LanguageChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit LanguageChoices(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QVariantList all();
    Q_INVOKABLE static QString deviceLanguage();
    // The language's name in its own script; English's for an unsupported code.
    Q_INVOKABLE static QString ownName(const QString& code);
};
