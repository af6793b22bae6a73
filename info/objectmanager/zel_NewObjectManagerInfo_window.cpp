// zel_NewObjectManagerInfo: the window (set-up, controls, keys, slides,
// menus) and the default-object files (export, import, delete, refresh).

#include "zel_NewObjectManagerInfo.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_FileDialogUtil.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_SuiteDialogs_kit.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_DefaultDirectoryReadCmd.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_DefaultObjectWriteCmd.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_GraphicKeyInfo.h"
#include "zel_GraphicManagementInfo.h"
#include "zel_GraphicRows.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_SheetTabLine.h"
#include "zel_SldView.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WaitDialog.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <tuple>

namespace zel_NewObjectManagerInfo_window_cpp {

constexpr int kF3 = 0x72;
constexpr int kF5 = 0x74;
constexpr int kInsert = 0x2D;
constexpr int kDelete = 0x2E;

void reportKey(const wchar_t* key, const wchar_t* tail = L"")
{
    zel_ReportScope errors;
    if (errors)
        errors->report(zel_UcString((zel_LangInterface::langStr(vc_String(key)).wstr() + tail).c_str()));
}

// The slide of the object's graphic entry for the first current graphic
// key that has one; none for an object without any.
zel_UcString slideOf(zel_PropertyObject* object, const std::wstring& none)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    zel_GraphicEntry* entry = nullptr;
    for (std::uint32_t i = 0; graphic != nullptr && keys != nullptr && i < keys->count() && entry == nullptr; ++i)
        if (keys->at(i) != nullptr)
            entry = graphic->findGraphicEntry(*keys->at(i), false);
    if (entry == nullptr)
        return zel_UcString(none.c_str());
    const zel_UcString file = entry->slideFileName();
    zel_GraphicEntry::deleteEntry(&entry);
    return file;
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

std::wstring libraryRoot()
{
    return vc_Environment::bibPath().wstr();
}

}  // namespace zel_NewObjectManagerInfo_window_cpp

namespace nomw = zel_NewObjectManagerInfo_window_cpp;

// ===== set-up ========================================================================================

void zel_NewObjectManagerInfo::setUp()
{
    if (m_setUp)
        return;
    m_setUp = true;
    // Loading the layout and filling the lists from the definitions takes
    // a while: the hourglass, with the mouse captured, until the window is
    // wired.
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    const vc_String lastSheet = vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_OBJMGR_SHEET"));
    loadDialog(vc_String(L"iobjmgr.vrf"),
               vc_String(vc_Environment::isTarnel() ? L"Tarnel-Manager" : L"Object-Manager"));
    if (loadedDialog() == nullptr) {
        gui.endBusy();
        return;
    }
    bindStandardControls(nullptr);
    m_typePageStart = 0;
    m_currentTypeIndex = 0;
    bindControls();
    gui.endBusy();
    if (m_typeList != nullptr)
        m_typeList->setFocus();
    else
        loadedDialog()->setFocus();
    // The layout's own size, without its frame: what the size changes give.
    std::tie(m_minimumWidth, m_minimumHeight) = loadedDialog()->clientSize();
    // The window keeps its place and size per user; its controls follow a
    // change of its size as the rules say (percent of the change: right,
    // down, wider, taller).
    setResizable(true);
    setPlacementName(vc_String(L"OBJMGR"));
    for (const wchar_t* name : {L"text", L"ofilter", L"updatesymbols", L"importdefobjs", L"createdeffiles",
                                L"cutoffsheetbutton", L"changepresheets", L"changenextsheets", L"changeallsheets",
                                L"renamebib", L"delbib", L"newbib", L"graphickey"})
        addResizeRuleByName(vc_String(name), 100, 0, 0, 0);
    for (const wchar_t* name : {L"combobox1", L"combobox2", L"sheetline", L"shade1", L"shade2"})
        addResizeRuleByName(vc_String(name), 0, 0, 100, 0);
    for (const wchar_t* name : {L"insertwithdialog", L"insertonlysymbol"})
        addResizeRuleByName(vc_String(name), 100, 100, 0, 0);
    addResizeRuleByName(vc_String(L"objectgraphics"), 0, 50, 0, 0);
    for (const wchar_t* name : {L"createdefaultobject", L"deletedefaultobject"})
        addResizeRuleByName(vc_String(name), 0, 100, 0, 0);
    for (const wchar_t* name : {L"tableshade", L"objectlistbox"})
        addResizeRuleByName(vc_String(name), 0, 0, 60, 100);
    // The slides: four columns, each following a tenth of the change of
    // width, in three rows, each a third of the change of height.
    for (int k = 1; k <= kSlides; ++k) {
        const int column = (k - 1) % 4;
        const int row = (k - 1) / 4;
        const int right = 60 + 10 * column;
        const int down = 33 * row;
        addResizeRuleByName(vc_String(L"sldView" + std::to_wstring(k)), right, down, 10, 33);
        if (column == 0)
            addResizeRuleByName(vc_String(L"shadesldview" + std::to_wstring(k)), right, down, 10, 33);
    }
    for (const wchar_t* name : {L"shade3", L"innershade3", L"outertreeshade"})
        addResizeRuleByName(vc_String(name), 0, 0, 100, 100);
    if (vc_Environment::isTarnel() || lastSheet.wstr() == L"SHEET2")
        showSheet2();
    else
        showSheet1();
}

// ===== sheets ========================================================================================

void zel_NewObjectManagerInfo::showSheet1()
{
    selectSheet(0);
    // The loading of the layout shows the first sheet before the controls
    // are bound: only a dialog set up records the user's sheet.
    if (m_table == nullptr)
        return;
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_OBJMGR_SHEET"), vc_String(L"SHEET1"));
    // Frames at the layout's size; the rule moves them to the window's.
    m_table->move(m_slideSheetTable);
    if (isResizable()) {
        setResizeRule(m_table, 0, 0, 60, 100);
        updateResizeRule(m_table, true);
    }
    // Beside the slides the table shows the names only.
    m_table->setColumnProperties(zel_TokenString("P_name", ":"));
    m_table->setColumnTitles(zel_UcTokenString(zel_UcString(L"P_name"), L":"));
    m_table->fitColumnWidths(false);
    m_table->setConfigEnabled(false);
    m_labelType = zel_String("");
    m_table->refresh(true, false);
    refreshSlides();
}

void zel_NewObjectManagerInfo::showSheet2()
{
    selectSheet(1);
    if (m_table == nullptr)
        return;
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_OBJMGR_SHEET"), vc_String(L"SHEET2"));
    for (zel_SldView* view : m_slides)
        if (view != nullptr)
            view->hide();
    // The table takes the slides' room as well.
    VFrame wide = m_slideSheetTable;
    wide.width = std::max(wide.width, m_slidesRight - wide.x);
    m_table->move(wide);
    if (isResizable()) {
        setResizeRule(m_table, 0, 0, 100, 100);
        updateResizeRule(m_table, true);
    }
    m_labelType = zel_String("");
    chooseTableLabel();
    m_table->setConfigEnabled(true);
    m_table->refresh(true, false);
    m_table->invalidate();
}

void zel_NewObjectManagerInfo::chooseTableLabel()
{
    if (m_table == nullptr || !isTableSheet() || m_rows.count() == 0)
        return;
    const zel_String type = m_rows.at(0)->type();
    if (std::strcmp(type.asChar(), m_labelType.asChar()) == 0)
        return;
    m_labelType = type;
    m_table->setLabelByName(zel_UcString((L"OBJECTMANAGER" + vc_String(type.asChar()).wstr()).c_str()), false);
}

// ===== default graphic entries =======================================================================

zel_GraphicEntry* zel_NewObjectManagerInfo::chooseGraphicEntry(zel_PropertyObject* object,
                                                               vc_Collection<zel_GraphicEntry>& entries)
{
    zel_GraphicSearchInfo slides(loadedDialog());
    return slides.selectGraphic(&entries, object->type(), nullptr);
}

void zel_NewObjectManagerInfo::showInfoBox(const wchar_t* key, const std::wstring& argument)
{
    std::wstring shown = nomw::text(key);
    const std::size_t at = shown.find(L"%s");
    if (at != std::wstring::npos)
        shown.replace(at, 2, argument);
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->infoBox(nomw::text(L"TITLE_OBJECTMANAGER").c_str(), L"%s", shown);
}

bool zel_NewObjectManagerInfo::editKeys(vc_Collection<zel_GraphicKey>& keys)
{
    zel_GraphicKeyInfo dialog(loadedDialog());
    dialog.run(&keys);
    return dialog.wasCancelled() == 0;
}

void zel_NewObjectManagerInfo::editGraphicKeys()
{
    if (vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection())
        editKeys(*keys);
    refreshSlides();
}

namespace zel_NewObjectManagerInfo_window_cpp {

// The object's entries of the key (new handles the caller releases).
void entriesOfKey(zel_ObjectWithGraphic& object, const zel_GraphicKey& key, vc_Collection<zel_GraphicEntry>& all,
                  vc_Collection<zel_GraphicEntry>& ofKey)
{
    object.getGraphicEntries(&all);
    for (std::uint32_t e = 0; e < all.count(); ++e)
        if (all.at(e)->graphicKey() == key)
            ofKey.append(all.at(e));
}

// The pick becomes the only default entry of its key.
void makeOnlyDefault(vc_Collection<zel_GraphicEntry>& ofKey, const zel_GraphicEntry* picked)
{
    // The pick is one of the handles offered; a handle of its own is known
    // by its file.
    bool offered = false;
    for (std::uint32_t e = 0; e < ofKey.count(); ++e)
        offered = offered || ofKey.at(e) == picked;
    const zel_UcString file = picked->graphicFileName();
    for (std::uint32_t e = 0; e < ofKey.count(); ++e) {
        zel_GraphicEntry* entry = ofKey.at(e);
        const bool wanted = offered ? entry == picked : entry->graphicFileName() == file;
        // Only a change is written: each one links a changed copy.
        if (entry->isDefaultEntry() != wanted)
            entry->setDefaultEntry(wanted);
    }
}

}  // namespace zel_NewObjectManagerInfo_window_cpp

void zel_NewObjectManagerInfo::chooseDefaultGraphic()
{
    auto* object = dynamic_cast<zel_ObjectWithGraphic*>(currentObject());
    vc_Collection<zel_GraphicKey>* current = ow_UtilityContext::instance().entryCollection();
    if (object == nullptr || current == nullptr)
        return;
    vc_Collection<zel_GraphicKey> keys;
    for (std::uint32_t k = 0; k < current->count() && k < 3; ++k)
        if (const zel_GraphicKey* key = current->at(k))
            keys.append(new zel_GraphicKey(*key));
    if (!editKeys(keys)) {
        keys.clearAndDestroy();
        return;
    }
    if (keys.count() == 0) {
        refreshSlides();
        return;
    }
    bool anyEntry = false;
    bool offered = false;
    const zel_GraphicKey* remembered = nullptr;
    for (std::uint32_t k = 0; k < keys.count(); ++k) {
        const zel_GraphicKey& key = *keys.at(k);
        const std::unique_ptr<zel_GraphicEntry> found(object->findGraphicEntry(key, false));
        if (found == nullptr)
            continue;
        anyEntry = true;
        vc_Collection<zel_GraphicEntry> all;
        vc_Collection<zel_GraphicEntry> ofKey;
        nomw::entriesOfKey(*object, key, all, ofKey);
        if (ofKey.count() > 1) {
            offered = true;
            if (zel_GraphicEntry* picked = chooseGraphicEntry(currentObject(), ofKey))
                nomw::makeOnlyDefault(ofKey, picked);
        } else if (ofKey.count() == 1 && !offered && remembered == nullptr) {
            remembered = &key;
        }
        zel_GraphicEntry::deleteAll(all);
    }
    if (!anyEntry)
        showInfoBox(L"INFO_SELDEFGRAENTRY", keys.at(keys.count() - 1)->getRealityName().asWChar());
    else if (!offered && remembered != nullptr)
        showInfoBox(L"INFO_ONLYONEGRAENTRY", remembered->getRealityName().asWChar());
    else
        refreshSlides();
    keys.clearAndDestroy();
}

void zel_NewObjectManagerInfo::chooseDefaultGraphicEntries(const vc_Collection<zel_PropertyObject>& objects)
{
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    if (keys == nullptr)
        return;
    for (std::uint32_t k = 0; k < keys->count(); ++k) {
        const zel_GraphicKey* key = keys->at(k);
        if (key == nullptr)
            continue;
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            auto* object = dynamic_cast<zel_ObjectWithGraphic*>(objects.at(i));
            if (object == nullptr)
                continue;
            const std::unique_ptr<zel_GraphicEntry> found(object->findGraphicEntry(*key, false));
            if (found == nullptr || found->isDefaultEntry())
                continue;
            // An entry chosen by the object's values (a property assignment
            // with a variant definition) needs no default.
            vc_Collection<zel_TokenString> assignments;
            const bool assigned = found->getPropertyAssignments(assignments) > 0;
            vc_Collection<vc_TokenString> withVariants;
            vc_Collection<vc_TokenString> definition;
            found->getVariantDefinition(withVariants);
            found->appendDefinition(definition);
            const bool varied = withVariants.count() > definition.count();
            withVariants.clearAndDestroy();
            definition.clearAndDestroy();
            if (assigned && varied)
                continue;
            vc_Collection<zel_GraphicEntry> all;
            vc_Collection<zel_GraphicEntry> ofKey;
            nomw::entriesOfKey(*object, *key, all, ofKey);
            if (ofKey.count() > 1) {
                showInfoBox(L"INFO_SELDEFGRAENTRY");
                if (zel_GraphicEntry* picked = chooseGraphicEntry(objects.at(i), ofKey))
                    nomw::makeOnlyDefault(ofKey, picked);
            }
            zel_GraphicEntry::deleteAll(all);
        }
    }
}

void zel_NewObjectManagerInfo::bindControls()
{
    auto button = [this](const wchar_t* tag, std::function<void()> action) {
        if (auto* found = kit_cast<VButton>(findControl(vc_String(tag))))
            found->uponClick(std::move(action));
    };
    m_sheetLine = kit_cast<gi_SheetLine>(findControl(vc_String(L"sheetline")));
    if (m_sheetLine != nullptr) {
        m_sheetLine->setHandlers(this, &zel_NewObjectManagerInfo::librarySelected,
                                 &zel_NewObjectManagerInfo::libraryRightClick);
        m_sheetLine->attachControls(kit_cast<VControl>(findControl(vc_String(L"changenextsheets"))),
                                    kit_cast<VControl>(findControl(vc_String(L"changepresheets"))),
                                    kit_cast<VControl>(findControl(vc_String(L"changeallsheets"))),
                                    kit_cast<VControl>(findControl(vc_String(L"cutoffsheetbutton"))));
    }
    button(L"createdeffiles", [this] { writeAllDefaultObjectFiles(); });
    button(L"importdefobjs", [this] { importDefaultObjects(); });
    ow_UserManager* users = ow_UserManager::instance();
    const bool mayCreate = users != nullptr && users->mayCreateAccount() != 0;
    const bool mayDelete = users != nullptr && users->mayDeleteAccount() != 0;
    button(L"renamebib", [this] { renameLibrary(); });
    button(L"newbib", [this] { newLibrary(); });
    button(L"delbib", [this] { deleteLibrary(); });
    if (VWindow* found = findControl(vc_String(L"newbib")); found && !mayCreate)
        found->disable();
    if (VWindow* found = findControl(vc_String(L"renamebib")); found && !mayCreate)
        found->disable();
    if (VWindow* found = findControl(vc_String(L"delbib")); found && !mayDelete)
        found->disable();
    button(L"changeprebibs", [this] { previousTypePage(); });
    button(L"changenextbibs", [this] { nextTypePage(); });
    button(L"insertonlysymbol", [this] { insertOnlySymbol(); });
    button(L"insertwithdialog", [this] { insertWithDialog(); });
    button(L"createdefaultobject", [this] { createDefaultObject(); });
    button(L"deletedefaultobject", [this] { deleteDefaultObjects(); });
    button(L"updatesymbols", [this] { refreshDefaultObjects(); });
    button(L"favorits", [this] { toggleFavourites(); });
    button(L"objectinfo", [this] { editObject(); });
    button(L"objectgraphics", [this] { showObjectGraphics(); });
    button(L"zoomslide", [this] { detailView(); });
    button(L"graphickey", [this] { editGraphicKeys(); });
    button(L"exporttocsv", [this] {
        if (m_table != nullptr)
            m_table->exportCsv();
    });
    for (int t = 0; t < kTradeCount; ++t)
        button(tradeButton(t), [this, t] { tradeChanged(t); });
    const int trades = tradesOfDefaultObjects();
    for (int t = 1; t < kTradeCount; ++t)
        if (VWindow* found = findControl(vc_String(tradeButton(t))); found && (trades & tradeMaskOf(t)) == 0)
            found->disable();
    for (int n = 1; n <= kTypeButtons; ++n) {
        button((L"b" + std::to_wstring(n)).c_str(), [this, n] { typeChanged(m_typePageStart + n - 1); });
        if (VWindow* found = findControl(vc_String(L"b" + std::to_wstring(n))))
            found->hide();
    }

    m_tradeList = kit_cast<zel_DefinitionBox>(findControl(vc_String(L"combobox1")));
    if (m_tradeList != nullptr)
        m_tradeList->uponChoice([this](int row) { tradeChanged(row); });
    fillTradeList();
    m_typeList = kit_cast<zel_DefinitionBox>(findControl(vc_String(L"combobox2")));
    if (m_typeList != nullptr)
        m_typeList->uponChoice([this](int row) { typeChanged(row); });
    m_filterLine = findControl(vc_String(L"ofilter"));
    for (int k = 0; k < kSlides; ++k) {
        auto* view = kit_cast<zel_SldView>(findControl(vc_String(L"sldView" + std::to_wstring(k + 1))));
        m_slides[static_cast<std::size_t>(k)] = view;
        if (view == nullptr)
            continue;
        view->setClickNotify(this, &zel_NewObjectManagerInfo::slideClicked,
                             &zel_NewObjectManagerInfo::slideDoubleClicked);
        view->setRightClickNotify(this, &zel_NewObjectManagerInfo::slideRightClicked);
    }

    m_table = kit_cast<zel_TableView>(findControl(vc_String(L"objectlistbox")));
    for (zel_SldView* view : m_slides)
        if (view != nullptr)
            m_slidesRight = std::max(m_slidesRight, view->frame().x + view->frame().width);
    if (m_table != nullptr) {
        m_slideSheetTable = m_table->frame();
        m_table->setColumnProperties(zel_TokenString("P_name", ":"));
        m_table->setUp();
        // Only a slide inserts by a double click; a row's double click is
        // the table's own.
        m_table->setHandlers(nullptr, nullptr, [this](int row, int column) {
            if (row >= 0)
                m_table->setCurrentCell(row, column, false);
            showEntryMenu();
        });
        // A new current row, by click or key, moves the slides' page; so do
        // rows put in another order or narrowed by the table itself (a sort
        // from the column heads' menu, a filter).
        m_table->setCellHandler([this](int) { refreshSlides(); });
        m_table->setChangeHandler([this]() -> void* {
            refreshSlides();
            return m_table;
        });
        m_table->setObjects(&m_rows, 0, false);
        m_table->setColumnTitles(zel_UcTokenString(zel_UcString(L"P_name"), L":"));
        m_table->setConfigEnabled(false);
        m_table->setCutEnabled(false);
        m_table->setCopyEnabled(false);
        m_table->fitColumnWidths(false);
    }
    fillTypeList(true);
    reloadRows();
}

// ===== keys ==========================================================================================

int zel_NewObjectManagerInfo::keyPressed(int key)
{
    if (key == nomw::kF3 || key == nomw::kInsert || key == nomw::kDelete)
        return 0;
    if (key == nomw::kF5) {
        refreshDefaultObjects();
        return 1;
    }
    if (m_table != nullptr && !m_forwardingKey) {
        m_forwardingKey = true;
        const int answer = m_table->keyPress(key);
        m_forwardingKey = false;
        return answer;
    }
    return zel_InfoObject::keyPress(key);
}

int zel_NewObjectManagerInfo::enterPressed()
{
    if (m_tradeList != nullptr && m_tradeList->hasFocus())
        tradeChanged(m_tradeList->selectedRow());
    else if (m_typeList != nullptr && m_typeList->hasFocus())
        typeChanged(m_typeList->selectedRow());
    else if (m_filterLine != nullptr)
        applyFilter(zel_UcString(m_filterLine->text().c_str()));
    else
        reloadRows();
    return 1;
}

// ===== slides ========================================================================================

int zel_NewObjectManagerInfo::slidePageStart(int currentPosition)
{
    return currentPosition > kSlides - 1 ? currentPosition - (kSlides - 1) : 0;
}

void zel_NewObjectManagerInfo::refreshSlides()
{
    if (m_table == nullptr || currentSheet() == 1)
        return;
    int* visible = nullptr;
    const int count = m_table->visibleRows(visible);
    const std::unique_ptr<int[]> owned(visible);
    zel_PropertyObject* current = m_table->currentObject();
    int position = 0;
    for (int i = 0; i < count; ++i)
        if (visible[i] >= 0 && visible[i] < static_cast<int>(m_rows.count()) && m_rows.at(visible[i]) == current)
            position = i;
    const int start = slidePageStart(position);
    const std::wstring none = vc_Environment::rootPath().wstr() + L"\\Slides\\norep.sld";
    for (int k = 0; k < kSlides; ++k) {
        zel_SldView* view = m_slides[static_cast<std::size_t>(k)];
        if (view == nullptr)
            continue;
        const int at = start + k;
        if (at >= count || visible[at] < 0 || visible[at] >= static_cast<int>(m_rows.count())) {
            view->hide();
            continue;
        }
        zel_PropertyObject* object = m_rows.at(visible[at]);
        view->showSlide(nomw::slideOf(object, none), 0);
        view->show();
        if (m_table->isSelected(object) || object == current)
            view->select(1);
        else
            view->deselect(1);
    }
}

void zel_NewObjectManagerInfo::selectSlideObject(int k)
{
    if (m_table == nullptr || k < 0 || k >= kSlides)
        return;
    int* visible = nullptr;
    const int count = m_table->visibleRows(visible);
    const std::unique_ptr<int[]> owned(visible);
    zel_PropertyObject* current = m_table->currentObject();
    int position = 0;
    for (int i = 0; i < count; ++i)
        if (visible[i] >= 0 && visible[i] < static_cast<int>(m_rows.count()) && m_rows.at(visible[i]) == current)
            position = i;
    const int at = slidePageStart(position) + k;
    if (at >= count || visible[at] < 0 || visible[at] >= static_cast<int>(m_rows.count()))
        return;
    // The table reads Ctrl itself: held, with several rows allowed, the
    // row joins the selection; else it is the current and only one.
    m_table->selectObject(m_rows.at(visible[at]), false, true);
    refreshSlides();
}

int zel_NewObjectManagerInfo::slideIndexOf(const zel_SldView* view) const
{
    for (int k = 0; k < kSlides; ++k)
        if (view != nullptr && m_slides[static_cast<std::size_t>(k)] == view)
            return k;
    return -1;
}

void zel_NewObjectManagerInfo::slideClicked(zel_SldView* view)
{
    selectSlideObject(slideIndexOf(view));
}

void zel_NewObjectManagerInfo::slideDoubleClicked(zel_SldView*)
{
    insertOnlySymbol();
}

void zel_NewObjectManagerInfo::slideRightClicked(zel_SldView* view)
{
    selectSlideObject(slideIndexOf(view));
    showEntryMenu();
}

// ===== menus =========================================================================================

void zel_NewObjectManagerInfo::buildLibraryMenu()
{
    m_libraryMenu = std::make_unique<VPopupMenu>();
    m_libraryMenu->addItem(nomw::text(L"MENU_ADDBIB"), [this](VMenuItem&) { newLibrary(); });
    m_libraryMenu->addItem(nomw::text(L"MENU_EDITBIB"), [this](VMenuItem&) { renameLibrary(); });
    m_libraryMenu->addItem(nomw::text(L"MENU_REMOVEBIB"), [this](VMenuItem&) { deleteLibrary(); });
    m_libraryMenu->addItem(nomw::text(L"MENU_DELBIBTOP10"), [this](VMenuItem&) { clearTopTen(); });
    m_libraryMenu->addSeparator();
    m_libraryMenu->addItem(nomw::text(L"MENU_EXPORTDEFBIB"), [this](VMenuItem&) { exportLibrary(); });
}

VPopupMenu* zel_NewObjectManagerInfo::libraryMenu()
{
    if (m_libraryMenu == nullptr)
        buildLibraryMenu();
    const bool topTen = isTopTen();
    m_libraryMenu->itemAt(0)->enable(mayCreateDefaults());
    m_libraryMenu->itemAt(1)->enable(!topTen && mayCreateDefaults());
    m_libraryMenu->itemAt(2)->enable(!topTen && mayDeleteDefaults());
    m_libraryMenu->itemAt(3)->enable(topTen && mayDeleteDefaults());
    return m_libraryMenu.get();
}

void zel_NewObjectManagerInfo::showLibraryMenu()
{
    if (VPopupMenu* menu = libraryMenu())
        zel_GraphicRows::track(*menu, loadedDialog());
}

VPopupMenu* zel_NewObjectManagerInfo::entryMenu()
{
    m_entryMenu.reset();
    zel_PropertyObject* object = currentObject();
    if (object == nullptr)
        return nullptr;
    m_entryMenu = std::make_unique<VPopupMenu>();
    VPopupMenu& menu = *m_entryMenu;
    const std::wstring typeName = zel_LangInterface::langStr(vc_String(object->type().asChar())).wstr();
    std::wstring edit = nomw::text(L"TEXT_EDIT");
    const std::size_t at = edit.find(L"%s");
    if (at != std::wstring::npos)
        edit.replace(at, 2, typeName);
    menu.addItem(edit.substr(0, 500), [this](VMenuItem&) { editObject(); });
    menu.addItem(nomw::text(L"MENU_OBJECTGRAPHICS"), [this](VMenuItem&) { showObjectGraphics(); });
    menu.addItem(nomw::text(L"MENU_DEFAULTGRAPHIC"), [this](VMenuItem&) { chooseDefaultGraphic(); });
    menu.addSeparator();
    menu.addItem(nomw::text(L"MENU_DETAILVIEW"), [this](VMenuItem&) { detailView(); });
    // Other libraries of the type, besides the top ten and the current one.
    if (!isTopTen()) {
        std::vector<zel_UcString> others;
        for (std::size_t i = 1; i < m_libraryNames.size(); ++i)
            if (std::wstring(m_libraryNames[i].asWChar()) != std::wstring(m_currentLibrary.asWChar()))
                others.push_back(m_libraryNames[i]);
        if (!others.empty()) {
            menu.addSeparator();
            VPopupMenu* move = menu.addSubmenu(nomw::text(L"MENU_MOVELIB"), nomw::text(L"MENU_MOVELIB_HELP"));
            for (const zel_UcString& library : others)
                move->addItem(library.asWChar(), [this, library](VMenuItem&) { moveToLibrary(library); });
        }
    }
    menu.addSeparator();
    menu.addItem(nomw::text(L"MENU_EXPORTDEFOBJ"), [this](VMenuItem&) { exportObject(); })->enable(mayCreateDefaults());
    menu.addSeparator();
    menu.addItem(nomw::text(L"MENU_ADDFAVOR"), [this](VMenuItem&) { addFavourite(); });
    menu.addItem(nomw::text(L"MENU_REMFAVOR"), [this](VMenuItem&) { removeFavourite(); });
    return m_entryMenu.get();
}

void zel_NewObjectManagerInfo::showEntryMenu()
{
    if (VPopupMenu* menu = entryMenu())
        zel_GraphicRows::track(*menu, loadedDialog());
}

void zel_NewObjectManagerInfo::showObjectGraphics()
{
    zel_PropertyObject* object = currentObject();
    if (object == nullptr)
        return;
    zel_GraphicManagementInfo graphics(loadedDialog());
    graphics.open(object, vc_String(object->type().asChar()));
    refreshSlides();
}

void zel_NewObjectManagerInfo::detailView()
{
    for (zel_SldView* view : m_slides)
        if (view != nullptr && view->isSelected() != 0) {
            view->openZoom();
            return;
        }
}

void zel_NewObjectManagerInfo::editObject()
{
    zel_PropertyObject* object = currentObject();
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (object != nullptr && view != nullptr)
        view->editObject(object, 0, 0);
}

// ===== default-object files ==========================================================================

std::wstring zel_NewObjectManagerInfo::confinedToLibrary(const std::wstring& path)
{
    const std::wstring root = nomw::libraryRoot();
    if (root.empty() || path.empty())
        return std::wstring();
    return win::ConfinePath(root, path);
}

std::wstring zel_NewObjectManagerInfo::defaultFilePath(zel_PropertyObject* object)
{
    return object != nullptr ? std::wstring(owu_DefaultObjectUtil::defaultDefFilePath(object).asWChar())
                             : std::wstring();
}

void zel_NewObjectManagerInfo::writeDefaultObjectFile(zel_PropertyObject* object, const vc_String& path)
{
    if (object == nullptr || path.isEmpty())
        return;
    // Default-object files go into the library folder only.
    const std::wstring target = confinedToLibrary(path.wstr());
    if (target.empty()) {
        nomw::reportKey(L"INFO_WRONGIMPORTBIBPATH");
        return;
    }
    zel_DefaultObjectWriteCmd writer(false);
    const zel_UcString file(target.c_str());
    if (writer.writeDefFile(object, &file, false))
        writer.writeDefinitionFile();
}

void zel_NewObjectManagerInfo::exportObject()
{
    zel_PropertyObject* object = currentObject();
    if (object == nullptr)
        return;
    std::wstring proposal = defaultFilePath(object);
    if (!proposal.empty()) {
        std::error_code ignored;
        const std::wstring inside = confinedToLibrary(proposal);
        if (!inside.empty())
            std::filesystem::create_directories(std::filesystem::path(win::ToOsPath(inside)).parent_path(), ignored);
    }
    const std::wstring chosen = chooseSaveFile(L"ASK_EXPDEFFILE", proposal);
    if (chosen.empty())
        return;
    const giu_BusyPhase busy;
    writeDefaultObjectFile(object, vc_String(chosen));
}

void zel_NewObjectManagerInfo::exportLibrary()
{
    vc_Collection<zel_WorldObject> objects;
    libraryObjects(objects);
    if (objects.count() == 0)
        return;
    const std::wstring first = defaultFilePath(objects.at(0));
    const std::wstring start =
        first.empty() ? nomw::libraryRoot() : std::filesystem::path(first).parent_path().wstring();
    // What the session changed reaches the views and the database before
    // the folder choice holds the user.
    zel_UpdateManagerInfo::instance()->flushPending();
    const std::wstring folder = confinedToLibrary(chooseFolder(L"TITLE_EXPDEFBIB", start));
    if (folder.empty())
        return;
    const giu_BusyPhase busy;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_WorldObject* object = objects.at(i);
        const std::wstring name = std::filesystem::path(defaultFilePath(object)).filename().wstring();
        if (name.empty())
            continue;
        // Never over a file that is there: a free name of the naming rule in
        // the chosen folder instead; none free, the object is not written.
        const std::wstring target =
            owu_DefaultObjectUtil::uniqueDefFileName(object, zel_UcString((folder + L"/" + name).c_str())).asWChar();
        if (!target.empty())
            writeDefaultObjectFile(object, vc_String(target));
    }
}

void zel_NewObjectManagerInfo::writeAllDefaultObjectFiles()
{
    if (!askYesNo(false, L"TITLE_WRITEDEF", L"YESNO_WRITEONLYDEF", std::wstring()) || manager() == nullptr)
        return;
    zel_DefaultObjectWriteCmd writer(false);
    writer.step();
}

void zel_NewObjectManagerInfo::importDefaultObjects()
{
    ow_UserManager* users = ow_UserManager::instance();
    // Reading files makes new default objects: the create right is needed.
    if (users == nullptr || users->mayCreateAccount() == 0) {
        showInformation(L"SYSWARNING_NO_CREATE_RIGHT");
        return;
    }
    zel_UpdateManagerInfo::instance()->flushPending();
    const std::wstring chosen = chooseFolder(L"TITLE_IMPDEFOBJS", nomw::libraryRoot());
    if (chosen.empty())
        return;
    // The folder must lie inside the library folder, as a path, not as text.
    const std::wstring folder = confinedToLibrary(chosen);
    if (folder.empty()) {
        nomw::reportKey(L"INFO_WRONGIMPORTBIBPATH");
        return;
    }
    {
        // Default objects belong to the definition database: they are read
        // there, whatever database the session works in now.
        const zel_DefaultObjectReadCmd::DefaultDatabaseScope definitions(
            getDatabaseMgr()->getDatabase()->definitionDbName());
        zel_DefaultDirectoryReadCmd reader;
        reader.readDirectory(zel_UcString(folder.c_str()), zel_String());
    }
    refreshDefaultObjects();
    reloadLibraries();
}

void zel_NewObjectManagerInfo::deleteConstructionSetFiles(zel_WorldObject* object)
{
    // A construction set's drawing and its slide belong to the default
    // object alone; they lie below the library folder by the entry's symbol
    // file name.
    constexpr int kConstructionSetGraphic = 4;
    vc_Collection<zel_GraphicEntry> entries;
    object->getGraphicEntries(&entries);
    for (std::uint32_t i = 0; i < entries.count(); ++i) {
        zel_GraphicEntry* entry = entries.at(i);
        if (entry == nullptr || entry->graphicType() != kConstructionSetGraphic)
            continue;
        std::wstring symbol = entry->graphicFileName().asWChar();
        symbol.erase(0, symbol.find_first_not_of(L"\\/"));
        const std::wstring file = symbol.empty() ? std::wstring() : confinedToLibrary(symbol);
        if (file.empty())
            continue;
        const std::filesystem::path drawing(win::ToOsPath(file));
        std::error_code ignored;
        std::filesystem::remove(drawing, ignored);
        std::filesystem::remove(std::filesystem::path(drawing).replace_extension(".sld"), ignored);
    }
    zel_GraphicEntry::deleteAll(entries);
}

void zel_NewObjectManagerInfo::deleteDefaultObjects()
{
    vc_Collection<zel_PropertyObject> selected;
    if (m_table != nullptr)
        m_table->selectedObjects(selected);
    else if (zel_PropertyObject* object = currentObject())
        selected.append(object);
    zel_ObjectManager* objects = manager();
    if (selected.count() == 0 || objects == nullptr || !mayDeleteDefaultsOrSay())
        return;
    const bool confirmed =
        selected.count() == 1
            ? askYesNo(true, L"TITLE_DELDEFOBJ", L"ASK_DELDEFOBJ", std::wstring(selected.at(0)->name().asWChar()))
            : askYesNo(true, L"TITLE_DELDEFOBJ", L"ASK_MULTIOBJ_DELETE", std::wstring());
    if (!confirmed)
        return;
    const bool withFiles = askYesNo(true, L"TITLE_DELDEFOBJ", L"ASK_DELDEFFILE", std::wstring());
    for (std::uint32_t i = 0; i < selected.count(); ++i) {
        auto* object = dynamic_cast<zel_WorldObject*>(selected.at(i));
        if (object == nullptr)
            continue;
        if (withFiles) {
            // Only a file inside the library folder is deleted, whatever
            // the stored file name says.
            const std::wstring path =
                confinedToLibrary(std::wstring(owu_DefaultObjectUtil::existingDefFilePath(object).asWChar()));
            if (!path.empty() && !object->getPropertyValue(L"P_defaultFileName").isEmpty()) {
                std::error_code ignored;
                std::filesystem::remove(std::filesystem::path(win::ToOsPath(path)), ignored);
                deleteConstructionSetFiles(object);
            }
        }
        const bool registered = objects->removeDefaultObject(object) != nullptr;
        if (registered && object->prepareChange()) {
            // Out of the rows first: the table must not show a deleted object.
            m_rows.remove(object);
            if (m_table != nullptr)
                m_table->setObjects(&m_rows, 0, false);
            delete object;
        }
        updateLibraries();
        reloadRows();
    }
}

void zel_NewObjectManagerInfo::refreshDefaultObjects()
{
    zel_ObjectManager* objects = manager();
    if (objects == nullptr)
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    auto wait = std::make_unique<zel_WaitDialog>(loadedDialog());
    wait->open();
    wait->restorePlacement(true);
    wait->setProgress(1, vc_String(nomw::text(L"WAIT_REFRESHDEFAULTOBJECTS").c_str()));
    try {
        objects->refreshDefaultObjects();
    } catch (const PError&) {
        nomw::reportKey(L"ERROR_IN_CATCH", L"  ( INOBJMGR / 5613 )");
    } catch (...) {
        nomw::reportKey(L"ERROR_IN_CATCH", L"  ( INOBJMGR / 5617 )");
    }
    wait->setProgress(100, vc_String(nomw::text(L"TEXT_READY").c_str()));
    wait.reset();
    m_currentLibrary = zel_UcString();
    gui.endBusy();
}

std::wstring zel_NewObjectManagerInfo::chooseFolder(const wchar_t* titleKey, const std::wstring& start)
{
    giu_FolderDialog folders(loadedDialog());
    vc_String chosen;
    if (folders.run(vc_String(nomw::text(titleKey)), vc_String(start), chosen) == 0)
        return std::wstring();
    return chosen.wstr();
}

std::wstring zel_NewObjectManagerInfo::chooseSaveFile(const wchar_t* titleKey, const std::wstring& proposal)
{
    // A name typed without extension gets ".def" from the filter.
    const zel_UcString chosen =
        giu_FileDialogUtil().selectFile(zel_UcString(nomw::text(titleKey).c_str()), zel_UcString(L"*.def|*.def||"),
                                        zel_UcString(proposal.c_str()), giu_FileDialogUtil::kSave);
    return chosen.asWChar();
}

std::pair<int, int> zel_NewObjectManagerInfo::minimumSize() const
{
    return recordedMinimum(m_minimumWidth, m_minimumHeight);
}

int zel_NewObjectManagerInfo::sizeChanged(int width, int height)
{
    const auto [w, h] = minimumSize();
    return zel_InfoObject::sizeChanged(std::max(width, w), std::max(height, h));
}
