// Source unit OBJWGRA: the built-in properties of objects with graphics: the no-graphic mark, the creation
// and update stamps as texts, the first drawing that shows the object, the graphic status for a view type
// ("P_gs" and the view type), the values of the drawings and graphics that show the object ("CadDrawing.",
// "CadGraphic.") and its graphic entries filtered by key ("P_graphicentries"). They are computed for every
// call and never stored as property values. Reading a date or a graphic status settles its definition once:
// a date property's definition becomes a date, a status's definition editable.

#include "zel_ObjectWithGraphic.h"

#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_GraphicKey.h"
#include "zel_ListProperty.h"
#include "zel_Property.h"
#include "zel_UcTokenString.h"
#include "zel_XObjectGraphic.h"

#include <cwchar>
#include <cwctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

constexpr int kRealityText = 3;
constexpr int kRealityLayout = 4;

// The view type of a graphic key as text.
std::string viewTypeOf(const zel_GraphicKey& key)
{
    const char* text = key.getViewType().asChar();
    return text ? text : "";
}

// The objects whose graphic status is being computed: a tank and its cap ask each other.
std::set<const zel_ObjectWithGraphic*>& statusInProgress()
{
    static std::set<const zel_ObjectWithGraphic*> objects;
    return objects;
}

bool typeIn(const zel_PropertyObject* object, std::initializer_list<const char*> types)
{
    for (const char* t : types)
        if (object->type() == t)
            return true;
    return false;
}

}  // namespace

int zel_ObjectWithGraphic::graphicStatus(const std::string& viewType, const zel_UcString& name)
{
    if (hasOptionBits(kNoGraphicBit))
        return 0;
    int status = 0;
    const auto counts = [&](ow_GraphicEntry* entry) {
        if (!entry)
            return false;
        const zel_GraphicKey& key = entry->getGraphicKey();
        return viewTypeOf(key) == viewType && key.getReality() != kRealityText && key.getReality() != kRealityLayout;
    };
    for (std::size_t i = 0; i < pGraphicEntry.size() && status == 0; ++i)
        ow_model::guardAccess(this, kGraphicPropertiesUnit, __LINE__, [&] {
            if (counts(pGraphicEntry[i].get()))
                status = -1;
        });
    if (status == -1)
        for (std::size_t i = 0; i < pObjGraphics.size() && status != 1; ++i)
            ow_model::guardAccess(this, kGraphicPropertiesUnit, __LINE__, [&] {
                zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
                if (graphic && counts(graphic->graphicEntry()))
                    status = 1;
            });
    if (status != 0)
        return status;
    vc_Collection<zel_PropertyObject> relatives;
    const zel_TokenString none("", ";");
    if (typeIn(this, {"ZEL-TANK", "ZEL-PFIT", "ZEL-MWAY"})) {
        if (viewType != "ZODIDOZO")
            return 0;
        collectSubObjects(relatives, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        status = relatives.count() > 0 ? 1 : -1;
    } else if (typeIn(this, {"ZEL-POLT", "ZEL-PFLG", "ZEL-PBND", "ZEL-PBRD", "ZEL-TCAP", "ZEL-TBDY"})) {
        collectMajorObjects(relatives, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        status = relatives.count() > 0 ? 1 : (typeIn(this, {"ZEL-TCAP", "ZEL-TBDY"}) ? -1 : 0);
    } else {
        return 0;
    }
    // An object whose status is being computed is not asked again: that breaks the circle of a tank and
    // its cap, which ask each other.
    statusInProgress().insert(this);
    for (std::uint32_t i = 0; i < relatives.count(); ++i) {
        zel_PropertyObject* relative = relatives.at(i);
        if (relative->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer()) &&
            statusInProgress().count(static_cast<zel_ObjectWithGraphic*>(relative)))
            continue;
        zel_OwnedProperty value(relative, name);
        if (!value)
            continue;
        const int own = value->intValue();
        value.reset();
        if (own != 1)
            status = own;
        if (own == -1)
            break;
    }
    statusInProgress().erase(this);
    return status;
}

zel_Property* zel_ObjectWithGraphic::graphicValues(const std::wstring& name, bool fromGraphics)
{
    const std::size_t dot = name.find(L'.');
    const std::wstring second = name.substr(dot + 1, name.find(L'.', dot + 1) - dot - 1);
    const std::size_t colon = second.find(L':');
    std::string viewType;
    std::wstring property;
    bool byViewType = true;
    if (colon != std::wstring::npos) {
        viewType = vc_String(second.substr(0, colon).c_str()).asChar();
        property = second.substr(colon + 1);
    } else if (fromGraphics) {
        viewType = vc_String(second.c_str()).asChar();
    } else {
        property = second;
        byViewType = false;
    }
    zel_UcTokenString words(L"", L":");
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kGraphicPropertiesUnit, __LINE__, [&] {
            zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
            if (!graphic)
                return;
            // A graphic without entry has the default key (a symbol without view type).
            const zel_GraphicKey key = graphic->getGraphicKey();
            if (key.getReality() == kRealityText || (byViewType && viewTypeOf(key) != viewType))
                return;
            zel_CadDrawing* drawing = graphic->getDrawing();
            if (!drawing || property.empty())
                return;
            zel_PropertyObject* asked =
                fromGraphics ? static_cast<zel_PropertyObject*>(graphic) : static_cast<zel_PropertyObject*>(drawing);
            if (zel_OwnedProperty value{asked, zel_UcString(property.c_str())})
                words.addWord(value->value());
        });
    words.sort(true);
    return new zel_Property(vc_String(name.c_str()).asChar(), words.asWChar(), this);
}

zel_Property* zel_ObjectWithGraphic::graphicEntryList(const std::wstring& name)
{
    const std::size_t dot = name.find(L'.');
    std::vector<std::string> filter(3);
    if (dot != std::wstring::npos) {
        const std::wstring second = name.substr(dot + 1, name.find(L'.', dot + 1) - dot - 1);
        std::size_t start = 0;
        for (std::size_t part = 0; part < 3; ++part) {
            const std::size_t end = second.find(L':', start);
            filter[part] =
                vc_String(second.substr(start, end == std::wstring::npos ? end : end - start).c_str()).asChar();
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
    }
    vc_Collection<zel_PropertyObject> entries;
    for (std::size_t i = 0; i < pGraphicEntry.size(); ++i)
        ow_model::guardAccess(this, kGraphicPropertiesUnit, __LINE__, [&] {
            ow_GraphicEntry* entry = pGraphicEntry[i].get();
            if (!entry)
                return;
            const zel_GraphicKey& key = entry->getGraphicKey();
            if ((!filter[0].empty() && filter[0] != viewTypeOf(key)) ||
                (!filter[1].empty() && filter[1] != vc_String(key.getRealityName().asWChar()).asChar()) ||
                (!filter[2].empty() && filter[2] != vc_String(key.getNormName().asWChar()).asChar()))
                return;
            entries.append(entry);
        });
    auto* list = new zel_ListProperty("P_graphicentries", L"", this);
    list->setOwnsElements(false);
    list->setValueList(entries);
    return list;
}

zel_Property* zel_ObjectWithGraphic::getProperty(const zel_UcString& name)
{
    if (zel_Property* value = zel_PropertyObject::getProperty(name))
        return value;
    const wchar_t* wide = name.asWChar();
    // Most names asked here are none of these: the narrow name is made only
    // for an answer that carries it.
    const auto narrowName = [wide] { return std::string(vc_String(wide).asChar()); };
    if (std::wcscmp(wide, L"P_nographic") == 0)
        return new zel_Property("P_nographic", hasOptionBits(kNoGraphicBit) ? 1 : 0, this);
    for (const StampProperty& stamp : kStampProperties) {
        if (std::wcscmp(wide, stamp.name) != 0)
            continue;
        zel_String text;
        auto* value = new zel_Property(narrowName().c_str(), (this->*stamp.text)(text).asChar(), this);
        value->setReadOnly(true);
        // A date's definition that still says text becomes a date, so that tables and lists sort and show
        // the value as one.
        const bool dateOnly =
            std::wcscmp(stamp.name, L"P_creationdate") == 0 || std::wcscmp(stamp.name, L"P_updatedate") == 0;
        if (dateOnly && value->dataType() == ow_PropertyDataType::TEXT)
            if (ow_PropertyDefinition* definition = value->definition())
                definition->setDataType(ow_PropertyDataType::DATE);
        return value;
    }
    if (std::wcscmp(wide, L"P_acaddrawingname") == 0) {
        vc_Collection<zel_UcString> names;
        getDrawingNames(names);
        auto* value = new zel_Property("P_acaddrawingname", names.count() > 0 ? *names.at(0) : zel_UcString(L""), this);
        names.clearAndDestroy();
        return value;
    }
    if (std::wcsncmp(wide, L"P_gs", 4) == 0) {
        std::wstring viewType = wide + 4;
        for (wchar_t& c : viewType)
            c = wchar_t(std::towupper(c));
        const int status = graphicStatus(vc_String(viewType.c_str()).asChar(), name);
        auto* value = new zel_Property(narrowName().c_str(), status, this);
        if (ow_PropertyDefinition* definition = value->definition())
            definition->setAccessType(ow_PropertyAccessType::EDITABLE);
        return value;
    }
    const std::wstring_view whole(wide);
    const std::size_t dot = whole.find(L'.');
    const std::wstring_view first = whole.substr(0, dot);
    if (first == L"CadDrawing" || first == L"CadGraphic")
        return dot == std::wstring_view::npos ? nullptr : graphicValues(std::wstring(whole), first == L"CadGraphic");
    if (first == L"P_graphicentries")
        return graphicEntryList(std::wstring(whole));
    return nullptr;
}

void zel_ObjectWithGraphic::getDrawingNames(vc_Collection<zel_UcString>& names)
{
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kGraphicPropertiesUnit, __LINE__, [&] {
            zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
            zel_CadDrawing* drawing = graphic ? graphic->getDrawing() : nullptr;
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
        return SET_NOT_STORED;
    const std::wstring newText = value->value().asWChar();
    zel_ChangeNotices::current()->propertyChanged(this, "P_nographic", current ? L"1" : L"0", newText.c_str(), 0);
    setOptionBits(kNoGraphicBit, wanted);
    return SET_STORED;
}

void zel_ObjectWithGraphic::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    if (flags & 0x4)
        for (const char* name :
             {"P_nographic", "P_creationdatetime", "P_creationdate", "P_updatedatetime", "P_updatedate"})
            values.append(new zel_Property(name, L"", this));
    zel_PropertyObject::getProperties(values, flags);
}
