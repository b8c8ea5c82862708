#include "ui/app/guarded_application.h"

#include "core/prompter.h"
#include "db/last_resort.h"

#include <unistd.h>

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString text = UnexpectedErrorText(std::current_exception());
        const QByteArray line = text.toUtf8() + '\n';
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
        WarnMsg(text, QStringLiteral("오류"));
        // Whatever the failed handler left half done stays unsaved: every
        // write is a transaction that was rolled back on the way here.
        ::_exit(1);
    }
}
