#include "core/console.h"

#include <QIODevice>
#include <cstdio>
#include <unistd.h>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

QString VisibleControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0x7F) {
            out += QLatin1Char('^');
            out += QChar(c == 0x7F ? u'?' : char16_t(c + 0x40));
        } else if (c >= 0x80 && c <= 0x9F) {
            out += QChar(0xFFFD);
        } else {
            out += ch;
        }
    }
    return out;
}

namespace {
// Takes UTF-8 from its text stream and writes it to a file descriptor,
// replacing control bytes on the way. C1 controls arrive as the two bytes
// C2 80..C2 9F; a C2 at the end of one write waits for the next.
class ControlFilter : public QIODevice {
public:
    ControlFilter(int fd, bool filter) : fd_(fd), filter_(filter)
    {
#ifdef Q_OS_WIN
        // A console takes the text as UTF-16, whatever its code page; a file
        // or pipe gets the same UTF-8 bytes as on Linux, without "\r" added.
        DWORD mode = 0;
        console_ = GetConsoleMode(HANDLE(_get_osfhandle(fd)), &mode);
        _setmode(fd, _O_BINARY);
#endif
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!filter_) return writeAll(data, size) ? size : -1;
        QByteArray out;
        out.reserve(size + 8);
        for (qint64 i = 0; i < size; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            if (pendingC2_) {
                pendingC2_ = false;
                if (b >= 0x80 && b <= 0x9F) {
                    out += "\xEF\xBF\xBD";
                    continue;
                }
                out += '\xC2';
            }
            if (b == 0xC2) {
                pendingC2_ = true;
            } else if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F) {
                out += '^';
                out += b == 0x7F ? '?' : char(b + 0x40);
            } else {
                out += char(b);
            }
        }
        return writeAll(out.constData(), out.size()) ? size : -1;
    }

private:
    bool writeAll(const char* p, qint64 n)
    {
#ifdef Q_OS_WIN
        if (console_) return writeConsole(p, n);
#endif
        while (n > 0) {
            const ssize_t w = ::write(fd_, p, size_t(n));
            if (w < 0) return false;
            p += w;
            n -= w;
        }
        return true;
    }
#ifdef Q_OS_WIN
    // A character cut between two writes waits for the rest of its bytes.
    bool writeConsole(const char* p, qint64 n)
    {
        partial_.append(p, n);
        qsizetype end = partial_.size();
        qsizetype lead = end;
        while (lead > 0 && lead > end - 4 && (uchar(partial_[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead > 0) {
            const uchar b = uchar(partial_[lead - 1]);
            const int need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (need > end - (lead - 1)) end = lead - 1;
        }
        const std::wstring text = QString::fromUtf8(partial_.constData(), end).toStdWString();
        partial_.remove(0, end);
        DWORD written = 0;
        return text.empty()
               || WriteConsoleW(HANDLE(_get_osfhandle(fd_)), text.data(), DWORD(text.size()), &written, nullptr);
    }
    bool console_ = false;
    QByteArray partial_;
#endif
    int fd_;
    bool filter_;
    bool pendingC2_ = false;
};
} // namespace

QTextStream& ConsoleOut()
{
    static ControlFilter device(STDOUT_FILENO, isatty(STDOUT_FILENO));
    static QTextStream s(&device);
    return s;
}

QTextStream& ConsoleErr()
{
    static ControlFilter device(STDERR_FILENO, true);
    static QTextStream s(&device);
    return s;
}

void PrepareHeadlessRun()
{
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Without it Qt warns on every start; a private folder under /tmp serves.
        const QByteArray dir = "/tmp/runtime-" + QByteArray::number(getuid());
        mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
#endif
}
