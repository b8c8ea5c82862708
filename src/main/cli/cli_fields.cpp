/*
 * Keeps text as one tab-separated output field by turning tabs, carriage returns and newlines into
 * spaces.
 */
#include "main/cli/commands.h"

QString OneField(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}
