// zel_NewObjectManagerInfo: the state of the dialog and its three lists
// (trades and types, libraries, rows), the library and favourite
// operations, and the results handed to the information system manager.

#include "zel_NewObjectManagerInfo.h"

#include "BitmapDllList.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_Trades.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_SheetTabLine.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <numeric>
#include <string>
#include <unordered_set>

V_CLASS_DEFINE(zel_NewObjectManagerInfo, zel_InfoObject)

namespace zel_NewObjectManagerInfo_cpp {

// Index 8 is mask 256 and index 9 mask 128: the order of the trade list.
using Trade = giu_Trade;
constexpr const giu_Trade (&kTrades)[zel_NewObjectManagerInfo::kTradeCount] = giu_trades;

constexpr const char* kConstructionSets = "ZEL-CSET";
constexpr const wchar_t* kTopTen = L"TEXT_TOPTEN";

std::wstring ws(const zel_UcString& text)
{
    return std::wstring(text.asWChar());
}

zel_UcString languageText(const wchar_t* key)
{
    return zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

bool onlyBlanks(const std::wstring& text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c) != 0; });
}

void enable(VWindow* window, bool on)
{
    if (window == nullptr)
        return;
    if (on)
        window->enable();
    else
        window->disable();
}

void press(VWindow* window, bool on)
{
    if (auto* button = kit_cast<VButton>(window))
        button->setPressedState(on);
}

}  // namespace zel_NewObjectManagerInfo_cpp

namespace nom = zel_NewObjectManagerInfo_cpp;

zel_NewObjectManagerInfo::zel_NewObjectManagerInfo() : zel_InfoObject(nullptr) {}

zel_NewObjectManagerInfo::zel_NewObjectManagerInfo(VWindow* owner) : zel_InfoObject(owner) {}

zel_NewObjectManagerInfo::~zel_NewObjectManagerInfo() noexcept
{
    clearResults();
    releaseTypeBitmaps();
}

zel_ObjectManager* zel_NewObjectManagerInfo::manager() const
{
    return ow_GlobalContext::instance().objectManager();
}

zel_String zel_NewObjectManagerInfo::currentType() const
{
    if (m_currentTypeIndex < 0 || m_currentTypeIndex >= static_cast<int>(m_typeCodes.size()))
        return zel_String();
    return m_typeCodes[static_cast<std::size_t>(m_currentTypeIndex)];
}

bool zel_NewObjectManagerInfo::mayCreateDefaults() const
{
    return mayCreateDefaultsOf(currentType());
}

bool zel_NewObjectManagerInfo::mayCreateDefaultsOf(const zel_String& type)
{
    ow_UserManager* users = ow_UserManager::instance();
    if (users == nullptr)
        return false;
    return std::strcmp(type.asChar(), nom::kConstructionSets) == 0 ? users->mayCreateConfigSets() != 0
                                                                   : users->mayCreateAccount() != 0;
}

bool zel_NewObjectManagerInfo::mayDeleteDefaults() const
{
    ow_UserManager* users = ow_UserManager::instance();
    if (users == nullptr)
        return false;
    return std::strcmp(currentType().asChar(), nom::kConstructionSets) == 0 ? users->mayDeleteConfigSets() != 0
                                                                            : users->mayDeleteAccount() != 0;
}

bool zel_NewObjectManagerInfo::mayCreateDefaultsOrSay()
{
    if (mayCreateDefaults())
        return true;
    showInformation(L"SYSWARNING_NO_CREATE_RIGHT");
    return false;
}

bool zel_NewObjectManagerInfo::mayDeleteDefaultsOrSay()
{
    if (mayDeleteDefaults())
        return true;
    showInformation(L"INFO_NORIGHT_DELETEDEFAULTS");
    return false;
}

bool zel_NewObjectManagerInfo::isTopTen() const
{
    return nom::ws(m_currentLibrary) == nom::kTopTen;
}

int zel_NewObjectManagerInfo::tradesOfDefaultObjects() const
{
    zel_ObjectManager* objects = manager();
    return objects != nullptr ? objects->allTrades() : 0;
}

const wchar_t* zel_NewObjectManagerInfo::tradeButton(int index)
{
    return index >= 0 && index < kTradeCount ? nom::kTrades[index].button : L"";
}

int zel_NewObjectManagerInfo::tradeMaskOf(int index)
{
    return index >= 0 && index < kTradeCount ? nom::kTrades[index].mask : kAllTrades;
}

// ===== the protocol ==================================================================================

void zel_NewObjectManagerInfo::open(const zel_String& typeCode)
{
    clearResults();
    m_table = nullptr;
    m_slides.fill(nullptr);
    setUp();
    preselectType(typeCode);
    nom::enable(findControl(vc_String(L"favorits")), true);
    if (loadedDialog() != nullptr)
        showModal();
    releaseTypeBitmaps();
    if (wasCancelled() != 0)
        clearResults();
}

void zel_NewObjectManagerInfo::run()
{
    if (m_typeBitmaps.empty())
        fillTypeList(true);
    nom::enable(findControl(vc_String(L"favorits")), true);
    reloadRows();
    clearResults();
    if (loadedDialog() != nullptr)
        showModal();
    releaseTypeBitmaps();
}

void zel_NewObjectManagerInfo::takeResults(vc_Collection<zel_PropertyObject>& objects)
{
    if (wasCancelled() != 0)
        return;
    ow_UserManager* users = ow_UserManager::instance();
    bool refused = false;
    for (std::uint32_t i = 0; i < m_results.count(); ++i) {
        zel_PropertyObject* result = m_results.at(i);
        if (result == nullptr || (result->is_persistent() && !theDatabase().isValidObject(result, false)))
            continue;
        if (users != nullptr && users->mayCreate(result->type()) == 0) {
            refused = true;
            continue;
        }
        objects.append(result);
    }
    // The user is told why an object did not come along.
    if (refused)
        showInformation(L"SYSWARNING_NO_CREATE_RIGHT");
    chooseDefaultGraphicEntries(objects);
}

void zel_NewObjectManagerInfo::clearResults()
{
    // The copies go with the structure sub-objects they were copied with;
    // they were the dialog's scratch objects, never the user's, so the waste
    // basket offers none of them back.
    if (m_resultsAreCopies && m_results.count() > 0)
        zel_ObjectCopier().setBlockRecover(true).deleteCopies(m_results, false, false);
    m_resultsAreCopies = false;
    m_results.clear();
}

// ===== trades and types ==============================================================================

void zel_NewObjectManagerInfo::fillTradeList()
{
    if (m_tradeList != nullptr) {
        std::vector<std::wstring> texts;
        for (const nom::Trade& trade : nom::kTrades)
            texts.push_back(nom::ws(nom::languageText(trade.key)));
        m_tradeList->setRows(std::move(texts));
        m_tradeList->selectRow(0);
    }
    m_tradeIndex = 0;
    m_tradeMask = kAllTrades;
}

void zel_NewObjectManagerInfo::tradeChanged(int index)
{
    m_typePageStart = 0;
    if (index < 0 || index >= kTradeCount)
        return;
    m_tradeIndex = index;
    if (m_tradeList != nullptr)
        m_tradeList->selectRow(index);
    const int mask = tradeMaskOf(index);
    if (mask == m_tradeMask)
        return;
    m_tradeMask = mask;
    fillTypeList(true);
    reloadRows();
}

void zel_NewObjectManagerInfo::fillTypeList(bool rebuild)
{
    if (rebuild) {
        m_typeCodes.clear();
        m_typeNames.clear();
        if (zel_ObjectManager* objects = manager()) {
            vc_Collection<zel_String> found;
            objects->defaultObjectTypes(m_tradeMask, found, m_favouritesOnly);
            std::vector<zel_String> codes;
            for (std::uint32_t i = 0; i < found.count(); ++i)
                codes.push_back(*found.at(i));
            found.clearAndDestroy();
            // One entry per type: the object manager names a type once per
            // default object, which would list a type as often as it has
            // default objects and fill the pages of type buttons with repeats.
            std::unordered_set<std::string> seen;
            codes.erase(std::remove_if(codes.begin(), codes.end(),
                                       [objects, &seen](const zel_String& code) {
                                           return objects->isHiddenType(code.asChar()) ||
                                                  !seen.insert(code.asChar()).second;
                                       }),
                        codes.end());
            // Each code goes before the first listed entry whose name is not
            // smaller: among equal names the later code comes first. A stable
            // sort of the reversed list keeps that order in n log n.
            std::reverse(codes.begin(), codes.end());
            std::vector<zel_UcString> names;
            names.reserve(codes.size());
            for (const zel_String& code : codes)
                names.push_back(zel_UcString(zel_LangInterface::langStr(vc_String(code.asChar())).asWChar()));
            std::vector<std::size_t> order(codes.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::stable_sort(order.begin(), order.end(),
                             [&names](std::size_t a, std::size_t b) { return names[a] < names[b]; });
            for (std::size_t at : order) {
                m_typeCodes.push_back(codes[at]);
                m_typeNames.push_back(names[at]);
            }
        }
    }
    for (int n = 1; n <= kTypeButtons; ++n)
        setTypeButton(n, zel_String());
    for (int i = m_typePageStart, n = 1; i < static_cast<int>(m_typeCodes.size()) && n <= kTypesPerPage; ++i, ++n)
        setTypeButton(n, m_typeCodes[static_cast<std::size_t>(i)]);
    if (m_currentTypeIndex >= static_cast<int>(m_typeCodes.size()))
        m_currentTypeIndex = m_typeCodes.empty() ? 0 : static_cast<int>(m_typeCodes.size()) - 1;
    pushTypeList();
    updateTypeButtons(true);
    updateLibraries();
}

void zel_NewObjectManagerInfo::pushTypeList()
{
    if (m_typeList == nullptr)
        return;
    std::vector<std::wstring> texts;
    for (const zel_UcString& name : m_typeNames)
        texts.push_back(nom::ws(name));
    m_typeList->setRows(std::move(texts));
    m_typeList->selectRow(m_currentTypeIndex);
    setListHeight(m_typeList);
}

void zel_NewObjectManagerInfo::typeChanged(int index)
{
    if (index >= 0 && index < static_cast<int>(m_typeCodes.size())) {
        m_currentTypeIndex = index;
        const int start = index - index % kTypesPerPage;
        const bool relabel = start != m_typePageStart;
        m_typePageStart = start;
        if (m_typeList != nullptr)
            m_typeList->selectRow(index);
        updateTypeButtons(relabel);
    } else {
        m_currentTypeIndex = -1;
        if (m_typeList != nullptr)
            m_typeList->selectRow(-1);
        updateTypeButtons(false);
    }
    updateLibraries();
    reloadRows();
}

void zel_NewObjectManagerInfo::previousTypePage()
{
    if (m_typePageStart - kTypesPerPage < 0)
        return;
    m_typePageStart -= kTypesPerPage;
    fillTypeList(false);
    updateLibraries();
    reloadRows();
}

void zel_NewObjectManagerInfo::nextTypePage()
{
    if (static_cast<int>(m_typeCodes.size()) < m_typePageStart + kTypesPerPage)
        return;
    m_typePageStart += kTypesPerPage;
    fillTypeList(false);
    updateLibraries();
    reloadRows();
}

void zel_NewObjectManagerInfo::updateTypeButtons(bool relabel)
{
    const int count = static_cast<int>(m_typeCodes.size());
    nom::enable(findControl(vc_String(L"changeprebibs")), m_typePageStart > 0);
    nom::enable(findControl(vc_String(L"changenextbibs")), m_typePageStart + kTypesPerPage < count);
    if (relabel) {
        int n = 1;
        for (int i = m_typePageStart; i < count && n <= kTypesPerPage; ++i, ++n)
            setTypeButton(n, m_typeCodes[static_cast<std::size_t>(i)]);
        for (; n <= kTypesPerPage; ++n)
            setTypeButton(n, zel_String());
    }
    const bool selected = m_currentTypeIndex >= 0 && m_currentTypeIndex < count;
    const int pressed = selected ? m_currentTypeIndex % kTypesPerPage + 1 : 0;
    for (int n = 1; n <= kTypeButtons; ++n)
        nom::press(findControl(vc_String(L"b" + std::to_wstring(n))), n == pressed);
    for (int t = 0; t < kTradeCount; ++t)
        nom::press(findControl(vc_String(nom::kTrades[t].button)), t == m_tradeIndex);
}

void zel_NewObjectManagerInfo::setTypeButton(int number, const zel_String& typeCode)
{
    VWindow* button = findControl(vc_String(L"b" + std::to_wstring(number)));
    if (button == nullptr)
        return;
    if (typeCode.length() == 0) {
        button->hide();
        return;
    }
    // The type's picture ("OM_" and the type code, from the extension
    // picture folders), loaded once per run; the presenter puts the button
    // face where the picture has its key grey. A type without a picture
    // keeps a button with its text: the installation ships no type pictures,
    // and hidden buttons would leave the user only the type list.
    const VBitMap* picture = nullptr;
    for (std::size_t i = 0; i < m_bitmapCodes.size() && picture == nullptr; ++i)
        if (std::strcmp(m_bitmapCodes[i].asChar(), typeCode.asChar()) == 0)
            picture = m_typeBitmaps[i].get();
    if (picture == nullptr) {
        const vc_String code(typeCode.asChar());
        if (std::unique_ptr<BitmapDllList::Bitmap> found =
                BitmapDllList::instance().loadBitmap(vc_String(L"OM"), code)) {
            m_typeBitmaps.push_back(std::make_unique<VBitMap>(L"OM_" + code.wstr(), found->path));
            m_bitmapCodes.push_back(typeCode);
            picture = m_typeBitmaps.back().get();
        }
    }
    button->clearBitmaps();
    if (picture != nullptr)
        button->drawBitmap(*picture, 3, 3);
    button->setText(zel_LangInterface::langStr(vc_String(typeCode.asChar())).wstr());
    button->repaintNow();
    button->show();
}

void zel_NewObjectManagerInfo::releaseTypeBitmaps()
{
    m_typeBitmaps.clear();
    m_bitmapCodes.clear();
}

void zel_NewObjectManagerInfo::preselectType(const zel_String& typeCode)
{
    if (typeCode.length() == 0)
        return;
    if (m_tradeList != nullptr)
        m_tradeList->selectRow(0);
    m_tradeIndex = 0;
    m_tradeMask = kAllTrades;
    fillTypeList(true);
    auto find = [this, &typeCode] {
        for (std::size_t i = 0; i < m_typeCodes.size(); ++i)
            if (std::strcmp(m_typeCodes[i].asChar(), typeCode.asChar()) == 0)
                return static_cast<int>(i);
        return -1;
    };
    int found = find();
    if (found < 0 && m_favouritesOnly) {
        m_favouritesOnly = false;
        nom::press(findControl(vc_String(L"favorits")), false);
        fillTypeList(true);
        found = find();
    }
    m_currentTypeIndex = found;
    if (m_typeList != nullptr)
        m_typeList->selectRow(found);
    if (found >= 0)
        m_typePageStart = found - found % kTypesPerPage;
    updateTypeButtons(true);
    updateLibraries();
    reloadRows();
}

// ===== favourites ====================================================================================

void zel_NewObjectManagerInfo::toggleFavourites()
{
    m_favouritesOnly = !m_favouritesOnly;
    nom::press(findControl(vc_String(L"favorits")), m_favouritesOnly);
    fillTypeList(true);
    reloadRows();
}

void zel_NewObjectManagerInfo::addFavourite()
{
    zel_PropertyObject* object = currentObject();
    if (object == nullptr)
        return;
    const vc_String code(object->type().asChar());
    if (vc_Environment::isFavoritType(code))
        return;
    vc_TokenString types = vc_Environment::getFavoritTypes();
    types.addWord(code);
    vc_Environment::setFavoritTypes(types);
}

void zel_NewObjectManagerInfo::removeFavourite()
{
    zel_PropertyObject* object = currentObject();
    if (object == nullptr)
        return;
    const vc_String code(object->type().asChar());
    if (!vc_Environment::isFavoritType(code))
        return;
    const vc_TokenString types = vc_Environment::getFavoritTypes();
    vc_TokenString kept;
    for (int i = 0; i < types.wordNumber(); ++i)
        if (types.word(i).wstr() != code.wstr())
            kept.addWord(types.word(i));
    vc_Environment::setFavoritTypes(kept);
    if (manager() != nullptr) {
        fillTypeList(true);
        reloadRows();
    }
}

// ===== libraries =====================================================================================

void zel_NewObjectManagerInfo::updateLibraries()
{
    if (manager() != nullptr)
        reloadLibraries();
    updateCreateDeleteButtons();
}

void zel_NewObjectManagerInfo::reloadLibraries()
{
    zel_ObjectManager* objects = manager();
    const zel_String type = currentType();
    if (objects == nullptr || type.length() == 0)
        return;
    vc_Collection<vc_String> names;
    objects->librariesOfType(type.asChar(), names);
    m_libraryNames.clear();
    for (std::uint32_t i = 0; i < names.count(); ++i)
        m_libraryNames.push_back(zel_UcString(names.at(i)->asWChar()));
    for (std::uint32_t i = 0; i < names.count(); ++i)
        delete names.at(i);

    if (std::strcmp(type.asChar(), nom::kConstructionSets) == 0) {
        ow_UserManager* users = ow_UserManager::instance();
        if (users == nullptr || users->isAdministrator() == 0) {
            // "USER:<name>" libraries belong to that user (and administrators).
            const std::wstring me = vc_upper(vc_Environment::userName().wstr());
            m_libraryNames.erase(std::remove_if(m_libraryNames.begin() + 1, m_libraryNames.end(),
                                                [&me](const zel_UcString& name) {
                                                    const vc_TokenString words(vc_String(nom::ws(name)),
                                                                               vc_String(L":"));
                                                    return words.wordNumber() > 1 && words.word(0).wstr() == L"USER" &&
                                                           vc_upper(words.word(1).wstr()) != me;
                                                }),
                                 m_libraryNames.end());
        }
    }
    if (m_libraryNames.size() > 1)
        std::sort(m_libraryNames.begin() + 1, m_libraryNames.end(),
                  [](const zel_UcString& a, const zel_UcString& b) { return nom::ws(a) < nom::ws(b); });
    pushSheets();
    if (!m_libraryNames.empty())
        m_currentLibrary = m_libraryNames.front();

    if (m_libraryNames.size() == 1) {
        // A type with no library of its own gets "Standard", holding a copy
        // of its default object, in the definition database.
        zel_WorldObject* source = objects->defaultObjectOfType(type.asChar());
        if (zel_WorldObject* copy =
                source != nullptr ? objects->createDefaultObjectInLibrary(vc_String(L"Standard"), type.asChar(), source)
                                  : nullptr) {
            if (copy != source)
                copy->setName(zel_UcString(zel_LangInterface::langStr(vc_String(type.asChar())).asWChar()));
            m_libraryNames.push_back(zel_UcString(L"Standard"));
        }
    }
    nom::enable(findControl(vc_String(L"renamebib")), false);
    nom::enable(findControl(vc_String(L"delbib")), false);
}

void zel_NewObjectManagerInfo::pushSheets()
{
    if (m_sheetLine == nullptr)
        return;
    vc_Collection<zel_UcString> titles;
    std::vector<std::unique_ptr<zel_UcString>> held;
    for (const zel_UcString& name : m_libraryNames) {
        held.push_back(std::make_unique<zel_UcString>(name));
        titles.append(held.back().get());
    }
    m_sheetLine->setFirstTitleIsKey(true);
    m_sheetLine->setSheetTitles(titles);
}

void zel_NewObjectManagerInfo::updateCreateDeleteButtons()
{
    if (currentType().length() == 0)
        return;
    nom::enable(findControl(vc_String(L"createdefaultobject")), mayCreateDefaults());
    nom::enable(findControl(vc_String(L"deletedefaultobject")), mayDeleteDefaults());
}

void zel_NewObjectManagerInfo::librarySelected(int index)
{
    if (index < 0 || index >= static_cast<int>(m_libraryNames.size()))
        return;
    m_currentLibrary = m_libraryNames[static_cast<std::size_t>(index)];
    reloadRows();
    ow_UserManager* users = ow_UserManager::instance();
    nom::enable(findControl(vc_String(L"renamebib")), !isTopTen() && users && users->mayCreateAccount() != 0);
    nom::enable(findControl(vc_String(L"delbib")), !isTopTen() && users && users->mayDeleteAccount() != 0);
}

// ===== rows ==========================================================================================

void zel_NewObjectManagerInfo::libraryObjects(vc_Collection<zel_WorldObject>& objects)
{
    zel_ObjectManager* defaults = manager();
    const zel_String type = currentType();
    if (defaults == nullptr || type.length() == 0)
        return;
    const zel_UcString pattern((nom::ws(m_currentFilter) + L"*").c_str());
    defaults->defaultObjectsOfLibrary(type.asChar(), vc_String(m_currentLibrary.asWChar()), objects, &pattern);
}

void zel_NewObjectManagerInfo::reloadRows()
{
    m_rows.clear();
    m_currentRow = -1;
    if (currentType().length() != 0) {
        filterForType(currentType());
        vc_Collection<zel_WorldObject> objects;
        libraryObjects(objects);
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            m_rows.append(objects.at(i));
    }
    if (m_rows.count() > 0)
        m_currentRow = 0;
    if (m_table != nullptr) {
        m_table->setObjects(&m_rows, 0, false);
        m_table->resetSort(false);
        if (m_rows.count() > 0)
            m_table->setCurrentRow(0);
        m_table->refresh(true, false);
        chooseTableLabel();
    }
    refreshSlides();
    // The keys go on to the types: Enter after a filter, say, takes the
    // type list's choice next.
    if (m_typeList != nullptr)
        m_typeList->setFocus();
}

void zel_NewObjectManagerInfo::filterForType(const zel_String& typeCode)
{
    m_filterSlot = -1;
    for (std::size_t i = 0; i < m_filterCodes.size(); ++i)
        if (std::strcmp(m_filterCodes[i].asChar(), typeCode.asChar()) == 0) {
            m_filterSlot = static_cast<int>(i);
            break;
        }
    if (m_filterSlot < 0) {
        // A type met for the first time gets its own empty filter.
        m_filterCodes.push_back(typeCode);
        m_typeFilters.emplace_back();
        m_filterSlot = static_cast<int>(m_filterCodes.size()) - 1;
    }
    m_currentFilter = m_typeFilters[static_cast<std::size_t>(m_filterSlot)];
    if (m_filterLine != nullptr)
        m_filterLine->setText(nom::ws(m_currentFilter));
}

void zel_NewObjectManagerInfo::applyFilter(const zel_UcString& text)
{
    if (m_filterSlot >= 0 && m_filterSlot < static_cast<int>(m_typeFilters.size())) {
        m_currentFilter = text;
        m_typeFilters[static_cast<std::size_t>(m_filterSlot)] = text;
    }
    reloadRows();
}

zel_PropertyObject* zel_NewObjectManagerInfo::currentObject() const
{
    if (m_table != nullptr)
        return m_table->currentObject();
    return m_currentRow >= 0 && m_currentRow < static_cast<int>(m_rows.count()) ? m_rows.at(m_currentRow) : nullptr;
}

void zel_NewObjectManagerInfo::setCurrentRow(int row)
{
    m_currentRow = row >= 0 && row < static_cast<int>(m_rows.count()) ? row : -1;
    if (m_table != nullptr && m_currentRow >= 0)
        m_table->setCurrentRow(m_currentRow);
}

// ===== library operations ============================================================================

void zel_NewObjectManagerInfo::newLibrary()
{
    zel_ObjectManager* objects = manager();
    if (objects == nullptr || currentType().length() == 0 || !mayCreateDefaultsOrSay())
        return;
    bool confirmed = false;
    const zel_UcString name = askText(confirmed, L"TITLE_BIBNEW", L"ASK_BIBNEWSTRING", zel_UcString());
    if (!confirmed)
        return;
    if (nom::ws(name).empty() || nom::onlyBlanks(nom::ws(name))) {
        showInformation(L"INFO_WRONGBIBNAME");
        return;
    }
    for (const zel_UcString& library : m_libraryNames)
        if (nom::ws(library) == nom::ws(name)) {
            showInformation(L"INFO_BIBNAMEEXIST");
            return;
        }
    const zel_String type = currentType();
    auto* source = dynamic_cast<zel_WorldObject*>(currentObject());
    if (source == nullptr)
        source = objects->defaultObjectOfType(type.asChar());
    objects->createDefaultObjectInLibrary(vc_String(name.asWChar()), type.asChar(), source);
    updateLibraries();
    reloadRows();
}

void zel_NewObjectManagerInfo::renameLibrary()
{
    zel_ObjectManager* objects = manager();
    const zel_String type = currentType();
    if (objects == nullptr || type.length() == 0 || isTopTen() || !mayCreateDefaultsOrSay())
        return;
    bool confirmed = false;
    const zel_UcString name = askText(confirmed, L"TITLE_BIBEDIT", L"ASK_BIBEDITSTRING", m_currentLibrary);
    if (!confirmed || nom::ws(name).empty() || nom::onlyBlanks(nom::ws(name)))
        return;
    int remembered = 0;
    for (std::size_t i = 0; i < m_libraryNames.size(); ++i)
        if (nom::ws(m_libraryNames[i]) == nom::ws(m_currentLibrary))
            remembered = static_cast<int>(i);
    objects->renameLibrary(vc_String(name.asWChar()), vc_String(m_currentLibrary.asWChar()), type.asChar());
    reloadLibraries();
    for (std::size_t i = 0; i < m_libraryNames.size(); ++i)
        if (nom::ws(m_libraryNames[i]) == nom::ws(name))
            remembered = static_cast<int>(i);
    librarySelected(remembered);
    if (m_sheetLine != nullptr)
        m_sheetLine->selectSheet(remembered, true, false);
}

void zel_NewObjectManagerInfo::deleteLibrary()
{
    zel_ObjectManager* objects = manager();
    const zel_String type = currentType();
    if (objects == nullptr || type.length() == 0 || isTopTen() || !mayDeleteDefaultsOrSay())
        return;
    if (!askYesNo(false, L"TITLE_BIBDELETE", L"ASK_BIBDELETESTRING", nom::ws(m_currentLibrary)))
        return;
    const bool withFiles = askYesNo(false, L"TITLE_DELDEFOBJS", L"ASK_DELDEFFILES", std::wstring());
    objects->deleteLibraryObjects(vc_String(m_currentLibrary.asWChar()), type.asChar(), withFiles);
    updateLibraries();
    reloadRows();
}

void zel_NewObjectManagerInfo::clearTopTen()
{
    zel_ObjectManager* objects = manager();
    const zel_String type = currentType();
    // Resetting everyone's use counts changes the shared catalogue: it needs
    // the right to delete default objects of the type.
    if (objects == nullptr || type.length() == 0 || !mayDeleteDefaultsOrSay())
        return;
    objects->resetUseCounts(type.asChar());
    reloadRows();
}

void zel_NewObjectManagerInfo::moveToLibrary(const zel_UcString& library)
{
    auto* object = dynamic_cast<zel_WorldObject*>(currentObject());
    // Moving changes a shared default object: the create right is needed.
    if (object == nullptr || !mayCreateDefaultsOrSay())
        return;
    object->setDefaultObjectLibrary(vc_String(library.asWChar()));
    reloadRows();
}

void zel_NewObjectManagerInfo::createDefaultObject()
{
    zel_ObjectManager* objects = manager();
    auto* source = dynamic_cast<zel_WorldObject*>(currentObject());
    if (objects == nullptr || source == nullptr || !mayCreateDefaultsOrSay())
        return;
    objects->createDefaultObjectInLibrary(zel_ObjectManager::libraryOf(source), currentType().asChar(), source);
    reloadRows();
}

// ===== insertion =====================================================================================

void zel_NewObjectManagerInfo::insertOnlySymbol()
{
    vc_Collection<zel_PropertyObject> selected;
    if (m_table != nullptr)
        m_table->selectedObjects(selected);
    else if (zel_PropertyObject* object = currentObject())
        selected.append(object);
    if (zel_ObjectManager* objects = manager())
        for (std::uint32_t i = 0; i < selected.count(); ++i)
            objects->countUse(dynamic_cast<zel_WorldObject*>(selected.at(i)));
    chooseDefaultGraphicEntries(selected);
    clearResults();
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        m_results.append(selected.at(i));
    m_resultsAreCopies = false;
    if (loadedDialog() != nullptr)
        okPressed();
}

void zel_NewObjectManagerInfo::insertWithDialog()
{
    vc_Collection<zel_PropertyObject> selected;
    if (m_table != nullptr)
        m_table->selectedObjects(selected);
    else if (zel_PropertyObject* object = currentObject())
        selected.append(object);
    chooseDefaultGraphicEntries(selected);
    clearResults();
    zel_ObjectManager* objects = manager();
    if (objects != nullptr)
        for (std::uint32_t i = 0; i < selected.count(); ++i)
            objects->countUse(dynamic_cast<zel_WorldObject*>(selected.at(i)));
    // The copies are the dialog's: the user edits each before it is handed
    // over, and the next clearResults deletes them.
    zel_ObjectCopier copier;
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        if (zel_WorldObject* copy = copier.copyObjectWithSubObjects(selected.at(i), true, vc_String()))
            m_results.append(copy);
    m_resultsAreCopies = true;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    for (std::uint32_t i = 0; i < m_results.count(); ++i) {
        zel_PropertyObject* copy = m_results.at(i);
        copy->setObjectState(2);
        if (view != nullptr)
            view->editObject(copy, 0, 0);
        copy->setObjectState(0);
    }
    if (loadedDialog() != nullptr)
        okPressed();
}

// ===== questions =====================================================================================

bool zel_NewObjectManagerInfo::askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* key,
                                        const std::wstring& argument)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return false;
    const std::wstring format = zel_LangInterface::langStr(vc_String(key)).wstr();
    return view->askYesNo(defaultYes, nom::languageText(caption).asWChar(), format.c_str(),
                          zel_MessageArgs::of(argument.c_str()));
}

zel_UcString zel_NewObjectManagerInfo::askText(bool& confirmed, const wchar_t* caption, const wchar_t* prompt,
                                               const zel_UcString& defaultText)
{
    confirmed = false;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return zel_UcString();
    const std::wstring format = zel_LangInterface::langStr(vc_String(prompt)).wstr();
    return view->askText(confirmed, nom::languageText(caption).asWChar(), defaultText.asWChar(), format.c_str(),
                         zel_MessageArgs());
}

void zel_NewObjectManagerInfo::showInformation(const wchar_t* key)
{
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->infoBox(L"", zel_LangInterface::langStr(vc_String(key)).wstr().c_str(), zel_MessageArgs());
}
