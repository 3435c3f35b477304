#pragma once

// Subcommands of olva-bench. Each command file registers itself with a static BenchCommand.

#include <QStringList>
#include <optional>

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

// The text of a playlist file read as UTF-8; none, after saying so on standard error, when it
// cannot be opened.
std::optional<QString> readTextFile(const QString& path);

// Prints one result line as compact JSON on standard output.
class QJsonObject;
void printResult(const QJsonObject& result);
