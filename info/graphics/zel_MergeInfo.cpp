// The merge dialog: its boxes and option words, and the merges after OK.
#include "zel_MergeInfo.h"

#include "VirtualCmdSystem.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManager.h"

V_CLASS_DEFINE(zel_MergeInfo, zel_InfoObject)

namespace zel_MergeInfo_cpp {

constexpr int kStructures = 0;
constexpr int kComponents = 1;
constexpr int kGraphics = 2;

// Each "all" box is followed by its "missing" partner, but for the
// connections, which have no partner.
constexpr std::array<zel_MergeInfo::Box, zel_MergeInfo::kBoxCount> kBoxes = {{
    {L"allsubstructures", kStructures, 2, 1},
    {L"missingsubstructures", kStructures, 1, 0},
    {L"allmajorstructures", kStructures, 8, 3},
    {L"missingmajorstructures", kStructures, 4, 2},
    {L"allsubcomponents", kComponents, 2, 5},
    {L"missingsubcomponents", kComponents, 1, 4},
    {L"allmajorcomponents", kComponents, 8, 7},
    {L"missingmajorcomponents", kComponents, 4, 6},
    {L"allsymbolgraphics", kGraphics, 0x4, 9},
    {L"missingsymbolgraphics", kGraphics, 0x2, 8},
    {L"all2dgraphics", kGraphics, 0x10, 11},
    {L"missing2dgraphics", kGraphics, 0x8, 10},
    {L"all3dgraphics", kGraphics, 0x40, 13},
    {L"missing3dgraphics", kGraphics, 0x20, 12},
    {L"allconnectiongraphics", kGraphics, 0x1, -1},
    {L"alltextgraphics", kGraphics, 0x100, 16},
    {L"missingtextgraphics", kGraphics, 0x80, 15},
}};

}  // namespace zel_MergeInfo_cpp

const std::array<zel_MergeInfo::Box, zel_MergeInfo::kBoxCount>& zel_MergeInfo::boxes()
{
    return zel_MergeInfo_cpp::kBoxes;
}

zel_MergeInfo::zel_MergeInfo() = default;

zel_MergeInfo::zel_MergeInfo(VWindow* owner) : zel_InfoObject(owner) {}

zel_MergeInfo::~zel_MergeInfo() = default;

void zel_MergeInfo::run(zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& sources)
{
    loadDialog(vc_String(L"igendlgf.vrf"), vc_String(L"MergeDialog"));
    m_sources.clear();
    for (std::uint32_t i = 0; i < sources.count(); ++i)
        m_sources.append(sources.at(i));
    m_target = target;
    bindControls();
    showModal();
}

void zel_MergeInfo::bindControls()
{
    for (int i = 0; i < kBoxCount; ++i) {
        m_boxes[std::size_t(i)] = kit_cast<VCheckBox>(findControl(vc_String(boxes()[std::size_t(i)].name)));
        if (m_boxes[std::size_t(i)] != nullptr && boxes()[std::size_t(i)].partner >= 0)
            m_boxes[std::size_t(i)]->uponClick([this, i] { boxClicked(i); });
    }
    m_deleteSource = kit_cast<VCheckBox>(findControl(vc_String(L"deletesource")));
    // Looked up for the layer's control colours only.
    m_mergeInfo = findControl(vc_String(L"mergeinfo"));
    bindStandardControls(nullptr);
}

void zel_MergeInfo::boxClicked(int index)
{
    VCheckBox* box = m_boxes[std::size_t(index)];
    const int partner = boxes()[std::size_t(index)].partner;
    if (box == nullptr || partner < 0 || !box->isChecked())
        return;
    if (VCheckBox* other = m_boxes[std::size_t(partner)])
        other->setChecked(false);
}

zel_MergeInfo::Options zel_MergeInfo::options() const
{
    Options options;
    int* words[] = {&options.structures, &options.components, &options.graphics};
    for (int i = 0; i < kBoxCount; ++i)
        if (m_boxes[std::size_t(i)] != nullptr && m_boxes[std::size_t(i)]->isChecked())
            *words[boxes()[std::size_t(i)].word] |= boxes()[std::size_t(i)].bit;
    options.deleteSource = m_deleteSource == nullptr || m_deleteSource->isChecked();
    return options;
}

void zel_MergeInfo::okPressed()
{
    const Options chosen = options();
    for (std::uint32_t i = 0; i < m_sources.count(); ++i) {
        if (m_sources.at(i) == m_target) {
            m_sources.removeAt(i);
            break;
        }
    }
    {
        zel_CommandActionScope action(L"OBJECT_MERGE", nullptr);
        if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem()) {
            for (std::uint32_t i = m_sources.count(); i > 0; --i)
                commands->mergeObjects(m_sources.at(i - 1), m_target, chosen.structures, chosen.components,
                                       chosen.graphics, chosen.deleteSource);
        }
    }
    zel_InfoObject::okPressed();
}
