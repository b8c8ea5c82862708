#include "core/console.h"

#include <QIODevice>
#include <cstdio>
#include <unistd.h>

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
    ControlFilter(int fd, bool filter) : fd_(fd), filter_(filter) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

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
        while (n > 0) {
            const ssize_t w = ::write(fd_, p, size_t(n));
            if (w < 0) return false;
            p += w;
            n -= w;
        }
        return true;
    }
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
