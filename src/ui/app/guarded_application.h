#pragma once
#include <QApplication>

// The desktop program's application object. An exception that escapes an
// event handler would otherwise unwind through Qt's event loop, which does
// not allow it, and abort the program: here the clerk is told in Korean and
// the program ends with exit code 1.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
