#include "rules/remembered_password.h"

#include "core/key_store.h"
#include "core/settings.h"
#include "core/text.h"

namespace {
const QString kConfig = QStringLiteral("Config");
const QString kPasswdKey = QStringLiteral("passwd");

// One program folder is one installation with its own settings; its entry
// in the (per-user, not per-folder) key store is told apart the same way.
QString keyStoreKey()
{
    return QStringLiteral("Config/passwd ") + Settings::folder();
}

// A password holding characters that code page 949 cannot carry is not
// remembered in the settings file at all, rather than remembered wrongly;
// it can still be typed.
QString settingsForm(const QString& password)
{
    const QString encoded = Base64Encode(password);
    return Base64Decode(encoded) == password ? encoded : QString();
}

QString fromSettings()
{
    const QString stored = Settings::get(kConfig, kPasswdKey);
    return stored.isEmpty() ? QString() : Base64Decode(stored);
}
} // namespace

QString RememberedPassword::read()
{
    if (keyStore_) {
        if (const std::optional<QString> kept = keyStore_->read(keyStoreKey())) {
            inKeyStore_ = true;
            if (!kept->isEmpty()) return *kept;
            const QString old = fromSettings();
            if (!old.isEmpty() && keyStore_->write(keyStoreKey(), old)) Settings::save(kConfig, kPasswdKey, QString());
            return old;
        }
    }
    inKeyStore_ = false;
    return fromSettings();
}

void RememberedPassword::write(const QString& password)
{
    inKeyStore_ = keyStore_ && keyStore_->write(keyStoreKey(), password);
    Settings::save(kConfig, kPasswdKey, inKeyStore_ ? QString() : settingsForm(password));
}
