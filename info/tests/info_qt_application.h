#pragma once
// The one Qt application of a test program that draws on the Qt presenter.
// Qt keeps state of its application object that a second one in the same
// process does not give back, so every test shares this one; it lives until
// the program ends.

#include <QApplication>

namespace infotest {

inline QApplication& qtApplication()
{
    static int argc = 1;
    static char name[] = "info_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

}  // namespace infotest
