// The object inspector's life cycle: creation, opening and placement,
// closing and deletion, keys, focus and window messages, the three view
// modes and the change notices of the update manager.
#include "zel_InspectorInfo.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_InfoManager.h"
#include "zel_LabelDialog.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_SheetTabLine.h"
#include "zel_TableLine.h"
#include "zel_TreeDialog.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XCadEvent.h"

#include <cstdio>
#include <cstdlib>
#include <string>

V_CLASS_DEFINE(zel_InspectorInfo, zel_InfoObject)

namespace zel_InspectorInfo_cpp {

constexpr const wchar_t* kLayoutFile = L"igendlgc.vrf";
constexpr const wchar_t* kLayoutName = L"ObjectEditTable";
constexpr const wchar_t* kAllInOneKey = L"zel_InspectorInfo_Allinone";
constexpr const wchar_t* kAllInSheetKey = L"zel_InspectorInfo_Allinsheet";
constexpr const wchar_t* kAllSheetsKey = L"zel_InspectorInfo_AllSheets";
constexpr const wchar_t* kPlacementKey = L"LAST_INSPECTOR_POS";
constexpr int kF5 = 116;

vc_String userValue(const wchar_t* key)
{
    return vc_Environment::getRegUserVar(vc_String(), vc_String(key));
}

bool cadHost()
{
    return ow_UtilityContext::instance().cadApplication() != nullptr;
}

}  // namespace zel_InspectorInfo_cpp

namespace zii = zel_InspectorInfo_cpp;

int zel_InspectorInfo::s_focusCounter = 0;

zel_InspectorInfo::zel_InspectorInfo()
{
    init();
}

zel_InspectorInfo::zel_InspectorInfo(VWindow* owner) : zel_InfoObject(owner)
{
    init();
}

void zel_InspectorInfo::init()
{
    zel_UpdateManagerInfo::instance()->addObserver(this, &zel_InspectorInfo::notifyObjectsChanged, nullptr, nullptr,
                                                   nullptr, nullptr);
    m_cellEditing = false;
    m_allInOne = zii::userValue(zii::kAllInOneKey) != vc_String(L"0");
    m_allInSheet = zii::userValue(zii::kAllInSheetKey) != vc_String(L"0");
    m_allSheets = zii::userValue(zii::kAllSheetsKey) == vc_String(L"1");
    // Values written by hand may contradict each other: all-sheets wins.
    if (m_allSheets) {
        m_allInOne = false;
        m_allInSheet = true;
    }
}

zel_InspectorInfo::~zel_InspectorInfo()
{
    if (m_loaded) {
        const VFrame placed = frame();
        if (placed.width != 0 && placed.height != 0)
            storePlacement();
    }
    if (m_table != nullptr)
        m_table->setInspector(nullptr);
    m_table = nullptr;
    m_favouritesGroup.reset();
    zel_UpdateManagerInfo::instance()->removeObserver(this);
    deleteLines();
    releaseGroups();
}

// ===== opening and placement =====

zel_PropertyObject* zel_InspectorInfo::open(zel_PropertyObject* object)
{
    loadDialog(vc_String(zii::kLayoutFile), vc_String(zii::kLayoutName));
    m_loaded = loadedDialog() != nullptr;
    setUpControls(object);
    setTitle(object);
    m_placedFromStore = !isEmbedded() && placeFromStoredValue();
    return object;
}

void zel_InspectorInfo::showObject(zel_PropertyObject* object)
{
    if (!m_loaded)
        open(object);
    else
        refresh(object, true, true, false);
    restorePlacement(true);
}

void zel_InspectorInfo::setTitle(zel_PropertyObject* object)
{
    vc_String title = zel_LangInterface::langStr(L"TITLE_INSPECTOR");
    if (object != nullptr)
        title =
            title + vc_String(L" [") + zel_LangInterface::langStr(vc_String(object->type().asChar())) + vc_String(L"]");
    setText(title.wstr());
}

bool zel_InspectorInfo::placeFromStoredValue()
{
    const vc_TokenString words(zii::userValue(zii::kPlacementKey), vc_String(L";"));
    if (words.isEmpty() || words.wordNumber() < 4)
        return false;
    VFrame placed{};
    int* fields[4] = {&placed.x, &placed.y, &placed.width, &placed.height};
    for (int i = 0; i < 4; ++i)
        *fields[i] = std::atoi(words.word(i).copyAsUTF8().c_str());
    if (placed.width == 0 || placed.height == 0)
        return false;
    const std::vector<ui::Rect>& screens = core().screens();
    if (!screens.empty()) {
        const ui::Rect& desk = screens.front();
        if (placed.x < desk.x || placed.y < desk.y || placed.x + placed.width > desk.x + desk.width ||
            placed.y + placed.height > desk.y + desk.height) {
            const VFrame current = frame();
            placed.width = current.width;
            placed.height = current.height;
            placed.x = desk.width / 2 < placed.width / 2 ? 0 : desk.width / 2 - placed.width / 2;
            placed.y = desk.height / 2 - placed.height / 2;
            if (placed.y < 0)
                placed.y = 0;
        }
    }
    move(placed);
    return true;
}

void zel_InspectorInfo::storePlacement()
{
    const VFrame placed = frame();
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%d;%d;%d;%d", placed.x, placed.y, placed.width, placed.height);
    vc_Environment::setRegUserVar(vc_String(), vc_String(zii::kPlacementKey), vc_String(buffer));
}

void zel_InspectorInfo::setUpControls(zel_PropertyObject* object)
{
    auto* previous = kit_cast<VControl>(findControl(L"changepresheets"));
    auto* next = kit_cast<VControl>(findControl(L"changenextsheets"));
    auto* all = kit_cast<VControl>(findControl(L"changeallsheets"));
    auto* cutOff = kit_cast<VControl>(findControl(L"cutoffsheetbutton"));
    m_sheetLine = kit_cast<gi_SheetLine>(findControl(L"sheetline"));
    if (m_sheetLine != nullptr && object != nullptr) {
        m_sheetLine->setHandlers<zel_InspectorInfo>(this, &zel_InspectorInfo::onSheetLineChoice, nullptr);
        m_sheetLine->attachControls(next, previous, all, cutOff);
    }
    m_table = kit_cast<zel_TableView>(findControl(L"maintableview"));
    if (m_table != nullptr) {
        setUpTable();
        refresh(object, true, true, false);
    }
}

// ===== kit operations =====

int zel_InspectorInfo::keyPress(int key)
{
    if (key == zii::kF5) {
        refresh(m_object, true, true, false);
        return 1;
    }
    return 0;
}

int zel_InspectorInfo::focusGained()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (!isEmbedded() || host == nullptr)
        return 1;
    // The host learns of every other focus gain.
    if (s_focusCounter++ == 0)
        host->activateDialog();
    else
        s_focusCounter = 0;
    if (m_table != nullptr)
        m_table->setFocus();
    return 1;
}

int zel_InspectorInfo::sizeChanged(int width, int height)
{
    const int result = zel_InfoObject::sizeChanged(width, height);
    if (m_table != nullptr)
        m_table->fitColumnWidths(true);
    return result;
}

int zel_InspectorInfo::close()
{
    const VFrame placed = frame();
    if (placed.width != 0 && placed.height != 0 && !isEmbedded())
        storePlacement();
    if (m_table != nullptr && m_table->isEditing())
        m_table->endCellEdit(true);
    if (auto* tree = dynamic_cast<zel_TreeDialog*>(parentWindow())) {
        if (tree->inspector() == this) {
            tree->toggleInspector();
            return 1;
        }
    }
    // A project tree window's inspector: its button and menu entry follow.
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow())) {
        if (window->inspector() == this) {
            if (!isHidden())
                window->toggleInspector();
            return 1;
        }
    }
    hide();
    return 0;
}

int zel_InspectorInfo::userMessage(int message, std::intptr_t, std::intptr_t)
{
    if (message == kCellEditingMessage)
        return m_cellEditing ? 1 : 0;
    return 0;
}

void zel_InspectorInfo::restoreOnTop()
{
    if (!m_loaded || isHidden())
        return;
    show();
}

// ===== editing hooks =====

void zel_InspectorInfo::editFirstValue(VWindow* window)
{
    m_returnWindow = window;
    if (m_firstEditableLine >= 0 && m_table != nullptr) {
        m_table->setCurrentCell(m_firstEditableLine, 1, false);
        m_table->beginCellEdit();
    }
}

void zel_InspectorInfo::returnFocus()
{
    if (m_returnWindow != nullptr) {
        m_returnWindow->setFocus();
        m_returnWindow = nullptr;
        return;
    }
    if (zel_InfoManager* mainView = giu_GuiContext::instance().mainView())
        mainView->setFocus();
}

bool zel_InspectorInfo::isEditing() const
{
    return m_table != nullptr && m_table->isEditing();
}

// ===== modes =====

void zel_InspectorInfo::storeMode(const wchar_t* key, bool on)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(key), vc_String(on ? L"1" : L"0"));
}

void zel_InspectorInfo::switchAllInOne(bool refreshAfter)
{
    m_allInOne = !m_allInOne;
    storeMode(zii::kAllInOneKey, m_allInOne);
    if (m_allInOne && m_allSheets)
        switchAllSheets(false);
    if (refreshAfter)
        refresh(m_object, true, true, true);
}

void zel_InspectorInfo::switchAllInSheet(bool refreshAfter)
{
    m_allInSheet = !m_allInSheet;
    storeMode(zii::kAllInSheetKey, m_allInSheet);
    if (refreshAfter)
        refresh(m_object, true, true, true);
}

void zel_InspectorInfo::switchAllSheets(bool refreshAfter)
{
    m_allSheets = !m_allSheets;
    storeMode(zii::kAllSheetsKey, m_allSheets);
    if (m_allSheets && !m_allInSheet)
        switchAllInSheet(false);
    if (m_allSheets && m_allInOne)
        switchAllInOne(false);
    if (refreshAfter)
        refresh(m_object, true, true, true);
}

void zel_InspectorInfo::onAllInOne()
{
    switchAllInOne(true);
}
void zel_InspectorInfo::onAllInSheet()
{
    switchAllInSheet(true);
}
void zel_InspectorInfo::onAllSheets()
{
    switchAllSheets(true);
}

// ===== change notices =====

bool zel_InspectorInfo::notifyObjectsChanged(void* context, const vc_Collection<vc_LinkAction>&,
                                             const vc_Collection<vc_ChangeAction>& changes,
                                             const vc_Collection<vc_Action>&,
                                             const vc_Collection<vc_DeleteAction>& deletes)
{
    auto* inspector = static_cast<zel_InspectorInfo*>(context);
    if (inspector == nullptr || inspector->isHidden())
        return false;
    return inspector->objectsChanged(changes, deletes);
}

bool zel_InspectorInfo::objectsChanged(const vc_Collection<vc_ChangeAction>& changes,
                                       const vc_Collection<vc_DeleteAction>& deletes)
{
    if (m_object == nullptr)
        return true;
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_DeleteAction* gone = deletes.at(i);
        if (gone == nullptr || gone->object() != m_object)
            continue;
        m_object = nullptr;
        if (m_table != nullptr && zii::cadHost() && m_returnWindow == nullptr) {
            close();
            hide();
        } else {
            closeForDeletedObject();
        }
        return true;
    }
    bool reread = false;
    for (std::uint32_t i = 0; i < changes.count() && !reread; ++i) {
        const vc_ChangeAction* changed = changes.at(i);
        reread = changed != nullptr && changed->object() == m_object && theDatabase().isValidObject(m_object, true);
    }
    if (!reread)
        return true;
    for (const auto& line : m_lines) {
        zel_Property* help = line->getProperty(zel_UcString("P_helpname"));
        if (help == nullptr)
            continue;
        zel_OwnedProperty current(m_object, zel_UcString(help->value().asWChar()));
        if (!current)
            continue;
        if (zel_Property* shown = line->getProperty(zel_UcString("P_value")))
            shown->setValue(current->value());
    }
    if (m_table != nullptr)
        m_table->refresh(true, false);
    return true;
}

int zel_InspectorInfo::closeForDeletedObject()
{
    const VFrame placed = frame();
    if (m_loaded && placed.width != 0 && placed.height != 0)
        storePlacement();
    if (m_table != nullptr && m_table->isEditing())
        m_table->endCellEdit(true);
    m_object = nullptr;
    // The owning window deletes this inspector and forgets it (its button
    // and check mark go with it); nothing of this object may be touched
    // after that.
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow())) {
        if (window->inspector() == this) {
            window->inspectorClosed();
            return 0;
        }
    }
    if (auto* tree = dynamic_cast<zel_TreeDialog*>(parentWindow())) {
        if (tree->inspector() == this) {
            tree->deleteInspector();  // deletes this inspector
            return 0;
        }
    }
    hide();
    return 0;
}
