#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// Command line of tamarack-cli: a command word, options ("--name value" or
// "--flag") and positional arguments.
class CliArgs {
public:
    // `flags` are the option names that take no value.
    bool parse(const QStringList& args, const QStringList& flags, QString* error);
    const QString& command() const { return command_; }
    QString sub() const { return positional_.value(0); }
    const QStringList& positional() const { return positional_; }
    bool has(const QString& name) const { return options_.contains(name); }
    QString value(const QString& name, const QString& defaultValue = {}) const
    {
        return options_.value(name, defaultValue);
    }
    // Names given that are not in `known`.
    QStringList unknown(const QStringList& known) const;
private:
    QString command_;
    QStringList positional_;
    QMap<QString, QString> options_;
};

// Exit codes of every command.
namespace Exit {
inline constexpr int Ok = 0;
inline constexpr int Failed = 1;
inline constexpr int Usage = 2;
}
