#pragma once

#include <QString>

// Settings chosen when OLVA is built; there are no run-time options.
namespace AppConfig {
// The metadata base URL after the off-switch rule applied to the build value.
QString metadataUrl();
// The rule itself: "0", "false", "no", "off" (any case, trimmed) switch metadata off (empty result);
// any other non-empty value is used trimmed; an empty value selects the default endpoint.
QString metadataUrlFrom(const QString& buildValue, const QString& defaultEndpoint);
QString syncUrl();
QString syncPublishableKey();
}

// Holds the metadata base URL without trailing slashes; empty means the metadata server is off.
class MetadataSettingsStore {
public:
    MetadataSettingsStore() : MetadataSettingsStore(AppConfig::metadataUrl()) {}
    explicit MetadataSettingsStore(const QString& configuredUrl);
    const QString& baseUrl() const { return baseUrl_; }
    bool enabled() const { return !baseUrl_.isEmpty(); }

private:
    QString baseUrl_;
};
