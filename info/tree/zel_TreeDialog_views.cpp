// The tree dialog's sheets (tree, list, both), its end and OK buttons, the
// narrowed layout inside a CAD host's window, the keys, and what the
// activation, close and OK operations add to the information dialog.
#include "zel_TreeDialog.h"

#include "ow_UtilityContext.h"
#include "zel_InspectorInfo.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyValueBox.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"
#include "zel_XCadEvent.h"

#include <string>

namespace zel_TreeDialog_views_cpp {

constexpr int kShift = 0x4000;
constexpr int kCtrl = 0x2000;

void hideAndDisable(VWindow* control)
{
    if (control == nullptr)
        return;
    control->hide();
    control->disable();
}

}  // namespace zel_TreeDialog_views_cpp

using namespace zel_TreeDialog_views_cpp;

// ===== end and OK buttons ========================================================================

void zel_TreeDialog::arrangeEndButtons()
{
    if (m_selectionMode != 0) {
        for (VWindow* control : {m_endButton, m_quitButton})
            if (control != nullptr && control->isHidden())
                control->show();
        if (okButton() != nullptr && !isEmbedded())
            okButton()->hide();
        if (cancelButton() != nullptr)
            cancelButton()->hide();
        for (VWindow* control : {m_endButton, m_quitButton})
            if (control != nullptr)
                control->raise();
        return;
    }
    for (VWindow* control : {m_endButton, m_quitButton})
        if (control != nullptr)
            control->hide();
    if (okButton() != nullptr && okButton()->isHidden() && !isEmbedded())
        okButton()->show();
    if (cancelButton() != nullptr && cancelButton()->isHidden())
        cancelButton()->show();
    for (VWindow* control : {okButton(), cancelButton()})
        if (control != nullptr)
            control->raise();
}

void zel_TreeDialog::onEnd()
{
    m_endedWithEnd = 1;
    okPressed();
}

void zel_TreeDialog::onQuit()
{
    m_endedWithEnd = 0;
    cancelPressed();
}

// ===== embedded layout ===========================================================================

void zel_TreeDialog::hideForEmbedding()
{
    for (VWindow* control : {okButton(), static_cast<VWindow*>(m_inspectorButton), helpButton(), m_viewInDrawingButton,
                             findControl(L"infotext"), findControl(L"iconsizebutton")})
        hideAndDisable(control);
    VWindow* info = findControl(L"infotext");
    if (info != nullptr && m_definitionChoice != nullptr) {
        const VFrame at = m_definitionChoice->frame();
        const int left = info->frame().x;
        m_definitionChoice->move(VFrame{left, at.y, at.x + at.width - left, at.height});
    }
    int narrowed = 0;
    for (int sheet = 0; sheet < 3; ++sheet) {
        VControl* button = sheetButton(sheet);
        if (button == nullptr)
            continue;
        std::wstring caption = button->text();
        const auto dash = caption.find(L'-');
        if (dash != std::wstring::npos) {
            caption.erase(0, dash + 1);
            caption.erase(0, caption.find_first_not_of(L' ') == std::wstring::npos ? caption.size()
                                                                                   : caption.find_first_not_of(L' '));
            button->setText(caption);
        }
        const int cut = sheet == 2 ? 40 : 60;
        const VFrame at = button->frame();
        button->move(VFrame{at.x - narrowed, at.y, at.width - cut, at.height});
        narrowed += cut;
    }
}

void zel_TreeDialog::packToolButtons()
{
    VWindow* help = findControl(L"helpbutton");
    int edge = help != nullptr ? help->frame().x + help->frame().width : 0;
    for (const wchar_t* name : {L"helpbutton", L"searchword", L"treesortdown", L"onlysub", L"objectmanagermulti",
                                L"objectmanagersingle", L"inspector", L"edittreedef"}) {
        VWindow* control = findControl(name);
        if (control == nullptr || control->isHidden())
            continue;
        if (!control->isEnabled()) {
            control->hide();
            continue;
        }
        const VFrame at = control->frame();
        control->move(VFrame{edge - at.width, at.y, at.width, at.height});
        updateResizeRule(control, false);
        edge -= at.width;
    }
    if (m_definitionChoice != nullptr) {
        const VFrame at = m_definitionChoice->frame();
        m_definitionChoice->move(VFrame{at.x, at.y, edge - 5 - at.x, at.height});
    }
}

void zel_TreeDialog::stackSideButtons()
{
    VWindow* first = findControl(L"iconsizebutton");
    int line = first != nullptr ? first->frame().y - first->frame().height : 0;
    for (const wchar_t* name : {L"iconsizebutton", L"treedownviewbutton", L"treeupviewbutton", L"opentreebutton",
                                L"closetreebutton", L"openalltreebutton", L"zoomobject", L"panobject",
                                L"highlightobjects", L"viewobjectindrawing", L"import", L"printrtftree"}) {
        VWindow* control = findControl(name);
        if (control == nullptr || control->isHidden())
            continue;
        if (!control->isEnabled()) {
            control->hide();
            continue;
        }
        const VFrame at = control->frame();
        control->move(VFrame{at.x, line + at.height, at.width, at.height});
        updateResizeRule(control, false);
        line += at.height;
    }
}

// ===== sheets ====================================================================================

void zel_TreeDialog::placeView(VWindow* view, const VFrame& frame, int moveY, int growHeight)
{
    view->enable();
    view->move(frame);
    setResizeRule(view, 0, moveY, 100, growHeight);
    updateResizeRule(view, true);
    view->show();
}

void zel_TreeDialog::afterSheet()
{
    if (m_treeShown)
        refreshTreeIfShown();
    if (m_listShown)
        refreshListIfShown();
    arrangeEndButtons();
    if (isEmbedded()) {
        packToolButtons();
        stackSideButtons();
    } else if (m_inspectorButton != nullptr) {
        m_inspectorButton->setPressedState(false);
        m_inspectorButton->invalidate();
    }
}

void zel_TreeDialog::selectSheet2()
{
    selectSheet(2);
    if (isEmbedded())
        hideForEmbedding();
    if (m_treeView != nullptr) {
        const bool wasHidden = m_treeView->isHidden();
        placeView(m_treeView, VFrame{27, 77, 691, 186}, 0, 50);
        if (wasHidden)
            m_treeView->invalidate();
    }
    if (m_listView != nullptr)
        placeView(m_listView, VFrame{27, 277, 691, 186}, 50, 50);
    if (VWindow* shade = findControl(L"middletreeshade"))
        shade->invalidate();
    m_treeShown = true;
    m_listShown = true;
    afterSheet();
}

// Sheets 1 and 0: one view in the whole frame, the other hidden and disabled.
void zel_TreeDialog::showViewAlone(int sheet, bool tree)
{
    selectSheet(sheet);
    if (isEmbedded())
        hideForEmbedding();
    VWindow* shown = tree ? static_cast<VWindow*>(m_treeView) : static_cast<VWindow*>(m_listView);
    VWindow* hidden = tree ? static_cast<VWindow*>(m_listView) : static_cast<VWindow*>(m_treeView);
    hideAndDisable(hidden);
    if (shown != nullptr)
        placeView(shown, VFrame{27, 77, 691, 386}, 0, 100);
    m_treeShown = tree;
    m_listShown = !tree;
    afterSheet();
}

void zel_TreeDialog::selectSheet1()
{
    showViewAlone(1, false);
}

void zel_TreeDialog::selectSheet0()
{
    showViewAlone(0, true);
}

std::pair<int, int> zel_TreeDialog::minimumSize() const
{
    const auto [width, height] = recordedMinimum(m_minWidth, m_minHeight);
    return {width & 0xFFFF, height & 0xFFFF};
}

// ===== keys ======================================================================================

int zel_TreeDialog::keyPress(int key)
{
    switch (key) {
    case 0x74:
        refreshAll();
        break;
    case 0x1B:
        // Esc closes the dialog as its cancel button does (the quit button
        // while it picks an object); embedded in the CAD host's window it
        // has neither, and the tree ends what it began.
        if (isEmbedded()) {
            if (m_treeView != nullptr)
                m_treeView->keyPress(key);
        } else if (m_selectionMode != 0) {
            onQuit();
        } else {
            cancelPressed();
        }
        break;
    case kCtrl | 'S':
    case kCtrl | 'N':
        break;
    case kCtrl | 'I': {
        // The window the user typed in takes the focus back when the
        // inspector's edit ends.
        VWindow* focused = VNotifier::instance().focusedWindow();
        if (m_inspector == nullptr || m_inspector->isHidden())
            toggleInspector();
        if (m_inspector != nullptr) {
            m_inspector->setFocus();
            static_cast<zel_InspectorInfo*>(m_inspector.get())->editFirstValue(focused);
        }
        break;
    }
    case 9:
    case kShift | 9:
        if (m_treeView != nullptr && m_listView != nullptr) {
            const bool toTree = m_listView->hasFocus() || (m_listView->isHidden() && !m_treeView->isHidden());
            if (toTree) {
                m_treeView->setFocus();
                m_listHadFocus = false;
            } else {
                m_listView->setFocus();
                m_listHadFocus = true;
            }
        }
        break;
    case kCtrl | 'A':
        if (m_listView != nullptr) {
            m_listView->keyPress(key);
            m_listView->setFocus();
        }
        break;
    default:
        if (m_treeView != nullptr)
            m_treeView->keyPress(key);
        break;
    }
    return 1;
}

// ===== activation, close, OK =====================================================================

int zel_TreeDialog::activated()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (isEmbedded() && host != nullptr) {
        // Shared by all tree dialogs: the host hears of every other activation.
        static int activations = 0;
        if (++activations > 1)
            activations = 0;
        else
            host->activateDialog();
    }
    if (m_listHadFocus && m_listView != nullptr)
        m_listView->setFocus();
    else if (!m_listHadFocus && m_treeView != nullptr)
        m_treeView->setFocus();
    if (m_inspector != nullptr && !m_inspector->isHidden() && !m_inspector->isEnabled())
        m_inspector->enable();
    return 1;
}

int zel_TreeDialog::close()
{
    if (m_inspector != nullptr && !m_inspector->isHidden()) {
        m_inspector->hide();
        if (m_inspectorButton != nullptr)
            m_inspectorButton->setPressedState(false);
    }
    return zel_InfoObject::close();
}

void zel_TreeDialog::okPressed()
{
    for (std::uint32_t i = 0; i < m_objects.count(); ++i)
        if (auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(m_objects.at(i)))
            graphic->updateObjectGraphics();
    zel_InfoObject::okPressed();
}
