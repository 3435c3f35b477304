/*
 * Holds the shared worker pool, sized to two threads once on first use, and a test helper that
 * drains the pool and then delivers the results its workers posted.
 */
#include "core/background.h"

#include <QCoreApplication>

QThreadPool& backgroundPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    (void)sized;
    return pool;
}

void finishBackgroundWork()
{
    backgroundPool().waitForDone();
    QCoreApplication::sendPostedEvents();
}
