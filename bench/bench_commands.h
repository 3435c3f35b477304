#pragma once

// Subcommands of olva-bench. Each command file registers itself with a static BenchCommand; its run
// function returns the measured result or throws (BenchUsageError for bad arguments), and the
// registry prints the one line either way.

#include "bench_report.h"

#include <QStringList>

class BenchCommand {
public:
    using Run = BenchResult (*)(const QStringList& arguments);
    BenchCommand(const char* name, const char* usage, Run run);

    static const BenchCommand* find(const QString& name);
    static QStringList names();

    // Prints the command's line; 0 when it measured, 1 when it failed.
    int run(const QStringList& arguments) const;

private:
    const char* name_;
    const char* usage_;
    Run run_;
    const BenchCommand* next_;
};

// The text of a playlist file read as UTF-8; BenchFailure when it cannot be read.
QString readTextFile(const QString& path);
// The size of a file that must exist; BenchFailure when it does not.
qint64 fileSize(const QString& path);
