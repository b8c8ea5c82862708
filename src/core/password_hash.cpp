#include "core/password_hash.h"

#include <sodium.h>

namespace {
bool sodiumReady()
{
    // sodium_init is safe to call again, but once is enough; a static
    // initialiser also makes the first call thread-safe.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString latinUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}
} // namespace

PasswordHashCost PasswordHashCost::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

std::optional<QString> HashPassword(const QString& password, PasswordHashCost cost)
{
    if (password.isEmpty()) return QString();
    if (!sodiumReady()) return std::nullopt;
    const QByteArray folded = latinUpper(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, folded.constData(), folded.size(), cost.opsLimit, cost.memLimit) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool VerifyPassword(const QString& password, const QString& stored)
{
    if (stored.isEmpty()) return password.isEmpty();
    if (!IsPasswordHash(stored)) return latinUpper(password) == latinUpper(stored);
    if (!sodiumReady()) return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray folded = latinUpper(password).toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), folded.constData(), folded.size()) == 0;
}

bool PasswordNeedsRehash(const QString& stored, PasswordHashCost cost)
{
    if (stored.isEmpty()) return false;
    if (!IsPasswordHash(stored)) return true;
    if (!sodiumReady()) return false;
    // -1 (not a hash this library can read) is left alone: it may be one a
    // newer program wrote.
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), cost.opsLimit, cost.memLimit) == 1;
}
