#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

// A failure whose message is ready to show to the viewer as it stands.
class UserFacingError : public std::exception {
public:
    explicit UserFacingError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Input or state broke a rule; the message comes from the message table or is a fixed text.
class ValidationError : public UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

// Raised by the local database: SQLite failed or the file is not a usable database.
class StorageError : public std::exception {
public:
    StorageError(int code, std::string detail) : code_(code), detail_(std::move(detail)) {}
    int code() const noexcept { return code_; }
    const char* what() const noexcept override { return detail_.c_str(); }

private:
    int code_;
    std::string detail_;
};

// Raises ValidationError(message) unless the condition holds.
inline void check(bool condition, const QString& message)
{
    if (!condition)
        throw ValidationError(message);
}

// A value does not have the expected form (bad Base64, too short a sealed value, a login that is
// not a login object). The text is fixed and technical; callers treat it as an absent value.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

// Local state is unusable as found and is deliberately left alone (a damaged device key).
class StateError : public std::runtime_error {
public:
    explicit StateError(const std::string& message) : std::runtime_error(message) {}
};

// A sealed value failed its integrity check: altered, sealed under another key or with other
// associated data.
class AuthenticationError : public std::runtime_error {
public:
    explicit AuthenticationError(const std::string& message) : std::runtime_error(message) {}
};
