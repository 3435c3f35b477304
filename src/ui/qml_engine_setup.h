#pragma once

class QQmlEngine;

// Lets an engine find the "Olva" module's QML files in the resources; registers the bundled fonts.
void configureQmlEngine(QQmlEngine& engine);
