#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Avatars for QML: the face and colour of an avatar code and their names in the current language.
class Avatars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int faceCount READ faceCount CONSTANT)
    Q_PROPERTY(int colorCount READ colorCount CONSTANT)
    Q_PROPERTY(int firstAnimal READ firstAnimal CONSTANT)
public:
    explicit Avatars(QObject* parent = nullptr) : QObject(parent) {}

    static int faceCount();
    static int colorCount();
    static int firstAnimal();
    // Face and colour of an avatar code; an invalid code gives face 0 on colour 0.
    Q_INVOKABLE static int faceOf(int code);
    Q_INVOKABLE static int colorOf(int code);
    Q_INVOKABLE static QString faceName(int face);
    Q_INVOKABLE static QString colorName(int color);
    Q_INVOKABLE static QString svg(int face, int color);
};
