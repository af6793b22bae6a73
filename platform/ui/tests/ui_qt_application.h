#pragma once
// The one Qt application of a test program that draws on the Qt presenter. Qt keeps state of its application object
// (font engines, among others) that a second one in the same process does
// not give back, so every test shares this one. It goes when the tests have
// run, before the program's exit, when Qt's thread storage that its
// destructor needs is still there.

#include "ui_QtPresenter.h"
#include "win_test_support.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace uitest {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    explicit QtApplicationEnvironment(QApplication*& application) : m_application(application) {}
    void TearDown() override
    {
        delete m_application;
        m_application = nullptr;
    }

private:
    QApplication*& m_application;
};

// Qt keeps the files of a desktop session in XDG_RUNTIME_DIR, and makes a
// folder of its own under /tmp (with a warning) when none is named: a test
// program without one names a folder of its own, removed when it ends.
inline void giveQtARuntimeFolder()
{
    if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
        return;
    static wintest::TempDir runtime;  // made for its owner alone
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
}

inline QApplication& qtApplication(const char* programName)
{
    static int argc = 1;
    static char name[64] = {};
    static char* argv[] = {name, nullptr};
    static QApplication* application = nullptr;
    if (!application) {
        std::snprintf(name, sizeof name, "%s", programName);
        giveQtARuntimeFolder();
        application = new QApplication(argc, argv);
        ui::prepareQtApplication();
        ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment(application));
    }
    return *application;
}

}  // namespace uitest
