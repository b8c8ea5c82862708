/*
 * Splits argument words into one command word, a map of option names to values, and the remaining
 * positional words; unknown() then reports which parsed option names a caller does not accept.
 */
#include "main/cli/cli_args.h"

bool CliArgs::parse(const QStringList& args, const QStringList& flags, QString* error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A bare "--" fails the size test, so it falls through and becomes the command or a
        // positional word.
        if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            QString name = a.mid(2);
            QString value;
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
            } else if (!flags.contains(name)) {
                if (i + 1 >= args.size()) {
                    *error = QStringLiteral("--%1 옵션에 값이 필요합니다.").arg(name);
                    return false;
                }
                value = args[++i];
            }
            options_.insert(name, value);
        } else if (command_.isEmpty()) {
            command_ = a;
        } else {
            positional_ << a;
        }
    }
    return true;
}

QStringList CliArgs::unknown(const QStringList& known) const
{
    QStringList out;
    for (auto it = options_.begin(); it != options_.end(); ++it)
        if (!known.contains(it.key())) out << it.key();
    return out;
}
