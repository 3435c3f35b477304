#pragma once

// The network protocols a stream may use: the demuxer's protocol whitelist, and the check every URL passes
// before the player is asked to open it.

#include <QString>

// Passed to the demuxer as its protocol whitelist (nested opens such as playlist segments included).
inline constexpr const char* streamProtocols = "udp,rtp,tcp,tls,data,file,http,https,crypto";

// Whether the player may open `url`: a local path, or a URL whose scheme (each part of a compound one such
// as "crypto+https") is one of the stream protocols. libmpv opens many more schemes by itself (edl://,
// lavf://, av://, fd://, …) that bypass the demuxer's whitelist, and "-" reads standard input.
bool isAllowedStreamUrl(const QString& url);
