// The #EXTINF line rules: the attribute scanner must find exactly what its plain expression finds,
// and the split between attributes and title must stay inside the line.

#include "fuzz_input.h"

#include "data/m3u/m3u_attributes.h"

#include <QRegularExpression>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A name of letters, digits, underscore or hyphen, optional spaces around "=", and a quoted
    // value without quotes; static, so it compiles once for the whole run.
    static const QRegularExpression reference(QStringLiteral(R"re(([A-Za-z0-9_-]+)\s*=\s*"([^"]*)")re"));
    // Invalid UTF-8 in the input reaches both readings as replacement characters.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    std::vector<std::pair<QString, QString>> expected;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        expected.emplace_back(match.captured(1), match.captured(2));
    }
    M3uAttributes found;
    scanM3uAttributes(text, found);
    std::vector<std::pair<QString, QString>> actual;
    for (const auto& attribute : found)
        actual.emplace_back(attribute.name.toString(), attribute.value.toString());
    // Compared as ordered lists, so order and repeated names must agree too.
    if (actual != expected) {
        QString detail = text + QStringLiteral("\nexpression:");
        for (const auto& [name, value] : expected)
            detail += u' ' + name + u'=' + value;
        detail += QStringLiteral("\nscanner:");
        for (const auto& [name, value] : actual)
            detail += u' ' + name + u'=' + value;
        disagree("attribute scanner and expression", detail);
    }

    const M3uExtInf split = splitExtInf(text);
    // A non-empty part must point into the line's own storage, so the split returns views of the
    // text rather than new strings; an empty part passes wherever it points.
    const auto inside = [&](QStringView part) {
        return part.isEmpty() || (part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size());
    };
    if (!inside(split.attributes) || !inside(split.title))
        disagree("split outside the line", text);
    return 0;
}
