#pragma once
#include <QString>
#include <optional>

// The desktop's key store (a Secret Service such as GNOME Keyring, or
// KWallet), reached through this seam so that what uses it keeps working,
// and is tested, where none runs.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The value kept under `key`, "" when there is none; nothing when no
    // key store answered.
    virtual std::optional<QString> read(const QString& key) = 0;
    // Keeps `value` under `key`; "" removes it. False when no key store took it.
    virtual bool write(const QString& key, const QString& value) = 0;
};
