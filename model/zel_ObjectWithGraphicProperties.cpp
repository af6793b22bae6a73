// Source unit OBJWGRA: the built-in properties of objects with graphics: the no-graphic mark, the creation
// and update stamps as texts, and the first drawing that shows the object. They are computed for every call
// and never stored as property values.

#include "zel_ObjectWithGraphic.h"

#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Property.h"
#include "zel_XObjectGraphic.h"

#include <cwchar>
#include <string>

namespace {

constexpr const char* kGraphicPropertiesUnit = "OBJWGRA";
constexpr uint32_t kNoGraphicBit = 0x08;

// The stamp texts, by name.
struct StampProperty {
    const wchar_t* name;
    zel_String& (zel_ObjectWithGraphic::*text)(zel_String&) const;
};
const StampProperty kStampProperties[] = {
    {L"P_creationdatetime", &zel_ObjectWithGraphic::getCreationDateTimeText},
    {L"P_creationdate", &zel_ObjectWithGraphic::getCreationDateText},
    {L"P_updatedatetime", &zel_ObjectWithGraphic::getUpdateDateTimeText},
    {L"P_updatedate", &zel_ObjectWithGraphic::getUpdateDateText},
};

}  // namespace

zel_Property* zel_ObjectWithGraphic::getProperty(const zel_UcString& name)
{
    if (zel_Property* value = zel_PropertyObject::getProperty(name))
        return value;
    const wchar_t* wide = name.asWChar();
    const std::string narrow = vc_String(wide).asChar();
    if (std::wcscmp(wide, L"P_nographic") == 0)
        return new zel_Property("P_nographic", hasOptionBits(kNoGraphicBit) ? 1 : 0, this);
    for (const StampProperty& stamp : kStampProperties) {
        if (std::wcscmp(wide, stamp.name) != 0)
            continue;
        // Reading a date does not retype the property's definition: a read changes nothing stored.
        zel_String text;
        auto* value = new zel_Property(narrow.c_str(), (this->*stamp.text)(text).asChar(), this);
        value->setReadOnly(true);
        return value;
    }
    if (std::wcscmp(wide, L"P_acaddrawingname") == 0) {
        vc_Collection<zel_UcString> names;
        getDrawingNames(names);
        auto* value = new zel_Property("P_acaddrawingname", names.count() > 0 ? *names.at(0) : zel_UcString(L""), this);
        names.clearAndDestroy();
        return value;
    }
    return nullptr;
}

void zel_ObjectWithGraphic::getDrawingNames(vc_Collection<zel_UcString>& names)
{
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kGraphicPropertiesUnit, __LINE__, [&] {
            zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
            zel_CadDrawing* drawing = graphic ? plantlinks::drawingLinkOf(graphic).get() : nullptr;
            if (drawing)
                names.append(new zel_UcString(drawing->name()));
        });
}

int zel_ObjectWithGraphic::setProperty(zel_Property* value, bool recalculate)
{
    if (!value || !(value->name() == "P_nographic"))
        return zel_PropertyObject::setProperty(value, recalculate);
    const bool wanted = value->boolValue();
    const bool current = hasOptionBits(kNoGraphicBit);
    if (wanted == current)
        return 3;
    const std::wstring newText = value->value().asWChar();
    zel_ChangeNotices::current()->propertyChanged(this, "P_nographic", current ? L"1" : L"0", newText.c_str(), 0);
    setOptionBits(kNoGraphicBit, wanted);
    return 2;
}

void zel_ObjectWithGraphic::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    if (flags & 0x4)
        for (const char* name : {"P_nographic", "P_creationdatetime", "P_creationdate", "P_updatedatetime", "P_updatedate"})
            values.append(new zel_Property(name, L"", this));
    zel_PropertyObject::getProperties(values, flags);
}
