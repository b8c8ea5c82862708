#include "ui/controls/form_style.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

// Writes the program's icon as PNG files in the layout of the desktop's icon
// theme (DIR/<n>x<n>/apps/tamarack.png), for the desktop entry that the
// package installs. It runs during the build, without a screen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The build's log is no place for the platform's notices.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tamarack-icons DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = out.filePath(folder + QStringLiteral("/tamarack.png"));
        if (!out.mkpath(folder) || !ProgramIconPixmap(size).save(file, "PNG")) {
            std::fprintf(stderr, "tamarack-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
