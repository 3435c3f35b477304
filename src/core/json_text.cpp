#include "core/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The compact text of one value: written as the only element of an array, brackets dropped.
QByteArray valueText(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QString orderedJsonText(const OrderedJson& fields)
{
    QByteArray text = "{";
    for (const auto& [key, value] : fields) {
        if (text.size() > 1)
            text += ',';
        text += valueText(key);
        text += ':';
        text += valueText(value);
    }
    text += '}';
    return QString::fromUtf8(text);
}
