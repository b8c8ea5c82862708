#pragma once
#include <QString>

class KeyStore;

// The password the login window remembers ("저장" ticked). It is kept in the
// desktop's key store when one runs; otherwise, as the program always did,
// in the settings file under Config/passwd (Base64 of its code-page-949
// bytes), and never in both. A password found in the settings file while a
// key store runs moves into the key store.
class RememberedPassword {
public:
    // Without a key store (nullptr) only the settings file is used.
    explicit RememberedPassword(KeyStore* keyStore = nullptr) : keyStore_(keyStore) {}

    // The remembered password, "" when there is none.
    QString read();
    // Remembers `password`; "" forgets it.
    void write(const QString& password);
    // Where the last read or write found the password kept.
    bool inKeyStore() const { return inKeyStore_; }

private:
    KeyStore* keyStore_;
    bool inKeyStore_ = false;
};
