/*
 * Builds the XMLTV text the guide tests serve. programmeAt puts a title and optional description
 * into a body, programmeElement wraps it with the channel and optional start and stop attributes,
 * and tvDocument adds the XML declaration and the tv root. failureOf turns a thrown std::exception
 * into its message, and PrintTo lets gtest show a Programme readably in failure output.
 */
#include "guide_documents.h"

#include "data/storage/rows.h"

#include <QDateTime>
#include <ostream>
#include <exception>

QString xmltvStamp(qint64 ms)
{
    // Qt::UTC keeps the digits independent of the machine's time zone, which is why the offset can
    // always be written as +0000.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral(" +0000");
}

QString programmeElement(const QString& channel, const QString& start, const QString& stop, const QString& body)
{
    QString element = QStringLiteral("<programme channel=\"%1\"").arg(channel);
    if (!start.isEmpty())
        element += QStringLiteral(" start=\"%1\"").arg(start);
    if (!stop.isEmpty())
        element += QStringLiteral(" stop=\"%1\"").arg(stop);
    return element + QStringLiteral(">") + body + QStringLiteral("</programme>\n");
}

QString programmeAt(const QString& channel, qint64 start, qint64 stop, const QString& title,
                    const QString& description)
{
    QString body = QStringLiteral("<title lang=\"en\">%1</title>").arg(title);
    if (!description.isEmpty())
        body += QStringLiteral("<desc>%1</desc>").arg(description);
    return programmeElement(channel, xmltvStamp(start), xmltvStamp(stop), body);
}

QString tvDocument(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n") + body + QStringLiteral("</tv>\n");
}

QString failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& failure) {
        // Only std::exception subclasses are caught here; anything else leaves the call and fails
        // the test.
        return QString::fromUtf8(failure.what());
    }
    return {};
}

void PrintTo(const Programme& programme, std::ostream* out)
{
    *out << programme.playlistId.toStdString() << "/" << programme.channelId.toStdString() << " "
         << programme.startsAt << "-" << programme.endsAt << " \"" << programme.title.toStdString() << "\"";
}
