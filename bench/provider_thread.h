#pragma once

#include "support/fake/fake_provider.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

// A fake provider that answers from a thread of its own, so serving is not counted as the work
// being measured. `make` runs on that thread and builds the provider there.
class ProviderThread {
public:
    explicit ProviderThread(const std::function<std::unique_ptr<FakeProvider>()>& make)
    {
        thread_.start();
        context_ = new QObject;
        context_->moveToThread(&thread_);
        QMetaObject::invokeMethod(context_, [this, &make] { provider_ = make(); }, Qt::BlockingQueuedConnection);
    }
    ~ProviderThread()
    {
        QMetaObject::invokeMethod(
            context_, [this] { provider_.reset(); }, Qt::BlockingQueuedConnection);
        context_->deleteLater();
        thread_.quit();
        thread_.wait();
    }
    ProviderThread(const ProviderThread&) = delete;
    ProviderThread& operator=(const ProviderThread&) = delete;

    FakeProvider& provider() { return *provider_; }

private:
    QThread thread_;
    QObject* context_ = nullptr;
    std::unique_ptr<FakeProvider> provider_;
};
