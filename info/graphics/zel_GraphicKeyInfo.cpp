#include "zel_GraphicKeyInfo.h"

#include "PError.h"
#include "giu_GuiContext.h"
#include "giu_WorldObjectUtil_scope.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectTable.h"
#include "zel_ObjectViewer.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <algorithm>
#include <string>
#include <vector>

V_CLASS_DEFINE(zel_GraphicKeyInfo, zel_InfoObject)

namespace zel_GraphicKeyInfo_cpp {

constexpr const char* kKeysUnit = "IGRKMGR";
constexpr int kKeysLoadLine = 617;
constexpr int kKeysCreateLine = 623;
constexpr int kKeysElementLine = 628;
constexpr int kKeysSelectLine = 340;
constexpr int kKeysStoreLine = 448;
constexpr int kKeysChosenLine = 697;

constexpr int kReality3D = 0;
constexpr int kReality2D = 1;
constexpr int kRealitySymbol = 2;

bool isKovel()
{
    return std::string(ow_GlobalContext::instance().applicationName().asChar()) == "Kovel";
}

bool hasProperty(zel_PropertyObject* object, const wchar_t* name)
{
    if (object == nullptr)
        return false;
    zel_OwnedProperty value(object, zel_UcString(name));
    const bool found = value.get() != nullptr;
    return found;
}

void setChecked(VCheckBox* box, bool on)
{
    if (box != nullptr)
        box->setChecked(on);
}

bool isChecked(const VCheckBox* box)
{
    return box != nullptr && box->isChecked();
}

// The norms of a standards text: its ":"-separated words whose number is
// not 0, in order; none gives norm 1 (ÖNORM).
std::vector<int> normsOf(const std::wstring& standards)
{
    std::vector<int> norms;
    for (const std::wstring& word : vc_split(standards, L':')) {
        const int norm = zel_String(word.c_str()).asInt();
        if (norm != 0)
            norms.push_back(norm);
    }
    if (norms.empty())
        norms.push_back(1);
    return norms;
}

}  // namespace zel_GraphicKeyInfo_cpp

zel_GraphicKeyInfo::zel_GraphicKeyInfo() : zel_InfoObject(nullptr) {}

zel_GraphicKeyInfo::zel_GraphicKeyInfo(VWindow* owner) : zel_InfoObject(nullptr)
{
    setOwner(owner);
}

zel_GraphicKeyInfo::~zel_GraphicKeyInfo() = default;

void zel_GraphicKeyInfo::run(vc_Collection<zel_GraphicKey>* keys)
{
    m_keys = keys;
    loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"Voreinstellungen"));
    if (!loadedDialog())
        return;
    bindControls();
    showModal();
    if (wasAccepted() != 0)
        storeControls();
}

void zel_GraphicKeyInfo::bindControls()
{
    // Several realities may be checked at once: the boxes need no handler.
    m_twoD = kit_cast<VCheckBox>(findControl(vc_String(L"twoD")));
    m_threeD = kit_cast<VCheckBox>(findControl(vc_String(L"threeD")));
    m_symbol = kit_cast<VCheckBox>(findControl(vc_String(L"symbol")));
    if (VWindow* standard = findControl(vc_String(L"standardbutton"))) {
        zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
        if (host != nullptr && host->hostKind() == 1)
            standard->disable();
        else if (auto* button = kit_cast<VButton>(standard))
            button->uponClick([this] { onStandards(); });
    }
    m_viewType = kit_cast<VListBox>(findControl(vc_String(L"viewtype")));
    if (m_viewType != nullptr) {
        m_viewType->uponRowChosen([this] { onViewTypeChosen(); });
        m_viewType->uponDoubleClick([this] { onViewTypeChosen(); });
    }
    bindStandardControls(nullptr);
    fillControls();
}

void zel_GraphicKeyInfo::fillControls()
{
    using namespace zel_GraphicKeyInfo_cpp;
    if (m_keys == nullptr)
        return;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    m_standards.clear();
    if (zel_CadDrawing* drawing = context.currentDrawing()) {
        if (hasProperty(drawing, L"DRAWING_STANDARDS"))
            m_standards = drawing->getPropertyValue(L"DRAWING_STANDARDS").wstr();
    } else if (zel_PropertyObject* project = context.currentProject()) {
        if (hasProperty(project, L"PROJECT_STANDARDS"))
            m_standards = project->getPropertyValue(L"PROJECT_STANDARDS").wstr();
    }

    if (m_twoD != nullptr && m_threeD != nullptr && m_symbol != nullptr) {
        for (VCheckBox* box : {m_twoD, m_threeD, m_symbol})
            box->setChecked(false);
        for (std::uint32_t i = 0; i < m_keys->count(); ++i) {
            const int reality = m_keys->at(i)->getReality();
            if (reality == kReality2D)
                m_twoD->setChecked(true);
            else if (reality == kReality3D)
                m_threeD->setChecked(true);
            else if (reality == kRealitySymbol)
                m_symbol->setChecked(true);
        }
        if (m_keys->count() == 0)
            m_symbol->setChecked(true);
    }

    // The view types as the graphic entry dialog lists them: list row N is
    // line N of the definition database's table.
    {
        giu_DefaultDatabaseScope scope(theDatabase().definitionDbName());
        m_viewTypes = zel_GraphicEntryInfo::viewTypeTable(zel_GraphicEntryInfo::mayAddViewTypes(), kKeysLoadLine,
                                                          kKeysCreateLine);
    }
    std::vector<std::wstring> rows;
    if (m_viewTypes != nullptr) {
        vc_Collection<zel_TokenString> lines;
        m_viewTypes->getLines(lines);
        for (std::uint32_t i = 0; i < lines.count(); ++i) {
            try {
                rows.emplace_back(zel_LangInterface::langStr(vc_String(lines.at(i)->word(1).asChar())).asWChar());
            } catch (const PError& error) {
                reportCaughtDatabaseError(error, kKeysUnit, kKeysElementLine);
                rows.emplace_back();
            }
        }
    }
    if (m_viewType == nullptr)
        return;
    std::vector<std::vector<std::wstring>> listed;
    for (const std::wstring& text : rows)
        listed.push_back({text});
    m_viewType->setRows({}, {std::max(m_viewType->frame().width - 24, 40)}, std::move(listed));
    if (m_viewTypes == nullptr)
        return;
    if (m_keys->count() > 0) {
        const std::string wanted = m_keys->at(0)->getViewType().asChar();
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            const std::wstring word = viewTypeWord(row, 1, kKeysSelectLine);
            if (!word.empty() && vc_String(word.c_str()).asChar() == wanted)
                m_viewType->setChosenRow(row);
        }
    }
    if (m_viewType->chosenRow() < 0 && !rows.empty()) {
        m_viewType->setChosenRow(0);
        onViewTypeChosen();
    }
}

std::wstring zel_GraphicKeyInfo::viewTypeWord(int row, int word, int reportLine) const
{
    using namespace zel_GraphicKeyInfo_cpp;
    if (m_viewTypes == nullptr || row < 0)
        return L"";
    try {
        vc_Collection<zel_TokenString> lines;
        m_viewTypes->getLines(lines);
        if (static_cast<std::uint32_t>(row) >= lines.count())
            return L"";
        return vc_String(lines.at(static_cast<std::uint32_t>(row))->word(word).asChar()).wstr();
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kKeysUnit, reportLine);
        return L"";
    }
}

void zel_GraphicKeyInfo::onViewTypeChosen()
{
    using namespace zel_GraphicKeyInfo_cpp;
    if (m_viewType == nullptr || m_viewType->chosenRow() < 0 || m_twoD == nullptr || m_threeD == nullptr ||
        m_symbol == nullptr)
        return;
    for (VCheckBox* box : {m_twoD, m_threeD, m_symbol})
        box->setChecked(false);
    const std::wstring realities = viewTypeWord(m_viewType->chosenRow(), 2, kKeysChosenLine);
    m_symbol->setChecked(realities.find(L"SYMBOL") != std::wstring::npos);
    m_twoD->setChecked(realities.find(L"2D") != std::wstring::npos);
    m_threeD->setChecked(realities.find(L"3D") != std::wstring::npos);
}

void zel_GraphicKeyInfo::onStandards()
{
    using namespace zel_GraphicKeyInfo_cpp;
    zel_InfoManager* main = giu_GuiContext::instance().mainView();
    zel_ObjectViewer* viewer = main != nullptr ? main->newObjectViewer() : nullptr;
    if (viewer == nullptr) {
        // The standards are edited in the main view's object viewer; without
        // one the user is told, as the other standards commands tell it.
        VReport::show(this, zel_LangInterface::langStr(L"BUTTON_GRAPHICKEYS_STANDARDS").wstr(),
                      zel_LangInterface::langStr(L"INFO_NO_OBJECT_VIEWER").wstr(), ui::kMessageBoxIconInformation);
        return;
    }
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (isKovel())
        viewer->showObject(context.currentProject());
    else
        viewer->showObject(context.currentDrawing());
    const std::wstring chosen = viewer->standards();
    if (chosen != m_standards)
        m_standards = chosen;
}

void zel_GraphicKeyInfo::storeControls()
{
    using namespace zel_GraphicKeyInfo_cpp;
    if (m_keys == nullptr)
        return;
    m_keys->clearAndDestroy();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (isKovel()) {
        auto* project = dynamic_cast<zel_Project*>(context.currentProject());
        if (hasProperty(project, L"PROJECT_STANDARDS") &&
            project->getPropertyValue(L"PROJECT_STANDARDS").wstr() != m_standards)
            project->setPropertyValue(vc_String(L"PROJECT_STANDARDS"), m_standards.c_str());
    } else {
        zel_CadDrawing* drawing = context.currentDrawing();
        if (hasProperty(drawing, L"DRAWING_STANDARDS") &&
            drawing->getPropertyValue(L"DRAWING_STANDARDS").wstr() != m_standards)
            drawing->setPropertyValue(vc_String(L"DRAWING_STANDARDS"), m_standards.c_str());
    }
    const std::vector<int> norms = normsOf(m_standards);
    const std::wstring viewType = m_viewType != nullptr && m_viewType->chosenRow() >= 0
                                      ? viewTypeWord(m_viewType->chosenRow(), 1, kKeysStoreLine)
                                      : std::wstring();
    const zel_String view(vc_String(viewType.c_str()).asChar());
    const auto append = [&](int norm, int reality) {
        auto* key = new zel_GraphicKey();
        key->setNorm(norm);
        key->setReality(reality);
        key->setViewType(view);
        m_keys->append(key);
    };
    const std::pair<VCheckBox*, int> realities[] = {
        {m_twoD, kReality2D}, {m_threeD, kReality3D}, {m_symbol, kRealitySymbol}};
    for (const auto& [box, reality] : realities)
        if (isChecked(box))
            for (int norm : norms)
                append(norm, reality);
    if (m_keys->count() == 0)
        append(1, kRealitySymbol);

    zel_CadDrawing* drawing = context.currentDrawing();
    if (drawing != nullptr && m_keys == ow_UtilityContext::instance().entryCollection()) {
        drawing->setGraphicKeys(*m_keys);
        if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
            host->graphicKeysChanged();
    }
}
