#pragma once

// The screen tour's steps: each drives the app model to one route and says when the screen is
// ready to be photographed. A screen that lands adds its entry to the table in tour_steps.cpp.

#include <QJSValue>
#include <QString>
#include <functional>
#include <vector>

class AppModel;
class QJSEngine;
class Services;

struct TourContext {
    AppModel& model;
    Services& services;
    QJSEngine& engine;
    QString playlistId;
    QString profileId;
    // The sign-in code the sync backend last mailed to an address.
    std::function<QString(const QString& email)> latestCode;

    // Calls a model action by name, as QML would; false when the model has no such action yet.
    bool call(const char* action, const QJSValueList& arguments = {});
    // Processes events until the condition holds (false after the time-out); never sleeps.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000);
};

struct TourStep {
    // The name in the file name: the route, or the route and a variant ("browsePlaylist-live").
    QString name;
    // Drives the model there; false when this build cannot reach it (the step is skipped).
    std::function<bool(TourContext&)> go;
    // True once what the screen shows has arrived.
    std::function<bool(TourContext&)> ready;
};

const std::vector<TourStep>& tourSteps();
