#pragma once

// The ways a guide download or document is refused.

#include <stdexcept>

// A guide document that cannot be read: too large, not a guide, malformed XML or broken gzip data.
class GuideFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Provider failures with their messages from the message table.
[[noreturn]] void raiseGuideEntities();
[[noreturn]] void raiseGuideFormat();
[[noreturn]] void raiseGuideIncomplete();
[[noreturn]] void raiseGuideUnavailable();
