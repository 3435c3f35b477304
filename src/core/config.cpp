/*
 * Resolves build-time settings into run-time values: the metadata URL passes through the
 * off-switch rule, and the metadata store trims it and drops its trailing slashes.
 */
#include "core/config.h"

#include <QRegularExpression>

QString AppConfig::metadataUrlFrom(const QString& buildValue, const QString& defaultEndpoint)
{
    static const QRegularExpression off(QStringLiteral("^(0|false|no|off)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString value = buildValue.trimmed();
    // Example: " OFF " trims to "OFF" and matches regardless of case, so metadata is off;
    // "offline" fails the anchored pattern and is used as the URL.
    if (off.match(value).hasMatch())
        return {};
    return value.isEmpty() ? defaultEndpoint : value;
}

QString AppConfig::metadataUrl()
{
    return metadataUrlFrom(QStringLiteral(OLVA_METADATA_URL), QStringLiteral(OLVA_DEFAULT_METADATA_URL));
}

QString AppConfig::syncUrl()
{
    return QStringLiteral(OLVA_SYNC_URL);
}

QString AppConfig::syncPublishableKey()
{
    return QStringLiteral(OLVA_SYNC_PUBLISHABLE_KEY);
}

MetadataSettingsStore::MetadataSettingsStore(const QString& configuredUrl)
{
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    baseUrl_ = configuredUrl.trimmed();
    // A value ending in "//" loses both slashes; a value made only of slashes becomes empty, which
    // leaves metadata disabled.
    baseUrl_.remove(trailingSlashes);
}
