#include "zel_SelectListButton.h"

#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"

V_CLASS_DEFINE(zel_SelectListButton, VBitMapButton)

namespace zel_SelectListButton_cpp {

// The value text of an object's property; empty when it has none.
zel_UcString valueText(zel_PropertyObject* object, const zel_String& name)
{
    if (object == nullptr)
        return zel_UcString();
    zel_Property* value = object->getProperty(zel_UcString(name.asChar()));
    if (value == nullptr)
        return zel_UcString();
    zel_UcString text = value->value();
    object->deleteProperty(value);
    return text;
}

}  // namespace zel_SelectListButton_cpp

zel_SelectListButton::zel_SelectListButton() = default;

zel_SelectListButton::zel_SelectListButton(const VFrame& frame, VWindow* parent, zel_TableView* view)
    : m_view(view)
{
    create(parent, frame, ui::style::Visible);
}

zel_SelectListButton::~zel_SelectListButton() noexcept = default;

void zel_SelectListButton::setRows(vc_Collection<zel_PropertyObject>* rows, bool resetFilter)
{
    m_rows = rows;
    m_refillNeeded = 1;
    m_passes.assign(rows != nullptr ? rows->count() : 0u, 1);
    if (resetFilter) {
        m_filtering = 0;
        m_needsReevaluation = 0;
        m_choice = zel_UcString();
    } else {
        m_filtering = m_anyMatch ? 1 : 0;
        m_needsReevaluation = m_anyMatch ? 1 : 0;
    }
}

int zel_SelectListButton::passes(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_passes.size()))
        return 0;
    return m_passes[static_cast<std::size_t>(index)];
}

int zel_SelectListButton::judge(int index) const
{
    zel_PropertyObject* object = m_rows->at(static_cast<std::uint32_t>(index));
    return zel_SelectListButton_cpp::valueText(object, m_propertyName) == m_choice ? 1 : 0;
}

void zel_SelectListButton::reevaluate()
{
    m_anyMatch = false;
    if (m_filtering != 0 && m_rows != nullptr) {
        for (int i = 0; i < static_cast<int>(m_passes.size()); ++i) {
            if (m_view != nullptr && m_view->isRowExcluded(i))
                continue;
            m_passes[static_cast<std::size_t>(i)] = judge(i);
            m_anyMatch = m_anyMatch || m_passes[static_cast<std::size_t>(i)] != 0;
        }
    }
    m_needsReevaluation = 0;
}

void zel_SelectListButton::chooseValue(const zel_UcString& text)
{
    m_choice = text;
    m_anyMatch = false;
    m_filtering = text.length() > 0 ? 1 : 0;
    for (int i = 0; i < static_cast<int>(m_passes.size()); ++i) {
        m_passes[static_cast<std::size_t>(i)] = m_filtering != 0 ? judge(i) : 1;
        m_anyMatch = m_anyMatch || m_passes[static_cast<std::size_t>(i)] != 0;
    }
    m_needsReevaluation = 1;
    m_refillNeeded = 1;
}

void zel_SelectListButton::copyState(const zel_SelectListButton& other)
{
    m_anyMatch = other.m_anyMatch;
    m_choice = other.m_choice;
    m_filtering = other.m_filtering;
    m_typeFilterMode = other.m_typeFilterMode;
    m_refillNeeded = other.m_refillNeeded;
    m_needsReevaluation = other.m_needsReevaluation;
    for (std::size_t i = 0; i < m_passes.size(); ++i)
        m_passes[i] = i < other.m_passes.size() ? other.m_passes[i] : 1;
}

void zel_SelectListButton::fillListBox(VWindow*) {}
