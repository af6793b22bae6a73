#pragma once
// The windows an information object can sit in when one of its entries has
// the CAD host open a drawing: none (a popup alone), a frame, a dialog, a
// tree view or a context menu of another user interface below the main
// view; and a window of that other interface that records the messages it
// is sent.

#include "CDummyContextMenu.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ui_Types.h"
#include "zel_CmdInfoManager.h"
#include "zel_TreeView.h"

#include <cstdint>
#include <vector>

namespace outerdialogs {

// A window of another user interface: the registered messages it got.
class ForeignWindow : public VPopupWindow {
public:
    ForeignWindow() : VPopupWindow(VFrame{0, 0, 10, 10}, nullptr, 0) {}
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override
    {
        if (message.kind == ui::MsgKind::Registered)
            received.push_back(message.code);
        return VPopupWindow::handleMessage(window, message);
    }
    std::vector<std::uint32_t> received;
};

// A context menu whose host answers as set.
class HostedContextMenu : public CDummyContextMenu {
public:
    std::intptr_t hostWindowHandle() override { return host; }
    std::intptr_t host = 0;
};

enum class Outer { PopupAlone, Frame, Dialog, TreeView, ContextMenu };

// The outer window of one kind below the main view, with the information
// object inside it. Declare it before the information object, so that the
// object leaves first.
class OuterDialog {
public:
    // hostAnswer: the tree view's host window handle, or the context menu's
    // answer; kForeign stands for the foreign window's handle.
    static constexpr std::intptr_t kForeign = -2;

    OuterDialog(Outer kind, VWindow* mainView, std::intptr_t hostAnswer)
    {
        const std::intptr_t host = hostAnswer == kForeign ? static_cast<std::intptr_t>(foreign.handle()) : hostAnswer;
        switch (kind) {
        case Outer::PopupAlone:
            break;
        case Outer::Frame:
            m_window = new zel_CmdInfoManager(true);
            break;
        case Outer::Dialog:
            m_window = new VDialog();
            m_window->create(nullptr, VFrame{0, 0, 200, 100}, ui::style::Visible);
            break;
        case Outer::TreeView: {
            auto* tree = new zel_TreeView(VFrame{0, 0, 200, 200}, mainView, nullptr, nullptr);
            tree->setHostWindowHandle(static_cast<std::uintptr_t>(host));
            m_window = tree;
            break;
        }
        case Outer::ContextMenu: {
            auto* menu = new HostedContextMenu();
            menu->host = host;
            menu->create(mainView, VFrame{0, 0, 10, 10}, ui::style::Visible);
            m_window = menu;
            break;
        }
        }
        // Some start hidden (a frame inside a CAD application, a view of
        // its own): each is on the screen.
        if (m_window != nullptr)
            m_window->show();
    }
    ~OuterDialog() { delete m_window; }
    OuterDialog(const OuterDialog&) = delete;
    OuterDialog& operator=(const OuterDialog&) = delete;

    // The information object opens as a dialog inside the outer window.
    void holdInside(VWindow& info)
    {
        if (m_window != nullptr)
            info.create(m_window, VFrame{10, 10, 100, 50}, ui::style::Visible);
    }
    VWindow* window() const { return m_window; }
    bool closed() const { return m_window != nullptr && m_window->isHidden(); }

    ForeignWindow foreign;

private:
    VWindow* m_window = nullptr;
};

}  // namespace outerdialogs
