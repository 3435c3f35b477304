#pragma once

class QQmlEngine;

// Lets an engine find the "Olva" module's QML files in the resources.
void configureQmlEngine(QQmlEngine& engine);
