/*
 * Points XDG_DATA_HOME at a fresh temporary directory for the object's lifetime, then restores the
 * earlier value, or unsets the variable, when the object goes.
 */
#include "support/temp_data_dir.h"

#include <QStandardPaths>

TempDataDir::TempDataDir() : previous_(qgetenv("XDG_DATA_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
}

TempDataDir::~TempDataDir()
{
    if (hadPrevious_)
        qputenv("XDG_DATA_HOME", previous_);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString TempDataDir::appDataPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
