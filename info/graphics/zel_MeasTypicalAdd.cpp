#include "zel_MeasTypicalAdd.h"

#include "kit.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_SldView.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

V_CLASS_DEFINE(zel_MeasTypicalAdd, zel_InfoObject)

namespace zel_MeasTypicalAdd_cpp {

constexpr int kConstructionSet = 4;

void setSingleColumn(VListBox* list, const std::vector<std::wstring>& texts)
{
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(texts.size());
    for (const std::wstring& text : texts)
        rows.push_back({text});
    list->setRows({}, {std::max(list->frame().width - 24, 40)}, std::move(rows));
}

}  // namespace zel_MeasTypicalAdd_cpp

zel_MeasTypicalAdd::zel_MeasTypicalAdd() : zel_InfoObject(nullptr) {}

zel_MeasTypicalAdd::zel_MeasTypicalAdd(VWindow* owner) : zel_InfoObject(owner) {}

// The typicals belong to the object manager; only the list goes.
zel_MeasTypicalAdd::~zel_MeasTypicalAdd() = default;

zel_PropertyObject* zel_MeasTypicalAdd::chooseTypical()
{
    using namespace zel_MeasTypicalAdd_cpp;
    m_type = "ZEL-TYPI";
    loadDialog(vc_String(L"msr.vrf"), vc_String(L"Slide-Manager"));
    if (!loadedDialog())
        return nullptr;
    bindStandardControls(nullptr);
    m_slide = kit_cast<zel_SldView>(findControl(vc_String(L"sldView1")));
    m_libraries = kit_cast<VListBox>(findControl(vc_String(L"listbox1")));
    m_typicalList = kit_cast<VListBox>(findControl(vc_String(L"listbox2")));
    if (m_libraries != nullptr)
        m_libraries->uponRowChosen([this] { onLibraryChosen(); });
    if (m_typicalList != nullptr)
        m_typicalList->uponRowChosen([this] { onTypicalChosen(); });
    setFocus();

    m_libraryNames.clear();
    if (zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager()) {
        vc_Collection<vc_String> names;
        manager->librariesOfType(m_type.c_str(), names);
        // The most-used list is not offered here.
        for (std::uint32_t i = 0; i < names.count(); ++i)
            if (names.at(i) != nullptr && *names.at(i) != vc_String(L"TEXT_TOPTEN"))
                m_libraryNames.push_back(names.at(i)->wstr());
        names.clearAndDestroy();
    }
    if (m_libraries != nullptr)
        setSingleColumn(m_libraries, m_libraryNames);

    showModal();
    if (wasAccepted() == 0 || m_typicalList == nullptr)
        return nullptr;
    const int row = m_typicalList->chosenRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_typicals.size())
        return nullptr;
    return m_typicals[static_cast<std::size_t>(row)];
}

void zel_MeasTypicalAdd::onLibraryChosen()
{
    const int row = m_libraries != nullptr ? m_libraries->chosenRow() : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= m_libraryNames.size())
        return;
    m_library = m_libraryNames[static_cast<std::size_t>(row)];
    // The preview belongs to a typical of the library left.
    if (m_slide != nullptr)
        m_slide->hide();
    fillTypicals();
}

void zel_MeasTypicalAdd::fillTypicals()
{
    using namespace zel_MeasTypicalAdd_cpp;
    if (m_typicalList == nullptr || m_type.empty() || m_library.empty())
        return;
    m_typicals.clear();
    vc_Collection<zel_WorldObject> found;
    if (zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager())
        manager->defaultObjectsOfLibrary(m_type.c_str(), vc_String(m_library.c_str()), found, nullptr);
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; i < found.count(); ++i) {
        m_typicals.push_back(found.at(i));
        names.push_back(found.at(i)->name().asWChar());
    }
    setSingleColumn(m_typicalList, names);
}

void zel_MeasTypicalAdd::onTypicalChosen()
{
    using namespace zel_MeasTypicalAdd_cpp;
    const int row = m_typicalList != nullptr ? m_typicalList->chosenRow() : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= m_typicals.size())
        return;
    zel_UcString slide(
        (std::filesystem::path(vc_Environment::rootPath().wstr()) / L"Slides" / L"norep.sld").wstring().c_str());
    auto* typical = dynamic_cast<zel_ObjectWithGraphic*>(m_typicals[static_cast<std::size_t>(row)]);
    if (typical != nullptr) {
        vc_Collection<zel_GraphicEntry> entries;
        typical->getGraphicEntries(&entries);
        if (entries.count() > 0) {
            const zel_GraphicKey key = entries.at(0)->graphicKey();
            zel_GraphicEntry* construction = typical->findGraphicEntryOfType(key, kConstructionSet);
            if (construction != nullptr) {
                slide = construction->slideFileName();
                zel_GraphicEntry::deleteEntry(&construction);
            }
        }
        for (std::uint32_t i = 0; i < entries.count(); ++i) {
            zel_GraphicEntry* entry = entries.at(i);
            zel_GraphicEntry::deleteEntry(&entry);
        }
    }
    if (m_slide != nullptr) {
        m_slide->showSlide(slide, 1);
        m_slide->show();
    }
}
