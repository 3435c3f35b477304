#include "ui/app_launcher.h"

#include "ui/qml_engine_setup.h"
#include "state/app_model.h"
#include "state/services.h"
#include "state/services_options.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

AppLauncher::AppLauncher(QObject* parent) : QObject(parent) {}

AppLauncher::~AppLauncher()
{
    // the window goes first: its bindings read the model, which reads the services
    engine_.reset();
    model_.reset();
}

void AppLauncher::showWindow()
{
    engine_ = std::make_unique<QQmlApplicationEngine>();
    configureQmlEngine(*engine_);
    engine_->setInitialProperties({{QStringLiteral("launcher"), QVariant::fromValue(this)}});
    engine_->load(QUrl(QStringLiteral("qrc:/Olva/qml/Main.qml")));
}

QQuickWindow* AppLauncher::window() const
{
    if (!engine_ || engine_->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow*>(engine_->rootObjects().constFirst());
}

QCoro::Task<> AppLauncher::start(QString dataDirectory)
{
    // The launcher may be gone when the container is built (a test that ends early).
    const QPointer<AppLauncher> self = this;
    std::unique_ptr<Services> services;
    try {
        ServicesOptions options;
        options.dataDirectory = std::move(dataDirectory);
        auto creating = Services::create(std::move(options));
        services = co_await std::move(creating);
    } catch (...) {
        // the failure itself is neither shown nor logged; the viewer restarts OLVA
        if (self)
            setPhase(Phase::StorageFailed);
        co_return;
    }
    if (!self)
        co_return;
    services_ = std::move(services);
    model_ = std::make_unique<AppModel>(*services_, appServiceHooks(*services_));
    setPhase(Phase::Ready);
    auto starting = model_->start();
    co_await std::move(starting);
}

void AppLauncher::setPhase(Phase phase)
{
    if (phase_ == phase)
        return;
    phase_ = phase;
    emit phaseChanged();
}
