#pragma once

// Writes the starting corpus of each fuzz target: <directory>/<target>/<name>, each file the
// target's control bytes followed by a body the project's own generators made.

#include <QByteArray>
#include <QDir>
#include <QString>

class SeedWriter {
public:
    explicit SeedWriter(QString directory) : directory_(std::move(directory)) {}
    void write(const QString& target, const QString& name, const QByteArray& control, const QByteArray& body) const;

private:
    QString directory_;
};

// The metadata service's answers (lookups, people, related feeds, its hostile replies), fetched from
// the fake service over 127.0.0.1.
void writeMetadataSeeds(const SeedWriter& seeds);
