// The dialog of the objects not placed in a drawing: construction, loading
// and binding of the layout, keys, sheets, OK and the update notices.
#include "zel_NonplacedDialog.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "zel_LangInterface.h"
#include "zel_ListedObjectNotices.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyValueBox.h"
#include "zel_SldView.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <set>
#include <string>

V_CLASS_DEFINE(zel_NonplacedDialog, zel_InfoObject)

namespace zel_NonplacedDialog_cpp {

constexpr int kShift = 0x4000;
constexpr int kCtrl = 0x2000;

std::set<zel_NonplacedDialog*>& openSet()
{
    static std::set<zel_NonplacedDialog*> open;
    return open;
}

void press(VButton* button, bool pressed)
{
    if (button == nullptr)
        return;
    button->setPressedState(pressed);
    button->invalidate();
}

}  // namespace zel_NonplacedDialog_cpp

using namespace zel_NonplacedDialog_cpp;

zel_NonplacedDialog::zel_NonplacedDialog()
{
    initMembers();
}

zel_NonplacedDialog::zel_NonplacedDialog(VObject* owner) : zel_InfoObject(dynamic_cast<VWindow*>(owner))
{
    initMembers();
}

zel_NonplacedDialog::zel_NonplacedDialog(const VFrame& frame, VWindow* owner, const std::wstring& title)
    : zel_InfoObject(owner)
{
    if (create(owner, frame, kDialogStyle))
        setText(title);
    initMembers();
}

zel_NonplacedDialog::~zel_NonplacedDialog() noexcept
{
    zel_UpdateManagerInfo::instance()->removeObserver(this);
    openSet().erase(this);
    m_treeDefinitions.clearAndDestroy();
    m_notPlacedObjects.clear();
    m_objectsWithoutEntry.clear();
    m_pathSelection.clear();
}

void zel_NonplacedDialog::initMembers()
{
    zel_UpdateManagerInfo::instance()->addObserver(this, &zel_NonplacedDialog::updateCallback, nullptr, nullptr,
                                                   nullptr, nullptr);
    openSet().insert(this);
    loadTreeDefinitions();
}

int& zel_NonplacedDialog::lastTreeDefinitionIndex()
{
    static int index = -1;
    return index;
}

std::vector<zel_NonplacedDialog*> zel_NonplacedDialog::openDialogs()
{
    return std::vector<zel_NonplacedDialog*>(openSet().begin(), openSet().end());
}

// ===== opening ===================================================================================

bool zel_NonplacedDialog::prepare(zel_PropertyObject* root)
{
    setPlacementName(L"NONPLACED");
    loadDialog(L"iobjmgr.vrf", L"Zeichnungsabgleich");
    if (loadedDialog() == nullptr)
        return false;
    m_currentSheet = 1;
    bindControls(root);
    const VFrame size = frame();
    m_minimumWidth = size.width;
    m_minimumHeight = size.height;
    setResizable(true);
    if (m_treeView != nullptr)
        addResizeRule(m_treeView, 0, 0, 40, 100);
    for (int i = 1; i <= kSlideCount; ++i) {
        addResizeRuleByName((L"sldView" + std::to_wstring(i)).c_str(), 40, 0, 0, 0);
        addResizeRuleByName((L"shadesldview" + std::to_wstring(i)).c_str(), 40, 0, 0, 0);
    }
    addResizeRuleByName(L"scrollslides", 100, 0, 0, 100);
    addResizeRuleByName(L"pathbutton", 100, 100, 0, 0);
    for (const wchar_t* name : {L"selectroot", L"treedownviewbutton", L"treeupviewbutton", L"treesortdown", L"onlysub",
                                L"allsub", L"endbutton", L"opentreebutton", L"closetreebutton", L"openalltreebutton",
                                L"mergeobjs", L"edittreedef", L"sheetbutton1", L"sheetbutton2", L"sheetbutton3"})
        addResizeRuleByName(name, 40, 0, 0, 0);
    addResizeRuleByName(L"selecttreetype", 0, 0, 40, 0);
    addResizeRuleByName(L"objlisttotree", 40, 0, 60, 100);
    addResizeRuleByName(L"slidershade", 100, 0, 0, 100);
    for (const wchar_t* name : {L"tableshade", L"middletableshade", L"outertableshade"})
        addResizeRuleByName(name, 40, 0, 60, 100);
    for (const wchar_t* name : {L"treeshade", L"outertreeshade"})
        addResizeRuleByName(name, 0, 0, 40, 100);
    addResizeRuleByName(L"mainsheetshade", 0, 0, 100, 100);
    return true;
}

zel_PropertyObject* zel_NonplacedDialog::open(zel_PropertyObject* root)
{
    giu_GuiContext::instance().beginBusy();
    const bool loaded = prepare(root);
    giu_GuiContext::instance().endBusy();
    if (!loaded)
        return root;
    runModally();
    return root;
}

// Choosing a root in the drawing ends a run and asks for the next one.
void zel_NonplacedDialog::runModally()
{
    if (m_treeView != nullptr)
        m_treeView->setFocus();
    do {
        m_rerun = false;
        showModal();
    } while (m_rerun);
}

zel_PropertyObject* zel_NonplacedDialog::openWithEndQuit(zel_PropertyObject* root)
{
    loadDialog(L"iobjmgr.vrf", L"Zeichnungsabgleich");
    if (loadedDialog() == nullptr)
        return root;
    m_currentSheet = 1;
    bindControls(root);
    m_endQuitRun = true;
    arrangeEndButtons();
    runModally();
    return root;
}

void zel_NonplacedDialog::buildTreeView(const VFrame& frame, VWindow* parent)
{
    const zel_UcTokenString* definition =
        m_treeDefinitionIndex >= 0 && static_cast<std::uint32_t>(m_treeDefinitionIndex) < m_treeDefinitions.count()
            ? m_treeDefinitions.at(static_cast<std::uint32_t>(m_treeDefinitionIndex))
            : nullptr;
    m_treeView = new zel_TreeView(frame, parent, m_rootObject, definition);
    m_treeView->setName(L"treeview");
    m_treeView->raise();
    m_treeView->setSelectionHandler(this, [this](VObject*) { onTreeSelection(); });
    if (m_objectTable != nullptr)
        m_treeView->setMenuContext(m_objectTable);
}

void zel_NonplacedDialog::bindControls(zel_PropertyObject* root)
{
    m_rootObject = root;
    auto button = [this](const wchar_t* name) { return kit_cast<VButton>(findControl(name)); };
    auto bind = [&](const wchar_t* name, std::function<void()> handler) -> VButton* {
        VButton* control = button(name);
        if (control != nullptr)
            control->uponClick(std::move(handler));
        return control;
    };

    m_slideScrollBar = findControl(L"scrollslides");
    m_slideScrollMaximum = 0;
    m_slideScrollPosition = 0;
    m_pathButton = bind(L"pathbutton", [this] { showObjectPaths(); });
    m_selectRootButton = bind(L"selectroot", [this] { selectRootInDrawing(); });
    bindSlideViews();

    m_subViewButton = bind(L"treedownviewbutton", [this] { onSubView(); });
    m_majorViewButton = bind(L"treeupviewbutton", [this] { onMajorView(); });

    m_treeTypeList = kit_cast<zel_PropertyValueBox>(findControl(L"selecttreetype"));
    if (m_treeTypeList != nullptr) {
        m_treeTypeList->uponChosen([this] { onTreeTypeChosen(); });
        fillTreeTypeList();
        m_treeTypeList->setListHeight(300);
        if (giu_GuiContext::instance().appMode() == 1)
            m_treeTypeList->disable();
    }

    m_objectTable = kit_cast<zel_TableView>(findControl(L"objlisttotree"));
    if (VWindow* placeholder = findControl(L"treeview")) {
        m_treeFrame = placeholder->frame();
        m_treeParent = placeholder->parentWindow() != nullptr ? placeholder->parentWindow() : this;
        delete placeholder;
        buildTreeView(m_treeFrame, m_treeParent);
    }

    if (m_objectTable != nullptr) {
        m_objectTable->setUp();
        m_objectTable->setConfigEnabled(true);
        if (m_objectTable->tableModel() != nullptr)
            m_objectTable->tableModel()->setMode(1);
        m_objectTable->setObjects(&m_notPlacedObjects, 1, true);
        if (const zel_UcTokenString* definition = m_treeDefinitions.count() > 0
                                                      ? m_treeDefinitions.at(static_cast<std::uint32_t>(std::min<int>(
                                                            m_treeDefinitionIndex, int(m_treeDefinitions.count()) - 1)))
                                                      : nullptr)
            m_objectTable->setLabelByName(definition->word(0), false);
        m_objectTable->refresh(true, false);
        m_objectTable->setCellHandler([this](int) { onTableRow(); });
        m_objectTable->setNonplacedMode();
        if (m_treeView != nullptr)
            m_treeView->setMenuContext(m_objectTable);
    }

    vc_String sortValue;
    if (m_treeView != nullptr) {
        getUserValue(L"TREESORT", sortValue);
        m_treeView->setSorted(std::wstring(sortValue.wstr()) == L"1" ? 1 : 0);
        m_treeView->buildTree(1);
    }
    rebuildObjectList();

    m_treeSortButton = bind(L"treesortdown", [this] { onSortDown(); });
    press(m_treeSortButton, std::wstring(sortValue.wstr()) == L"1");
    m_onlySubButton = button(L"onlysub");
    m_allSubButton = button(L"allsub");
    press(m_onlySubButton, false);
    press(m_allSubButton, false);
    bind(L"onlysub", [this] { onOnlySub(); });
    bind(L"allsub", [this] { onAllSub(); });
    setModeButtons();

    m_endButton = bind(L"endbutton", [this] {
        m_endChosen = 1;
        okPressed();
    });
    m_quitButton = bind(L"quitbutton", [this] {
        m_endChosen = 0;
        cancelPressed();
    });
    m_endQuitRun = false;
    arrangeEndButtons();

    m_openTreeButton = bind(L"opentreebutton", [this] {
        if (m_treeView != nullptr)
            m_treeView->expandSelected();
    });
    m_closeTreeButton = bind(L"closetreebutton", [this] {
        if (m_treeView != nullptr)
            m_treeView->collapseSelected();
    });
    m_openAllTreeButton = bind(L"openalltreebutton", [this] {
        if (m_treeView != nullptr)
            m_treeView->expandAllItems();
    });
    m_mergeButton = bind(L"mergeobjs", [this] { mergeWithDrawingObject(); });
    if (m_mergeButton != nullptr) {
        const bool cadReady = ow_UtilityContext::instance().cadApplication() != nullptr &&
                              ow_GlobalContext::instance().currentDrawing() != nullptr;
        cadReady ? m_mergeButton->enable() : m_mergeButton->disable();
    }
    bind(L"edittreedef", [this] { editTreeDefinitions(); });

    bindStandardControls(root);
    onTreeSelection();
    if (m_treeView != nullptr) {
        m_treeView->show();
        m_treeView->setFocus();
    }
}

void zel_NonplacedDialog::bindSlideViews()
{
    for (int i = 0; i < kSlideCount; ++i) {
        auto* view = kit_cast<zel_SldView>(findControl((L"sldView" + std::to_wstring(i + 1)).c_str()));
        m_slideViews[static_cast<std::size_t>(i)] = view;
        if (view == nullptr)
            continue;
        view->setClickNotify(this, &zel_NonplacedDialog::onSlideClick, &zel_NonplacedDialog::acceptSlide);
        view->setRightClickNotify(this, &zel_NonplacedDialog::onSlideMenu);
    }
}

int zel_NonplacedDialog::slideIndexOf(const zel_SldView* view) const
{
    for (int i = 0; i < kSlideCount; ++i)
        if (m_slideViews[static_cast<std::size_t>(i)] == view)
            return i;
    return -1;
}

void zel_NonplacedDialog::onSlideClick(zel_SldView* view)
{
    const int index = slideIndexOf(view);
    if (index >= 0)
        selectSlide(index);
}

void zel_NonplacedDialog::onSlideMenu(zel_SldView* view)
{
    const int index = slideIndexOf(view);
    if (index < 0)
        return;
    selectSlide(index);
    showGraphicMenu();
}

void zel_NonplacedDialog::acceptSlide(zel_SldView*)
{
    okPressed();
}

// The end and quit buttons stand in for OK and cancel only in the run of
// openWithEndQuit; a sheet shows every control of its own, so each sheet
// change arranges them again.
void zel_NonplacedDialog::arrangeEndButtons()
{
    auto showIf = [](VWindow* control, bool shown) {
        if (control == nullptr)
            return;
        if (shown) {
            control->show();
            control->raise();
        } else {
            control->hide();
        }
    };
    showIf(m_endButton, m_endQuitRun);
    showIf(m_quitButton, m_endQuitRun);
    showIf(okButton(), !m_endQuitRun);
    showIf(cancelButton(), !m_endQuitRun);
}

void zel_NonplacedDialog::setDirectionButtons(bool sub)
{
    press(m_subViewButton, sub);
    press(m_majorViewButton, !sub);
}

void zel_NonplacedDialog::setModeButtons()
{
    press(m_onlySubButton, m_subObjectMode != 0);
    press(m_allSubButton, m_subObjectMode == 2);
}

// ===== queries ===================================================================================

zel_PropertyObject* zel_NonplacedDialog::currentTreeObject()
{
    return m_treeView != nullptr ? m_treeView->selectedObject() : nullptr;
}

void zel_NonplacedDialog::selectedObjects(vc_Collection<zel_PropertyObject>& out)
{
    if (m_pathSelectionChosen) {
        out.clear();
        for (std::uint32_t i = 0; i < m_pathSelection.count(); ++i)
            out.append(m_pathSelection.at(i));
        return;
    }
    if (m_objectTable != nullptr)
        m_objectTable->selectedObjects(out);
}

void zel_NonplacedDialog::refreshList()
{
    rebuildObjectList();
}

std::pair<int, int> zel_NonplacedDialog::minimumSize() const
{
    if (m_minimumWidth == -1 || m_minimumHeight == -1)
        return {100, 100};
    return {m_minimumWidth, m_minimumHeight};
}

// ===== keys ======================================================================================

int zel_NonplacedDialog::keyPress(int key)
{
    switch (key) {
    case 9:
    case kShift | 9:
        if (m_objectTable != nullptr && m_treeView != nullptr) {
            const bool toTree = m_objectTable->hasFocus() || (m_objectTable->isHidden() && !m_treeView->isHidden());
            if (toTree)
                m_treeView->setFocus();
            else
                m_objectTable->setFocus();
        }
        break;
    case kCtrl | 'A':
    case kCtrl | 'I':
    case kCtrl | 'N':
    case kCtrl | 'S':
        break;
    case 0x74: {
        giu_GuiContext::instance().beginBusy();
        showStatus(zel_LangInterface::langStr(vc_String(L"TEXT_BEGIN_ACTUAL")).wstr());
        if (m_objectTable != nullptr)
            m_objectTable->invalidate();
        if (m_treeView != nullptr)
            m_treeView->refreshTree();
        showStatus(L"");
        onTreeSelection();
        giu_GuiContext::instance().endBusy();
        zel_UpdateManagerInfo::instance()->flushPendingWithHost();
        break;
    }
    default:
        if (m_treeView != nullptr)
            m_treeView->keyPress(key);
        break;
    }
    return 1;
}

// ===== sheets ====================================================================================

void zel_NonplacedDialog::sheetShown(int sheet)
{
    const int before = m_currentSheet;
    m_currentSheet = sheet;
    if ((sheet == 3) != (before == 3))
        refreshTable();
    if (sheet == 1)
        refreshSlides();
    if (m_treeView != nullptr)
        m_treeView->show();
    arrangeEndButtons();
}

void zel_NonplacedDialog::selectSheet0()
{
    selectSheet(0);
    sheetShown(1);
}

void zel_NonplacedDialog::selectSheet1()
{
    selectSheet(1);
    sheetShown(2);
}

void zel_NonplacedDialog::selectSheet2()
{
    selectSheet(2);
    sheetShown(3);
}

// ===== OK ========================================================================================

void zel_NonplacedDialog::okPressed()
{
    for (std::uint32_t i = 0; i < m_notPlacedObjects.count(); ++i)
        if (auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(m_notPlacedObjects.at(i)))
            graphic->updateObjectGraphics();
    zel_InfoObject::okPressed();
}

void zel_NonplacedDialog::endRun()
{
    if (isRunningModal())
        endModal(0);
}

// ===== update notices ============================================================================

bool zel_NonplacedDialog::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                         const vc_Collection<vc_ChangeAction>& changes,
                                         const vc_Collection<vc_Action>& actions,
                                         const vc_Collection<vc_DeleteAction>& deletes)
{
    if (context == nullptr)
        return false;
    return static_cast<zel_NonplacedDialog*>(context)->onUpdate(links, changes, actions, deletes);
}

bool zel_NonplacedDialog::onUpdate(const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>& changes,
                                   const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>& deletes)
{
    std::vector<zel_PropertyObject*> changed;
    switch (zel_ListedObjectNotices::read(m_rootObject, m_notPlacedObjects, changes, deletes, changed)) {
    case zel_ListedObjectNotices::RootDeleted:
        // The tree stays registered for notices until it goes with the
        // dialog: a detached tree control would skip its unregistering and
        // leave the update manager a dangling observer.
        m_rootObject = nullptr;
        okPressed();
        return true;
    case zel_ListedObjectNotices::ListedDeleted:
        rebuildObjectList();
        return true;
    case zel_ListedObjectNotices::Changes:
        break;
    }
    if (m_objectTable != nullptr)
        for (zel_PropertyObject* object : changed)
            m_objectTable->updateObject(object, -1);
    return true;
}
