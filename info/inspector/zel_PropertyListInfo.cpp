// The property list for choosing one property of an object.
#include "zel_PropertyListInfo.h"

#include "kit_Window.h"
#include "zel_PropertyObject.h"

#include <algorithm>
#include <string>
#include <vector>

V_CLASS_DEFINE(zel_PropertyListInfo, zel_InfoObject)

namespace zel_PropertyListInfo_cpp {

// The stored values and the built-in "P_" properties, not the hidden values.
constexpr int kListedKinds = 255;

}  // namespace zel_PropertyListInfo_cpp

zel_PropertyListInfo::zel_PropertyListInfo() = default;

zel_PropertyListInfo::zel_PropertyListInfo(VWindow* owner) : zel_InfoObject(owner) {}

zel_PropertyListInfo::~zel_PropertyListInfo()
{
    // Values still listed (a run that ended by an exception) go back to their object.
    if (m_object && m_properties.count() > 0)
        m_object->deletePropertyList(m_properties);
}

void zel_PropertyListInfo::fillList(zel_PropertyObject* object)
{
    bindStandardControls(object);
    m_object = object;
    m_tableView = kit_cast<VListBox>(findControl(L"tableview"));
    if (!m_tableView || !m_object)
        return;
    m_object->getProperties(m_properties, zel_PropertyListInfo_cpp::kListedKinds);
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(m_properties.count());
    for (std::uint32_t i = 0; i < m_properties.count(); ++i) {
        const zel_Property* value = m_properties.at(i);
        rows.push_back({value ? std::wstring(vc_String(value->name().asChar()).wstr()) : std::wstring()});
    }
    m_tableView->setRows({}, {std::max(m_tableView->frame().width - 24, 40)}, std::move(rows));
}

zel_Property zel_PropertyListInfo::chooseProperty(zel_PropertyObject* object)
{
    loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"Propertylist"));
    fillList(object);
    showModal();
    zel_Property result;
    if (wasAccepted() && m_tableView) {
        const int row = m_tableView->chosenRow();
        if (row >= 0 && std::uint32_t(row) < m_properties.count() && m_properties.at(std::uint32_t(row)))
            result = *m_properties.at(std::uint32_t(row));
    }
    if (m_object)
        m_object->deletePropertyList(m_properties);
    return zel_Property(result);
}
