// Put before every test source of the Windows build (the compiler's -include).
//
// A thread that ends under MinGW runs the destructors of Qt's thread_local
// objects after their storage was freed; now and then that crashes inside
// the thread library's cleanup, which leaves its key lock held, and the
// process then hangs while its DLLs unload. Threads come and go in a test
// process (Qt's own for QProcess, the workers of a concurrency test), so a
// Windows test ends its process as soon as its results are written, with
// their code, instead of unloading the DLLs.
#pragma once

#include <QtTest/qtest.h>

// Flushes the C streams and ends the process with `code`.
[[noreturn]] void EndTestProcess(int code);

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                         \
    static int RunTestObject(int argc, char* argv[])                                \
    {                                                                               \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();          \
        __VA_ARGS__                                                                 \
        TestObject tc;                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                  \
        return QTest::qExec(&tc, argc, argv);                                       \
    }                                                                               \
    int main(int argc, char* argv[]) { EndTestProcess(RunTestObject(argc, argv)); }
