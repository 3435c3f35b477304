#pragma once

#include <QString>
#include <exception>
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
