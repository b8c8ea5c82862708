#include "db/last_resort.h"

#include "db/database.h"

#include <cstdio>
#include <new>
#include <unistd.h>

QString UnexpectedErrorText(const std::exception_ptr& error)
{
    QString detail;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const DbError& e) {
        detail = QStringLiteral("Error ") + QString::number(e.number) + QStringLiteral(": ") + e.description;
    } catch (const std::bad_alloc&) {
        detail = QStringLiteral("메모리가 부족합니다.");
    } catch (const std::exception& e) {
        detail = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    QString text = QStringLiteral("예기치 않은 오류가 발생하여 프로그램을 종료합니다.");
    if (!detail.isEmpty()) text += QLatin1Char('\n') + detail;
    return text;
}

namespace {
[[noreturn]] void onTerminate()
{
    const QByteArray text = UnexpectedErrorText(std::current_exception()).toUtf8() + '\n';
    // Only what is safe this late: one write, then an exit that runs no
    // destructors of objects that may be half torn down.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text.constData(), size_t(text.size()));
    ::_exit(1);
}
} // namespace

void InstallLastResortHandler()
{
    std::set_terminate(onTerminate);
}
