// The episode rules against their plain expressions (the reading the cheap checks stand in for),
// and the other title and URL rules on any text.

#include "fuzz_input.h"

#include "data/m3u/m3u_rules_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t flags = input.byte();
    // Titles reach the rules cut to 300 characters.
    const QString name = QString::fromUtf8(input.rest()).left(300);
    const bool allowBare = flags & 1;

    const auto expected = M3uRulesOracle::matchEpisodeOracle(name, allowBare);
    const auto actual = matchEpisode(name, allowBare);
    if (actual.has_value() != expected.has_value() || (actual && !(*actual == *expected)))
        disagree("matchEpisode and the expressions",
                 name + QStringLiteral("\nexpressions: ") + (expected ? expected->toString() : QStringLiteral("none")) + QStringLiteral("\nrules: ")
                     + (actual ? actual->toString() : QStringLiteral("none")));
    const auto expectedName = M3uRulesOracle::episodeNameOracle(name);
    const auto actualName = episodeName(name);
    if (expectedName != actualName)
        disagree("episodeName and the expressions",
                 name + QStringLiteral("\nexpressions: ") + expectedName.value_or(QStringLiteral("none")) + QStringLiteral("\nrules: ")
                     + actualName.value_or(QStringLiteral("none")));

    const QString type = name.left(flags >> 4).toLower();
    classifyM3u(name, type, flags & 2, name);
    classifyM3uVideo(name, allowBare);
    isSeriesGroup(name);
    if (const auto extension = pathExtension(name); extension && writtenPathExtension(name).toString().toLower() != *extension)
        disagree("pathExtension and writtenPathExtension", name);
    return 0;
}
