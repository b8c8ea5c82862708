#pragma once
#include "core/key_store.h"

// The key store of the desktop session: on Windows the user's credential
// store, elsewhere a Secret Service or KWallet through QtKeychain. QtKeychain's
// jobs run asynchronously; each call waits for its job in a local event loop,
// at most `timeoutMs`, so that a key store that does not answer holds up the
// caller (the login window) only briefly and counts as absent.
class DesktopKeyStore : public KeyStore {
public:
    explicit DesktopKeyStore(QString service, int timeoutMs = 2000);
    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;

private:
    QString service_;
    int timeoutMs_;
};
