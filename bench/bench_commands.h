#pragma once

// Subcommands of olva-bench. Each command file registers itself with a static BenchCommand.

#include <QStringList>

class BenchCommand {
public:
    using Run = int (*)(const QStringList& arguments);
    BenchCommand(const char* name, const char* usage, Run run);

    static const BenchCommand* find(const QString& name);
    static QString usage();

private:
    const char* name_;
    const char* usage_;
    Run run_;
    const BenchCommand* next_;

public:
    int run(const QStringList& arguments) const { return run_(arguments); }
};

// Prints one result line as compact JSON on standard output.
class QJsonObject;
void printResult(const QJsonObject& result);
