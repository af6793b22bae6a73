// The table dialog inside the CAD host's window and its CAD buttons: the
// rearranged layout, the sticky toggles of the three buttons, following
// the current row, the focus hook, and the redraw of one object's rows.
#include "zel_TableDialog.h"

#include "VirtualCmdSystem.h"
#include "giu_HighlightUtil.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "zel_TableView.h"
#include "zel_XCadEvent.h"

#include <initializer_list>

bool zel_TableDialog::cadLinkOn() const
{
    return ow_UtilityContext::instance().cadApplication() != nullptr &&
           ow_GlobalContext::instance().currentDrawing() != nullptr;
}

int zel_TableDialog::keyPress(int key)
{
    constexpr int kTab = 9;
    constexpr int kShiftTab = 0x4000 | kTab;
    if (key == kTab)
        return focusNext();
    if (key == kShiftTab)
        return focusPrevious();
    return zel_InfoObject::keyPress(key);
}

void zel_TableDialog::refreshObject(zel_PropertyObject* object, int flag)
{
    if (m_tableView != nullptr)
        m_tableView->updateObject(object, flag);
}

// ===== the layout inside the host's window ========================================================

void zel_TableDialog::arrangeHosted()
{
    auto drop = [](VWindow* window) {
        if (window == nullptr)
            return;
        window->disable();
        window->hide();
    };
    for (const wchar_t* name : {L"okbutton", L"cancelbutton", L"sheetbutton1", L"helpbutton"})
        drop(findControl(name));

    // The dialog's shade takes the room of the program's own.
    int remembered = 0;
    VWindow* dialogShade = findControl(L"dialogshade");
    VWindow* programShade = findControl(L"voskareshade");
    if (dialogShade != nullptr && programShade != nullptr) {
        drop(programShade);
        const VFrame own = dialogShade->frame();
        const VFrame program = programShade->frame();
        dialogShade->move(VFrame{own.x, own.y, own.width, own.height + program.height});
        updateResizeRule(dialogShade, false);
        updateResizeRule(programShade, false);
        remembered = program.y + program.height;
    }
    drop(findControl(L"logo"));

    VWindow* help = findControl(L"helpbutton");
    if (help == nullptr)
        return;
    const VFrame helpFrame = help->frame();
    VWindow* outer = findControl(L"outertableshade");
    if (outer != nullptr) {
        const VFrame o = outer->frame();
        drop(outer);
        // Without the two shades the table keeps the height it had below
        // the outer shade (their bottom edge stands for the outer shade's).
        if (remembered == 0)
            remembered = o.y + o.height;
        // The table moves into the corner the outer shade had, and takes
        // the room the program's shade and the help column left.
        for (const wchar_t* name : {L"outertableshade", L"tableshade", L"tableview"}) {
            VWindow* window = findControl(name);
            if (window == nullptr)
                continue;
            const VFrame f = window->frame();
            window->move(VFrame{f.x - o.x, f.y - o.y, f.width + o.x - helpFrame.width,
                                f.height + o.y + (remembered - (o.y + o.height))});
        }
    }
    int y = helpFrame.y;
    for (const wchar_t* name : {L"exporttocsv", L"highlightobjects", L"panobject", L"zoomobject"}) {
        VWindow* button = findControl(name);
        if (button == nullptr)
            continue;
        const VFrame f = button->frame();
        button->move(VFrame{helpFrame.x, y, f.width, f.height});
        y += f.height;
    }
}

// ===== the CAD buttons ============================================================================

void zel_TableDialog::showToggleStates()
{
    if (!isEmbedded() || m_highlightButton == nullptr || m_zoomButton == nullptr || m_panButton == nullptr)
        return;
    const std::pair<VWindow*, bool> states[] = {
        {m_highlightButton, m_highlightToggle}, {m_zoomButton, m_zoomToggle}, {m_panButton, m_panToggle}};
    for (const auto& [window, on] : states) {
        if (auto* button = kit_cast<VButton>(window))
            button->setPressedState(on);
        window->invalidate();
    }
}

bool zel_TableDialog::workToggles(bool& own)
{
    bool* toggles[] = {&m_highlightToggle, &m_zoomToggle, &m_panToggle};
    bool otherOn = false;
    for (bool* toggle : toggles)
        if (toggle != &own && *toggle)
            otherOn = true;
    auto othersOff = [&] {
        for (bool* toggle : toggles)
            if (toggle != &own)
                *toggle = false;
    };
    if (ui::Core::instance().keyDown(ui::kKeyShift)) {
        own = !own;
        if (own)
            othersOff();
        showToggleStates();
        return false;
    }
    if (otherOn) {
        own = !own;
        othersOff();
        showToggleStates();
        if (!own)
            return false;
    } else if (own) {
        showToggleStates();
    }
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr || host->isHostBusy())
        return false;
    if (!own)
        host->activateHost();
    return true;
}

void zel_TableDialog::runCadAction(const std::function<void()>& action)
{
    disableOtherWindows();
    action();
    if (!isEmbedded() && m_tableView != nullptr)
        m_tableView->setFocus();
    enableOtherWindows();
}

void zel_TableDialog::actOnSelection(bool& toggle,
                                     void (*act)(const vc_Collection<zel_PropertyObject>& objects, bool flag))
{
    if (ow_UtilityContext::instance().cadApplication() == nullptr)
        return;
    if (isEmbedded() && !workToggles(toggle))
        return;
    runCadAction([this, &toggle, act] {
        if (m_tableView == nullptr || m_tableView->currentObject() == nullptr)
            return;
        Objects selected;
        m_tableView->selectedObjects(selected);
        act(selected, toggle);
    });
}

void zel_TableDialog::highlightObjects()
{
    actOnSelection(m_highlightToggle,
                   [](const Objects& objects, bool flag) { giu_HighlightUtil().highlightObjects(objects, flag); });
}

void zel_TableDialog::zoomToObjects()
{
    actOnSelection(m_zoomToggle,
                   [](const Objects& objects, bool flag) { giu_HighlightUtil().zoomToObjects(objects, flag); });
}

void zel_TableDialog::panToObject()
{
    if (ow_UtilityContext::instance().cadApplication() == nullptr || m_tableView == nullptr ||
        m_tableView->currentObject() == nullptr)
        return;
    if (isEmbedded() && !workToggles(m_panToggle))
        return;
    runCadAction([this] {
        zel_PropertyObject* current = m_tableView->currentObject();
        if (current == nullptr)
            return;
        if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
            commands->showInDrawing(VirtualCmdSystem::DrawingView::Pan, current, m_panToggle);
    });
}

void zel_TableDialog::followCurrentRow()
{
    if (isHidden())
        return;
    if (m_panToggle)
        panToObject();
    else if (m_zoomToggle)
        zoomToObjects();
    else if (m_highlightToggle)
        highlightObjects();
}

void zel_TableDialog::followCurrentRowOf(zel_TableView* view)
{
    for (VWindow* window = view; window != nullptr; window = window->parentWindow()) {
        if (auto* dialog = dynamic_cast<zel_TableDialog*>(window)) {
            if (dialog->isEmbedded())
                dialog->followCurrentRow();
            return;
        }
    }
}

int zel_TableDialog::focusGained()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (!isEmbedded() || host == nullptr)
        return 1;
    // Shared by all table dialogs: the host's hook on every other call.
    static int calls = 0;
    if (calls++ % 2 == 0)
        host->activateDialog();
    if (m_tableView != nullptr)
        m_tableView->setFocus();
    return 1;
}
