#pragma once
// The one Qt application of a test program that draws on the Qt presenter. Qt keeps state of its application object
// (font engines, among others) that a second one in the same process does
// not give back, so every test shares this one. It goes when the tests have
// run, before the program's exit, when Qt's thread storage that its
// destructor needs is still there.

#include "ui_QtPresenter.h"

#include <QApplication>

#include <cstdio>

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

inline QApplication& qtApplication(const char* programName)
{
    static int argc = 1;
    static char name[64] = {};
    static char* argv[] = {name, nullptr};
    static QApplication* application = nullptr;
    if (!application) {
        std::snprintf(name, sizeof name, "%s", programName);
        application = new QApplication(argc, argv);
        ui::prepareQtApplication();
        ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment(application));
    }
    return *application;
}

}  // namespace uitest
