// A process that claims a data directory the way OLVA does, for the single-instance test:
// prints "primary" once it owns the directory and "raised" each time a later one asks it to
// raise its window; a later process ends with status 0 after asking.
#include "ui/desktop/single_instance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (!instance.claim())
        return 0;
    QObject::connect(&instance, &SingleInstance::raiseRequested, [] {
        std::puts("raised");
        std::fflush(stdout);
    });
    std::puts("primary");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
