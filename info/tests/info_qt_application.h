#pragma once
// What the information layer's Qt tests share: the program's one Qt
// application (ui_qt_application.h), the pictures' folder, a guard of a
// dialog's modal run.

#include "ui_qt_application.h"

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

namespace infotest {

inline QApplication& qtApplication()
{
    return uitest::qtApplication("info_qt_tests");
}

// The folder beside the test program where the tests keep their pictures.
inline std::filesystem::path artefactFolder()
{
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder =
        (error ? std::filesystem::temp_directory_path() : binary.parent_path()) / "artefacts";
    std::filesystem::create_directories(folder, error);
    return folder;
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
