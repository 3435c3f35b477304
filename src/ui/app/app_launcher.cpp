#include "app_launcher.h"

#include "qml_engine_setup.h"
#include "state/services.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

AppLauncher::AppLauncher(QObject* parent) : QObject(parent) {}

AppLauncher::~AppLauncher()
{
    // the window goes first: its bindings read the services
    engine_.reset();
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
    try {
        // g++ 12 miscompiles co_await inside a conditional expression: keep these as statements
        if (dataDirectory.isEmpty())
            services_ = co_await Services::create();
        else
            services_ = co_await Services::create(std::move(dataDirectory));
    } catch (...) {
        // the failure itself is neither shown nor logged; the viewer restarts OLVA
        setPhase(Phase::StorageFailed);
        co_return;
    }
    setPhase(Phase::Ready);
}

void AppLauncher::setPhase(Phase phase)
{
    if (phase_ == phase)
        return;
    phase_ = phase;
    emit phaseChanged();
}
