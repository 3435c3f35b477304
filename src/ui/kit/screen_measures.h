#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The layout rules the theme hands to QML.
class ScreenMeasures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ScreenMeasures(QObject* parent = nullptr) : QObject(parent) {}

    // "compact", "medium", "wide", "expanded" or "widest" for a window width and body text size.
    Q_INVOKABLE static QString widthClassOf(double width, double bodyTextSize);
};
