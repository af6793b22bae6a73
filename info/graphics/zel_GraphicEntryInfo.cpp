// The graphic entry dialog: binding, filling and storing its controls, the
// graphic type rules, the block choices and the view types.
#include "zel_GraphicEntryInfo.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_WorldObjectUtil_scope.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UserManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectTable.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"
#include "zel_TokenString.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <string>

V_CLASS_DEFINE(zel_GraphicEntryInfo, zel_InfoObject)

namespace zel_GraphicEntryInfo_cpp {

struct TypePosition {
    int type;
    const char* keyword;
    char group;
};

// The list positions of the graphic types. Position 6 is a plain segment
// without a block of its own (group C) among the parametric shapes.
constexpr TypePosition kPositions[zel_GraphicEntryInfo::kTypePositions] = {
    {0, "BLOCK", 'A'},
    {2, "ASSIGNAREA", 'C'},
    {3, "CONNECTION", 'C'},
    {5, "MPLCONNECTION", 'C'},
    {6, "OBJECT3DPIPE", 'B'},
    {8, "LAYOUTGRAPHIC", 'C'},
    {100, "VC3D_SEG4_CIRC", 'C'},
    {101, "VC3D_ELBOW_CIRC", 'B'},
    {130, "VC3D_BEND4_CIRC", 'B'},
    {102, "VC3D_TJUNCTION_CIRC", 'B'},
    {103, "VC3D_HOSE_CIRC", 'B'},
    {104, "VC3D_JUNCTION_CIRC", 'B'},
    {105, "VC3D_XJUNCTION_CIRC", 'B'},
    {106, "VC3D_SEG6_CIRC", 'B'},
    {107, "VC3D_Y_CIRC", 'B'},
    {108, "VC3D_BEAM", 'B'},
    {109, "VC3D_CAP_CIRC", 'B'},
    {110, "VC3D_SEG2_CIRC", 'B'},
    {111, "VC3D_ROUTE_CHAIN", 'B'},
    {112, "VC3D_ROUTE_CROSS", 'B'},
    {113, "VC3D_ROUTE_ELBOW", 'B'},
    {114, "VC3D_ROUTE_JUNCTION", 'B'},
    {115, "VC3D_ROUTE_ROTATED_TEE", 'B'},
    {116, "VC3D_ROUTE_SEGMENT", 'B'},
    {117, "VC3D_ROUTE_TEE", 'B'},
    {118, "VC3D_SADDLE_CIRC", 'B'},
    {119, "VC3D_TSADDLE_CIRC", 'B'},
    {120, "VC3D_XSADDLE_CIRC", 'B'},
    {121, "VC3D_BOX_RECT", 'B'},
    {122, "VC3D_ELBOW_RECT", 'B'},
    {123, "VC3D_SEG2_RECT", 'B'},
    {124, "VC3D_SEG4_RECT", 'B'},
    {125, "VC3D_SEG6_RECT", 'B'},
    {126, "VC3D_TEE_RECT", 'B'},
    {127, "VC3D_TRANSITION", 'B'},
    {128, "VC3D_Y_RECT", 'B'},
    {129, "VC3D_ARCTEE_RECT", 'B'},
    {131, "VC3D_SECTION_BOX", 'B'},
    {20, "VC3D_VARIANT", 'B'},
    {4, "CONSTRUCTIONSET", 'C'},
};

constexpr int kConstructionSetType = 4;

// The source unit and lines of the view-type reports.
constexpr const char* kUnit = "IGRAENT";
constexpr int kReadLine = 1168;
constexpr int kCreateLine = 1174;
constexpr int kElementLine = 1179;

vc_String lang(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The folder part of a path (up to and with its last separator).
std::wstring folderOf(const std::wstring& path)
{
    const auto at = std::find_if(path.rbegin(), path.rend(), isSeparator);
    return at == path.rend() ? std::wstring() : path.substr(0, path.size() - std::size_t(at - path.rbegin()));
}

// The preview of a block name: the library's slide of the same name, an
// enhanced metafile as it is.
zel_UcString slideOf(const std::wstring& fileName)
{
    std::wstring name = std::wstring(vc_Environment::bibPath().asWChar()) + fileName;
    std::wstring upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return wchar_t(std::towupper(c)); });
    if (upper.find(L".EMF") != std::wstring::npos)
        return zel_UcString(name.c_str());
    const std::size_t dot = name.find_last_of(L'.');
    const std::size_t separator = name.find_last_of(L"\\/");
    if (dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator))
        name.erase(dot);
    name += L".sld";
    return zel_UcString(name.c_str());
}

void setWindowText(VWindow* window, const std::wstring& text)
{
    if (window != nullptr)
        window->setText(text);
}

void enableWindow(VWindow* window, bool on)
{
    if (window == nullptr)
        return;
    if (on)
        window->enable();
    else
        window->disable();
}

}  // namespace zel_GraphicEntryInfo_cpp

using namespace zel_GraphicEntryInfo_cpp;

int zel_GraphicEntryInfo::typeOfPosition(int position)
{
    return position >= 0 && position < kTypePositions ? kPositions[position].type : -1;
}

int zel_GraphicEntryInfo::positionOfType(int type)
{
    for (int i = 0; i < kTypePositions; ++i)
        if (kPositions[i].type == type)
            return i;
    return -1;
}

const char* zel_GraphicEntryInfo::keywordOfPosition(int position)
{
    return position >= 0 && position < kTypePositions ? kPositions[position].keyword : "";
}

char zel_GraphicEntryInfo::groupOfPosition(int position)
{
    return position >= 0 && position < kTypePositions ? kPositions[position].group : 'C';
}

zel_GraphicEntryInfo::zel_GraphicEntryInfo() = default;

zel_GraphicEntryInfo::zel_GraphicEntryInfo(VWindow* owner) : m_ownerWindow(owner)
{
    setOwner(owner);
}

zel_GraphicEntryInfo::~zel_GraphicEntryInfo() = default;

zel_GraphicEntry* zel_GraphicEntryInfo::edit(zel_GraphicEntry* entry, bool keyEditable)
{
    if (entry == nullptr)
        return nullptr;
    m_keyEditable = keyEditable;
    m_entry = entry;
    m_fileName = entry->entry() != nullptr ? std::wstring(entry->graphicFileName().asWChar()) : std::wstring();
    m_fileChosen = false;
    loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"SymbolConfig"));
    // Beside the slides of the dialog it works for, which stay in sight.
    setPlacedBesideParent(true);
    // The shared entry as it was: cancel links it again.
    const zel_GraphicEntry before(*entry);
    bindControls();
    showModal();
    // Only OK stores, and only what the user may change: nothing shared is
    // made for a cancelled run or for a user without the right.
    if (!wasCancelled() && mayStore())
        storeControls();
    else
        *entry = before;
    zel_UpdateManagerInfo::instance()->flushPendingWithHost();
    return entry;
}

bool zel_GraphicEntryInfo::mayStore() const
{
    if (m_entry == nullptr || m_entry->entry() == nullptr)
        return false;
    ow_Database& database = theDatabase();
    if (!database.sameDatabase(database.databaseNameOf(m_entry->entry()), database.definitionDbName()))
        return true;
    return ow_UserManager::instance()->mayCreateAccount() != 0;
}

bool zel_GraphicEntryInfo::mayAddViewTypes()
{
    return ow_UserManager::instance()->mayCreateAccount() != 0;
}

void zel_GraphicEntryInfo::bindControls()
{
    if (m_entry != nullptr && m_entry->entry() != nullptr)
        m_scalesLocked = m_entry->scaleX() == m_entry->scaleY() && m_entry->scaleX() == m_entry->scaleZ();
    m_twoD = kit_cast<VCheckBox>(findControl(vc_String(L"twoD")));
    m_threeD = kit_cast<VCheckBox>(findControl(vc_String(L"threeD")));
    m_symbol = kit_cast<VCheckBox>(findControl(vc_String(L"symbol")));
    m_graphicType = kit_cast<VListBox>(findControl(vc_String(L"graphictype")));
    m_slide = kit_cast<zel_SldView>(findControl(vc_String(L"symbolslide")));
    m_scaleX = kit_cast<zel_StepLine>(findControl(vc_String(L"scalex")));
    m_scaleY = kit_cast<zel_StepLine>(findControl(vc_String(L"scaley")));
    m_scaleZ = kit_cast<zel_StepLine>(findControl(vc_String(L"scalez")));
    m_scaleLock = kit_cast<VCheckBox>(findControl(vc_String(L"scaleyzlikez")));
    m_blockName = findControl(vc_String(L"blockname"));
    m_defaultLayer = findControl(vc_String(L"defaultlayername"));
    m_userLayer = kit_cast<VEditLine>(findControl(vc_String(L"userlayername")));
    m_blockAsFile = kit_cast<VButton>(findControl(vc_String(L"selectblockasfile")));
    m_blockFromManager = kit_cast<VButton>(findControl(vc_String(L"selectblockfromobjmgr")));
    m_viewType = kit_cast<VListBox>(findControl(vc_String(L"viewtype")));
    m_addViewType = kit_cast<VButton>(findControl(vc_String(L"addviewtype")));

    if (m_twoD)
        m_twoD->uponClick([this] { onTwoD(); });
    if (m_threeD)
        m_threeD->uponClick([this] { onThreeD(); });
    if (m_symbol)
        m_symbol->uponClick([this] { onSymbol(); });
    if (m_graphicType)
        m_graphicType->uponRowChosen([this] { applyGraphicTypeRules(); });
    if (m_scaleX)
        m_scaleX->setNotify([this] { onScaleLock(); }, 1);
    if (m_scaleLock)
        m_scaleLock->uponClick([this] { onScaleLock(); });
    if (m_blockAsFile)
        m_blockAsFile->uponClick([this] { onSelectBlockAsFile(); });
    if (m_blockFromManager)
        m_blockFromManager->uponClick([this] { onSelectBlockFromManager(); });
    if (m_addViewType)
        m_addViewType->uponClick([this] { onAddViewType(); });

    fillControls();
    bindStandardControls(nullptr);
    if (okButton() != nullptr && !mayStore())
        okButton()->disable();
}

int zel_GraphicEntryInfo::defaultAction()
{
    okPressed();
    return 1;
}

void zel_GraphicEntryInfo::fillControls()
{
    if (m_entry == nullptr || m_entry->entry() == nullptr)
        return;
    const zel_GraphicKey key(m_entry->graphicKey());
    if (m_twoD && m_threeD && m_symbol) {
        m_twoD->setChecked(key.getReality() == zel_GraphicKey::Real2D);
        m_threeD->setChecked(key.getReality() == zel_GraphicKey::Real3D);
        m_symbol->setChecked(key.getReality() == zel_GraphicKey::Symbol);
        for (VCheckBox* box : {m_twoD, m_threeD, m_symbol})
            enableWindow(box, m_keyEditable);
    }

    if (m_graphicType) {
        std::vector<std::vector<std::wstring>> rows;
        const vc_TokenString types(vc_Environment::getGraphicTypes(), vc_String(L";"));
        for (int i = 0; i < types.wordNumber(); ++i)
            rows.push_back({std::wstring(zel_LangInterface::langStr(types.word(i)).asWChar())});
        const int type = m_entry->graphicType();
        if (type == kConstructionSetType)
            rows.push_back({std::wstring(lang(keywordOfPosition(kConstructionSetPosition)).asWChar())});
        m_graphicType->setRows({}, {std::max(m_graphicType->frame().width - 24, 40)}, std::move(rows));
        const int position = positionOfType(type);
        if (position >= 0 && position < m_graphicType->rowCount())
            m_graphicType->setChosenRow(position);
        if (type == kConstructionSetType)
            m_graphicType->disable();
    }

    showValue(m_scaleX, m_entry->scaleX());
    showValue(m_scaleY, m_scalesLocked ? m_entry->scaleX() : m_entry->scaleY());
    showValue(m_scaleZ, m_scalesLocked ? m_entry->scaleX() : m_entry->scaleZ());
    enableWindow(m_scaleY, !m_scalesLocked);
    enableWindow(m_scaleZ, !m_scalesLocked);
    if (m_scaleLock)
        m_scaleLock->setChecked(m_scalesLocked);

    setWindowText(m_blockName, std::wstring(vc_Environment::bibPath().asWChar()) + m_fileName);
    setWindowText(m_userLayer, m_entry->userLayer().asWChar());
    if (m_defaultLayer) {
        vc_String layer, further, lineType;
        int colour = 0;
        vc_Environment::layerData(vc_String(m_entry->objectType().asChar()), vc_String(key.getRealityName().asWChar()),
                                  vc_String(m_entry->userLayer().asWChar()), layer, further, colour, lineType);
        setWindowText(m_defaultLayer, layer.asWChar());
    }

    fillViewTypes();
    if (m_viewType && m_viewTypes) {
        vc_Collection<zel_TokenString> lines;
        m_viewTypes->getLines(lines);
        for (std::uint32_t i = 0; i < lines.count() && int(i) < m_viewType->rowCount(); ++i)
            if (lines.at(i) != nullptr && lines.at(i)->word(1) == key.getViewType())
                m_viewType->setChosenRow(int(i));
    }
    enableWindow(m_viewType, m_keyEditable);
    enableWindow(m_addViewType, m_keyEditable && mayAddViewTypes());

    refreshSlide();
    applyGraphicTypeRules();
}

zel_ObjectTable* zel_GraphicEntryInfo::viewTypeTable(bool create, int readLine, int createLine)
{
    ow_Database& database = theDatabase();
    ow_accessData* data = database.accessData(database.definitionDbName());
    ow_GlobalElements* elements = data != nullptr ? data->globalElements : nullptr;
    if (elements == nullptr)
        return nullptr;
    const zel_String name("viewtypes");
    zel_ObjectTable* table = nullptr;
    try {
        table = elements->objectTable(name);
    } catch (const PError&) {
        reportCaughtException(kUnit, readLine);
        table = nullptr;
    }
    if (table != nullptr || !create)
        return table;
    try {
        auto* made = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(name);
        if (elements->addObjectTable(made, false))
            table = elements->objectTable(name);
        else
            made->deleteObject();
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kUnit, createLine);
        table = nullptr;
    }
    return table;
}

void zel_GraphicEntryInfo::fillViewTypes()
{
    // The definition database is the default only while the table is read;
    // the default the session had comes back afterwards.
    giu_DefaultDatabaseScope scope(theDatabase().definitionDbName());
    // A missing table is made only for a user who may change definitions:
    // opening the dialog writes nothing into the definition database else.
    m_viewTypes = viewTypeTable(mayAddViewTypes(), kReadLine, kCreateLine);
    showViewTypes();
}

void zel_GraphicEntryInfo::showViewTypes()
{
    m_viewTypeRows.clear();
    if (m_viewTypes != nullptr) {
        vc_Collection<zel_TokenString> lines;
        m_viewTypes->getLines(lines);
        for (std::uint32_t i = 0; i < lines.count(); ++i) {
            try {
                const zel_TokenString* line = lines.at(i);
                if (line == nullptr)
                    continue;
                m_viewTypeRows.emplace_back(zel_LangInterface::langStr(vc_String(line->word(1).asChar())).asWChar());
            } catch (const PError& error) {
                ow_model::reportDatabaseException(error, kUnit, kElementLine);
            }
        }
    }
    if (m_viewType == nullptr)
        return;
    std::vector<std::vector<std::wstring>> rows;
    for (const std::wstring& text : m_viewTypeRows)
        rows.push_back({text});
    m_viewType->setRows({}, {std::max(m_viewType->frame().width - 24, 40)}, std::move(rows));
}

void zel_GraphicEntryInfo::applyGraphicTypeRules()
{
    const int position = m_graphicType != nullptr ? m_graphicType->chosenRow() : -1;
    const char group = groupOfPosition(position);
    const bool blocks = group == 'A';
    enableWindow(m_blockFromManager, blocks);
    enableWindow(m_blockAsFile, group == 'A' || group == 'B');
    for (VWindow* window : {static_cast<VWindow*>(m_scaleX), static_cast<VWindow*>(m_scaleY),
                            static_cast<VWindow*>(m_scaleZ), static_cast<VWindow*>(m_scaleLock)})
        enableWindow(window, blocks);
}

void zel_GraphicEntryInfo::chooseReality(VCheckBox* chosen)
{
    if (!(m_twoD && m_threeD && m_symbol))
        return;
    for (VCheckBox* box : {m_twoD, m_threeD, m_symbol})
        box->setChecked(box == chosen);
}

void zel_GraphicEntryInfo::onTwoD()
{
    chooseReality(m_twoD);
}

void zel_GraphicEntryInfo::onThreeD()
{
    chooseReality(m_threeD);
}

void zel_GraphicEntryInfo::onSymbol()
{
    chooseReality(m_symbol);
}

void zel_GraphicEntryInfo::onScaleLock()
{
    if (m_scaleLock == nullptr)
        return;
    m_scalesLocked = m_scaleLock->isChecked();
    enableWindow(m_scaleY, !m_scalesLocked);
    enableWindow(m_scaleZ, !m_scalesLocked);
    if (!m_scalesLocked || m_scaleX == nullptr)
        return;
    const vc_String x = m_scaleX->valueText();
    if (m_scaleY)
        m_scaleY->setText(x);
    if (m_scaleZ)
        m_scaleZ->setText(x);
}

double zel_GraphicEntryInfo::valueOf(const zel_StepLine* line, double otherwise)
{
    if (line == nullptr)
        return otherwise;
    const vc_String text = line->valueText();
    try {
        std::size_t used = 0;
        const double value = std::stod(std::wstring(text.asWChar()), &used);
        return used > 0 ? value : otherwise;
    } catch (const std::exception&) {
        return otherwise;
    }
}

void zel_GraphicEntryInfo::showValue(zel_StepLine* line, double value)
{
    if (line == nullptr)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    line->setText(vc_String(text));
}

void zel_GraphicEntryInfo::storeControls()
{
    if (m_entry == nullptr || m_entry->entry() == nullptr)
        return;
    zel_GraphicKey key(m_entry->graphicKey());
    if (m_twoD && m_threeD && m_symbol) {
        if (m_twoD->isChecked())
            key.setReality(zel_GraphicKey::Real2D);
        else if (m_threeD->isChecked())
            key.setReality(zel_GraphicKey::Real3D);
        else if (m_symbol->isChecked())
            key.setReality(zel_GraphicKey::Symbol);
    }
    if (m_viewType && m_viewTypes && m_viewType->chosenRow() >= 0) {
        vc_Collection<zel_TokenString> lines;
        m_viewTypes->getLines(lines);
        const auto row = std::uint32_t(m_viewType->chosenRow());
        if (row < lines.count() && lines.at(row) != nullptr)
            key.setViewType(lines.at(row)->word(1));
    }
    if (!(key == m_entry->graphicKey()))
        m_entry->setGraphicKey(key);
    const double x = valueOf(m_scaleX, m_entry->scaleX());
    const double y = valueOf(m_scaleY, m_entry->scaleY());
    const double z = valueOf(m_scaleZ, m_entry->scaleZ());
    if (x != m_entry->scaleX() || y != m_entry->scaleY() || z != m_entry->scaleZ())
        m_entry->setScale(x, y, z);
    if (m_graphicType && m_graphicType->chosenRow() >= 0) {
        const int type = typeOfPosition(m_graphicType->chosenRow());
        if (type >= 0 && type != m_entry->graphicType())
            m_entry->setGraphicType(type);
    }
    if (m_fileChosen && m_fileName != m_entry->graphicFileName().asWChar())
        m_entry->setGraphicFileName(zel_UcString(m_fileName.c_str()));
    if (m_userLayer) {
        const zel_UcString layer(m_userLayer->text().c_str());
        if (!(layer == m_entry->userLayer()))
            m_entry->setUserLayer(layer);
    }
}

void zel_GraphicEntryInfo::refreshSlide()
{
    if (m_slide == nullptr)
        return;
    if (m_entry != nullptr && m_entry->entry() != nullptr && ow_GlobalContext::instance().objectManager() != nullptr)
        m_slide->showSlide(m_fileChosen ? slideOf(m_fileName) : m_entry->slideFileName(), 0);
    else
        m_slide->showSlide(zel_UcString(), 0);
    m_slide->select(0);
    m_slide->refresh(1);
}

void zel_GraphicEntryInfo::takeFileName(const std::wstring& relative, bool showWithLibrary)
{
    std::wstring shown = relative;
    if (showWithLibrary)
        shown = std::wstring(vc_Environment::bibPath().asWChar()) + shown;
    setWindowText(m_blockName, shown);
    m_fileName = relative;
    m_fileChosen = true;
    refreshSlide();
}

void zel_GraphicEntryInfo::onSelectBlockAsFile()
{
    if (m_entry == nullptr || m_entry->entry() == nullptr)
        return;
    const vc_String title = lang("TITLE_SELECTBLOCK");
    const std::wstring library = vc_Environment::bibPath().asWChar();
    const std::wstring name = m_fileName;
    const std::vector<std::wstring> words = vc_splitAny(name, L"\\/");
    std::wstring start = library + L"/";
    if (settings::BuildOldGraphicPath.on()) {
        start += !words[0].empty() ? words[0] : (words.size() > 1 ? words[1] : std::wstring());
        start += L"/" + vc_wide(m_entry->objectType()) + L"/";
    } else {
        if (!words[0].empty())
            start += name;
        else
            start += name.substr(std::min(name.size(), std::size_t(1)));
        start = folderOf(start);
    }
    // The start folder goes to the file dialog as its initial path: the
    // process's working folder is left alone.
    vc_String chosen;
    if (!giu_GuiContext::instance().chooseFile(true, title, vc_String(start.c_str()),
                                               vc_String(L"DWG Block (*.dwg)|*.dwg|*.*|*.*||"), chosen))
        return;
    const std::wstring path = chosen.asWChar();
    std::wstring relative;
    if (library.size() < path.size() && vc_startsWithNoCase(path, library))
        relative = path.substr(library.size());
    takeFileName(relative, true);
}

void zel_GraphicEntryInfo::onSelectBlockFromManager()
{
    if (m_entry == nullptr || m_entry->entry() == nullptr)
        return;
    const vc_String old = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_AR_DIALOG"));
    zel_GraphicEntry* chosen = nullptr;
    if (old == vc_String(L"1")) {
        zel_GraphicSearchInfo search(this);
        chosen = search.selectGraphic(nullptr, m_entry->objectType(), nullptr);
    } else if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
        if (void* shared = view->newGraphicSearchDialog()) {
            chosen = static_cast<zel_GraphicSearchInfo*>(shared)->selectGraphicFor(nullptr, m_entry->objectType());
            view->deleteGraphicSearchDialog(shared);
        }
    }
    if (chosen == nullptr)
        return;
    const std::wstring name =
        chosen->entry() != nullptr ? std::wstring(chosen->graphicFileName().asWChar()) : std::wstring();
    zel_GraphicEntry::deleteEntry(&chosen);
    takeFileName(name, false);
}

void zel_GraphicEntryInfo::onAddViewType()
{
    // Writing into the definition database takes the right to change
    // definitions, whatever state the button is in.
    if (!mayAddViewTypes())
        return;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    bool confirmed = false;
    const zel_UcString text =
        view->askText(confirmed, L"", L"", lang("TEXT_INPUTVIEWTYPE").asWChar(), zel_MessageArgs());
    if (!confirmed)
        return;
    giu_DefaultDatabaseScope scope(theDatabase().definitionDbName());
    zel_ObjectTable* table = viewTypeTable(true, kReadLine, kCreateLine);
    if (table == nullptr)
        return;
    m_viewTypes = table;
    const std::string line = std::string("DRAWING;") + zel_String(text.asWChar()).asChar();
    try {
        table->addLine(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(line.c_str(), ";"));
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kUnit, kCreateLine);
        return;
    }
    // The row shows the text as it was typed; the table keeps its order.
    if (m_viewType == nullptr)
        return;
    m_viewTypeRows.emplace_back(text.asWChar());
    std::vector<std::vector<std::wstring>> rows;
    for (const std::wstring& row : m_viewTypeRows)
        rows.push_back({row});
    const int chosen = m_viewType->chosenRow();
    m_viewType->setRows({}, {std::max(m_viewType->frame().width - 24, 40)}, std::move(rows));
    m_viewType->setChosenRow(chosen);
}
