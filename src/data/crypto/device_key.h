#pragma once

// The device key file: the Base64 text of random bytes, readable and writable by its owner only.

#include <QByteArray>
#include <QString>

// Reads the key from the file, or creates the file with fresh random bytes when it is absent.
// Raises FormatError when the file is not Base64, StateError("Invalid device key") when it holds
// other than `length` bytes for longer than a moment (the file is left untouched; a key another
// process is still writing is waited for), std::system_error when it cannot be read or written.
QByteArray loadOrCreateDeviceKey(const QString& path, int length);
