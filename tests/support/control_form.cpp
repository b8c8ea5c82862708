/*
 * Each test starts with a cleared prompter and a dialog hook that counts every modal dialog;
 * cleanup fails the test if any was counted.
 */
#include "support/control_form.h"

#include <QDialog>

namespace {
int unexpectedDialogs = 0;
}

void ControlTest::initTestCase()
{
    env_ = std::make_unique<TestEnv>(false);
}

void ControlTest::init()
{
    prompter().clear();
    unexpectedDialogs = 0;
    SetModalHook([](QDialog&) { ++unexpectedDialogs; });
}

void ControlTest::cleanup()
{
    QCOMPARE(unexpectedDialogs, 0);
}
