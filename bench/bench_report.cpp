/*
 * Builds the one JSON line each command prints and the figures in it. A BenchMeter restarts the
 * peak memory and notes the process CPU time and wall clock when made; stop reads the differences.
 * printResult writes the contract fields first, in fixed order, then the BenchExtras in the order
 * they were added, and add refuses contract names and duplicates. Every key and string value
 * passes through masked, which hides each text registered with keepSecret. Once a secret exists,
 * Qt's message handler is wrapped so that logs are masked too.
 */
#include "bench_report.h"

#include "bench_memory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

double cpuSecondsOf(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// E.g. rounded(0.123456, 4): 1234.56 → 1235 → 0.1235.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// add refuses these names, so an extra can neither overwrite nor repeat a contract field.
const QStringList contractFields{QStringLiteral("job"),         QStringLiteral("input_bytes"),
                                 QStringLiteral("items"),       QStringLiteral("seconds"),
                                 QStringLiteral("cpu_seconds"), QStringLiteral("peak_rss_mb"),
                                 QStringLiteral("error")};

// A function-local static is built on first use, so it exists before any static BenchCommand's
// code can reach it.
QStringList& secrets()
{
    static QStringList list;
    return list;
}

QByteArray jsonText(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only objects and arrays, so a scalar is wrapped in a one-element array
    // and the brackets are cut: "[3.5]" becomes "3.5".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QString masked(QString text)
{
    // Each secret is replaced both as it is and percent-encoded, e.g. "a b" also as "a%20b".
    for (const QString& secret : secrets()) {
        text.replace(secret, QStringLiteral("***"));
        // as it stands in a URL
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), QStringLiteral("***"));
    }
    return text;
}

// Only texts are masked: a short password must not eat the digits of a figure.
QJsonValue maskedValue(const QJsonValue& value)
{
    if (value.isString())
        return masked(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(maskedValue(item));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject original = value.toObject();
        for (auto field = original.begin(); field != original.end(); ++field)
            object.insert(masked(field.key()), maskedValue(field.value()));
        return object;
    }
    return value;
}

void printLine(const std::vector<std::pair<QString, QJsonValue>>& fields)
{
    // The line is assembled by hand because QJsonObject would sort the keys; here they keep the
    // order given.
    QByteArray line = "{";
    for (const auto& [key, value] : fields) {
        if (line.size() > 1)
            line += ',';
        line += jsonText(masked(key)) + ':' + jsonText(maskedValue(value));
    }
    line += '}';
    std::printf("%s\n", line.constData());
    // The flush makes the line reach a parent that reads the pipe at once.
    std::fflush(stdout);
}

QtMessageHandler qtHandler = nullptr;
// Ensures the handler is installed only once. A second install would record maskedQtMessage as the
// previous handler, and it would then call itself.
bool masking = false;

// Passes the masked text to the handler that was there before, or to stderr when none was.
void maskedQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qtHandler)
        qtHandler(type, context, masked(message));
    else
        std::fprintf(stderr, "%s\n", qPrintable(masked(message)));
}

} // namespace

double processCpuSeconds()
{
    return cpuSecondsOf(CLOCK_PROCESS_CPUTIME_ID);
}

double threadCpuSeconds()
{
    return cpuSecondsOf(CLOCK_THREAD_CPUTIME_ID);
}

double megabytes(qint64 bytes)
{
    // 1048576 bytes make one MiB; e.g. 5 300 000 bytes → 5.054… → 5.1.
    return rounded(double(bytes) / 1048576, 1);
}

double roundedSeconds(double seconds)
{
    return rounded(seconds, 4);
}

BenchMeter::BenchMeter()
{
    // The peak restarts here, so peak_rss_mb covers only the meter's lifetime and not earlier
    // work.
    BenchMemory::restartPeaks();
    cpuStart_ = processCpuSeconds();
    wall_.start();
}

BenchFigures BenchMeter::stop() const
{
    const double seconds = double(wall_.nsecsElapsed()) / 1e9;
    const double cpu = processCpuSeconds() - cpuStart_;
    // stop is const and may be called more than once; each call measures from construction.
    return BenchFigures(seconds, cpu, megabytes(BenchMemory::highestPeak()));
}

BenchExtras::BenchExtras(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    for (const auto& [key, value] : fields)
        add(key, value);
}

BenchExtras& BenchExtras::add(const QString& key, const QJsonValue& value)
{
    // A duplicate throws BenchFailure instead of being dropped. Returning *this lets calls chain.
    const bool taken = contractFields.contains(key)
        || std::any_of(fields_.begin(), fields_.end(), [&](const auto& field) { return field.first == key; });
    if (taken)
        throw BenchFailure(QStringLiteral("the field \"%1\" is given twice").arg(key));
    fields_.emplace_back(key, value);
    return *this;
}

void BenchReport::printResult(const QString& job, const BenchResult& result)
{
    std::vector<std::pair<QString, QJsonValue>> fields{
        {QStringLiteral("job"), job},
        {QStringLiteral("input_bytes"), result.inputBytes},
        {QStringLiteral("items"), result.items},
        {QStringLiteral("seconds"), roundedSeconds(result.figures.seconds())},
        {QStringLiteral("cpu_seconds"), roundedSeconds(result.figures.cpuSeconds())},
        {QStringLiteral("peak_rss_mb"), result.figures.peakRssMb()}};
    const auto& extras = result.extras.fields();
    // The extras follow the contract fields, keeping their order.
    fields.insert(fields.end(), extras.begin(), extras.end());
    printLine(fields);
}

void BenchReport::printFailure(const QString& job, const QString& message)
{
    // A failure line carries only job and error, with no figures.
    printLine({{QStringLiteral("job"), job}, {QStringLiteral("error"), message}});
}

void BenchReport::keepSecret(const QString& secret)
{
    // Empty secrets are ignored and never registered.
    if (secret.isEmpty())
        return;
    secrets().append(secret);
    if (!masking)
        qtHandler = qInstallMessageHandler(maskedQtMessage);
    masking = true;
}
