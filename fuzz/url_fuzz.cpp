// Address normalisation for Xtream servers and M3U links, and the URL rules around them: any text
// gives a normal form or a validation error, and a normal form normalises to itself.

#include "fuzz_input.h"

#include "core/errors.h"
#include "core/models.h"
#include "core/playlist_input.h"
#include "data/m3u/m3u_stream_url.h"
#include "data/m3u/m3u_urls.h"
#include "data/providers/xtream_urls.h"

namespace {

template <class Normalize>
void stable(const QString& text, bool allowHttp, Normalize normalize, const char* what)
{
    QString once;
    try {
        once = normalize(text, allowHttp);
    } catch (const ValidationError&) {
        return;
    }
    try {
        const QString twice = normalize(once, allowHttp);
        if (twice != once)
            disagree(what, text + QStringLiteral("\nonce:  ") + once + QStringLiteral("\ntwice: ") + twice);
    } catch (const ValidationError&) {
        disagree(what, text + QStringLiteral("\nonce: ") + once + QStringLiteral("\nrefused the second time"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t mode = input.byte();
    const QString text = QString::fromUtf8(input.rest());
    const bool allowHttp = mode & 1;

    stable(text, allowHttp, &XtreamUrls::normalize, "Xtream address is not stable");
    stable(text, allowHttp, &M3uUrls::normalize, "M3U address is not stable");
    M3uUrls::display(text);
    if (const auto account = M3uUrls::xtreamAccount(text)) {
        if (account->username.isEmpty() || account->password.isEmpty())
            disagree("an Xtream account without its login", text);
    }
    PlaylistInput form;
    form.type = PlaylistType(mode / 2 % 3);
    M3uUrls::applyPasted(form, text);
    if (const auto url = parseHttpUrl(text); url && url->host().isEmpty())
        disagree("an accepted URL without a host", text);
    if (const auto artwork = XtreamUrls::publicArtwork(text); artwork && artwork->contains(u'@'))
        (void)XtreamUrls::publicArtwork(*artwork);
    // A stream line's host read by the shortcut against the full URL parse it stands in for.
    const auto host = m3uStreamHost(text);
    std::optional<QString> parsed;
    if (!text.contains(u'"'))
        if (const auto url = parseHttpUrl(text))
            parsed = url->host();
    if (host.has_value() != parsed.has_value() || (host && host->text() != *parsed))
        disagree("stream host and the URL parser",
                 text + QStringLiteral("\nshortcut: ") + (host ? host->text() : QStringLiteral("none")) + QStringLiteral("\nparser: ") + parsed.value_or(QStringLiteral("none")));
    m3uLastPathSegment(text);
    return 0;
}
