#pragma once
// The Qt 6 Widgets presenter: shows the core's dialogs, and the GUI class
// kit's windows, as real windows with
// their controls, texts and proportions (dialog units scaled by the measured
// font), keeps texts and states in step both ways, hands clicks, typing, the
// system menu (the dialog's context menu, or Alt+Space), Enter, Escape and
// the close box to the core, runs the core's timers on real time and carries
// out the calls that other threads queue for the core's windows.
//
// Only the presenter's source includes Qt.

#include "ui_Presenter.h"

#include <functional>
#include <memory>

class QWidget;

namespace ui {

class Core;

class QtPresenter : public Presenter {
public:
    // A QApplication must exist on the calling thread, which must be the
    // core's user-interface thread.
    explicit QtPresenter(Core& core);
    ~QtPresenter() override;
    QtPresenter(const QtPresenter&) = delete;
    QtPresenter& operator=(const QtPresenter&) = delete;

    // The widget that shows a window of the core; null when none does.
    QWidget* widget(Handle window) const;
    // Draws the window that shows a window of the core, with its children,
    // into a PNG file (for a look at a layout without a screen); a window
    // with a caption gets a caption bar of the kit's height with its title
    // on top. False when no widget shows it or the file cannot be written.
    bool savePicture(Handle window, const std::wstring& path) const;

    void windowChanged(Handle window, Change what) override;
    void timersChanged() override;
    void wake() override;
    void runModalLoop(Handle dialog) override;
    void modalEnded(Handle dialog) override;
    int messageBox(Handle owner, const std::wstring& text, const std::wstring& caption, std::uint32_t flags) override;
    int ask(Handle owner, const Question& question, std::wstring* text, bool* checked) override;
    int trackPopupMenu(Handle owner, const std::vector<MenuItem>& items, int x, int y) override;
    bool chooseFile(Handle owner, const FileChoice& choice, std::wstring& path) override;
    void busyChanged(bool busy) override;
    bool putClipboardText(const std::wstring* text) override;
    bool takeClipboardText(std::wstring& text, bool& has) override;
    void catchUp(Handle window, bool takeInput) override;
    // The real screen's answers (ui_QtTipWindow.cpp).
    bool clientToScreen(Handle window, int& x, int& y) override;
    bool windowAt(int x, int y, Handle& window) override;
    bool textExtent(const std::wstring& text, const std::wstring& face, int points, bool bold, Size& size) override;
    bool windowTextExtent(Handle window, const std::wstring& text, Size& size) override;
    bool listLineHeight(const std::wstring& face, int points, bool bold, int& height) override;
    // The grid's own cell (ui_QtTable.cpp).
    bool tableCellRect(Handle table, int row, int column, Rect& rect) override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Makes the Qt application, puts a presenter in front of the process's core
// (which switches to real time) and runs body; answers body's result.
int runWithQtPresenter(int& argc, char** argv, const std::function<int()>& body);

// What every Qt application of the system sets up once it is made: Qt's own
// settings (the file dialog's history) go to the user's configuration
// folder of this moment (XDG_CONFIG_HOME, else ~/.config), not the one Qt
// looked up when a first application of the process was made; and on the
// screenless platform its notices that it cannot raise a window, grab the
// keyboard or pass size hints on are dropped (no screen, nothing to tell).
void prepareQtApplication();

}  // namespace ui
