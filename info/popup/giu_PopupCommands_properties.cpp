// The popup commands of a line of a property table: clearing the value and
// setting it to the definition's standard value. A line holds copies of the
// object's values; the changed flag hands the line's new value to the table
// that owns the line, which writes it to the object. The values a line
// hands out are its own, so they change in place.
#include "giu_PopupUtil.h"

#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_String.h"
#include "zel_InfoObject.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"

#include <cstdint>

namespace giu_PopupCommands_properties_cpp {

// The number whose nine leading nines make a value count as empty ("---").
constexpr double kEmptyValue = 999999999.0;

void redraw(zel_InfoObject* info)
{
    if (info != nullptr && info->owner() != nullptr)
        info->owner()->update();
}

// The line and its value of a property-line popup; null when the popup is
// of another kind or the line has no value.
zel_Property* lineValue(zel_PropertyObject* object, uint32_t kind, zel_TableLine*& line)
{
    line = nullptr;
    if (object == nullptr || kind != giu_PopupUtil::PropertyLine)
        return nullptr;
    line = static_cast<zel_TableLine*>(object);
    return line->getProperty(zel_UcString(L"P_value"));
}

}  // namespace giu_PopupCommands_properties_cpp

namespace gpp = giu_PopupCommands_properties_cpp;

void giu_PopupUtil::onClearAndUnlockProperty(VMenuItem&)
{
    zel_TableLine* line = nullptr;
    zel_Property* value = gpp::lineValue(m_currentObject, m_objectKind, line);
    if (value == nullptr)
        return;
    value->setDoubleValue(gpp::kEmptyValue);
    line->setProperty(value, false);
    line->deleteProperty(value);
    line->setChanged(true);
    gpp::redraw(m_infoObject);
}

void giu_PopupUtil::onSetToDefaultValue(VMenuItem&)
{
    zel_TableLine* line = nullptr;
    zel_Property* value = gpp::lineValue(m_currentObject, m_objectKind, line);
    if (value == nullptr)
        return;
    ow_PropertyManager* properties = value->owner() != nullptr ? value->owner()->propertyManager() : nullptr;
    ow_PropertyDefinition* definition =
        properties != nullptr ? properties->definition(line->getPropertyValue(L"P_helpname").asChar(),
                                                       zel_String(line->getPropertyValue(L"P_helptype").asChar()))
                              : nullptr;
    ow_Property* standard = definition != nullptr ? definition->standardProperty() : nullptr;
    if (standard != nullptr) {
        value->setValue(standard->ucValue());
        line->setChanged(true);
    }
    line->deleteProperty(value);
    gpp::redraw(m_infoObject);
}
