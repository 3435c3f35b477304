#pragma once

// Subcommands of olva-bench; each returns the process exit code.

#include <QStringList>

int runM3uBench(const QStringList& args);
int runGenerateM3u(const QStringList& args);
