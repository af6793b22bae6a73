#pragma once
// The one Qt application of a test program that draws on the Qt presenter.
// Qt keeps state of its application object that a second one in the same
// process does not give back, so every test shares this one. It goes when
// the tests have run, before the program's exit, when Qt's thread storage
// that its destructor needs is still there.

#include "ui_QtPresenter.h"
#include "ui_qt_application.h"
#include "win_test_support.h"

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

namespace infotest {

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

inline QApplication& qtApplication()
{
    static int argc = 1;
    static char name[] = "info_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = nullptr;
    if (!application) {
        uitest::giveQtARuntimeFolder();
        application = new QApplication(argc, argv);
        ui::prepareQtApplication();
        ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment(application));
    }
    return *application;
}

// Where the tests keep their pictures (kept beside the test program, in
// artefacts/, when the run ends).
inline std::filesystem::path artefactFolder()
{
    return wintest::artefactFolder();
}

// Ends a dialog's modal run should the test's own step fail to, after the
// given time. The timer goes with the guard, so it never fires into a later
// test after the dialog is gone: declare the guard after the dialog.
template <class Dialog>
class ModalGuard {
public:
    explicit ModalGuard(Dialog& dialog, int milliseconds = 10000)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [&dialog] { dialog.endModal(-2); });
        m_timer.start(milliseconds);
    }

private:
    QTimer m_timer;
};

}  // namespace infotest
