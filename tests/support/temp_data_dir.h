#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh data directory for one test; the platform's data location points into it
// (XDG_DATA_HOME) until the object goes away.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    QString path() const { return dir_.path(); }
    // The directory the application would use as its data directory.
    QString appDataPath() const;
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};
