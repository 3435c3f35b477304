#pragma once

#include "state/app_model.h"

#include <QObject>
#include <QString>
#include <memory>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class QQmlApplicationEngine;
class QQuickWindow;
class Services;


// Shows the window, builds the service container and switches the root view to the shell,
// or to the storage-failure page when local storage cannot be opened.
class AppLauncher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by main")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    // The app model the screens read once the container is built; null before.
    Q_PROPERTY(AppModel* model READ model NOTIFY phaseChanged)
public:
    enum class Phase { Starting, StorageFailed, Ready };
    Q_ENUM(Phase)

    explicit AppLauncher(QObject* parent = nullptr);
    ~AppLauncher() override;

    // Creates the window and waits until it is shown.
    void showWindow();
    // Builds the container over the given data directory (the platform's when empty).
    QCoro::Task<> start(QString dataDirectory = {});

    Phase phase() const { return phase_; }
    QQuickWindow* window() const;
    Services* services() const { return services_.get(); }
    AppModel* model() const { return model_.get(); }

signals:
    void phaseChanged();

private:
    void setPhase(Phase phase);
    Phase phase_ = Phase::Starting;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<AppModel> model_;
};
