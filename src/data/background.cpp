#include "data/background.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

namespace {

QThreadPool& workers()
{
    // Two threads: the import seals a file while it parses it, and nothing else runs this long.
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    (void)sized;
    return pool;
}

} // namespace

void finishBackgroundWork()
{
    workers().waitForDone();
    QCoreApplication::sendPostedEvents();
}

void background_detail::start(std::function<void()> work, std::coroutine_handle<> resume)
{
    // The loop's dispatcher is a QObject living on the awaiting thread: the resumption is queued there.
    QPointer<QAbstractEventDispatcher> home = QThread::currentThread()->eventDispatcher();
    workers().start(QRunnable::create([work = std::move(work), resume, home] {
        work();
        if (home)
            QMetaObject::invokeMethod(home.data(), [resume] { resume.resume(); }, Qt::QueuedConnection);
    }));
}
