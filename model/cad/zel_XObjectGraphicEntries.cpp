// Source unit XOBJGRA: the graphic entry and key of an object graphic, what is decided by them (parametric,
// main graphic, assignments, flow dependency), and the graphic's own built-in properties and type text.

#include "zel_XObjectGraphic.h"

#include "CadEntityInterface.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kEntriesUnit = "XOBJGRA";

// The graphic types of variants and part shapes, whose geometry follows parameters.
constexpr int kVariantType = 20;
constexpr int kFirstPartShapeType = 100;

}  // namespace

// --- graphic entry and key ------------------------------------------------------------------------------------

zel_GraphicEntry* zel_XObjectGraphic::getGraphicEntry()
{
    zel_GraphicEntry* handle = nullptr;
    ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        ow_GraphicEntry* entry = pGraEntry.get();
        zel_ObjectWithGraphic* owner = entry ? pGraphicObj.get() : nullptr;
        if (entry && owner)
            handle = new zel_GraphicEntry(entry, graphicEntryManager(), owner);
    });
    return handle;
}

bool zel_XObjectGraphic::deleteGraphicEntry(zel_GraphicEntry*& handle)
{
    if (!handle)
        return false;
    return zel_GraphicEntry::deleteEntry(&handle);
}

zel_GraphicKey zel_XObjectGraphic::getGraphicKey()
{
    zel_GraphicKey key;
    ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        if (ow_GraphicEntry* entry = pGraEntry.get())
            key.assign(entry->getGraphicKey());
    });
    return key;
}

void zel_XObjectGraphic::setGraphicKey(const zel_GraphicKey& key)
{
    ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        if (ow_GraphicEntry* entry = pGraEntry.get())
            entry->setGraphicKey(key);
    });
}

bool zel_XObjectGraphic::hasGraphicKey(const zel_GraphicKey& key)
{
    bool answer = false;
    ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        if (ow_GraphicEntry* entry = pGraEntry.get())
            answer = entry->getGraphicKey() == key;
    });
    return answer;
}

bool zel_XObjectGraphic::is3d()
{
    bool answer = false;
    ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        if (ow_GraphicEntry* entry = pGraEntry.get())
            answer = entry->getGraphicKey().is3D();
    });
    return answer;
}

bool zel_XObjectGraphic::isParametric()
{
    bool answer = false;
    ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        if (ow_GraphicEntry* entry = pGraEntry.get()) {
            const int type = entry->getGraphicType();
            answer = type >= kFirstPartShapeType || type == kVariantType;
        }
    });
    return answer;
}

bool zel_XObjectGraphic::isMainGraphicInDrawing()
{
    bool answer = true;
    const bool read = ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        zel_ObjectWithGraphic* owner = pGraphicObj.get();
        ow_GraphicEntry* entry = owner ? pGraEntry.get() : nullptr;
        if (!entry) {
            answer = false;
            return;
        }
        const int reality = entry->getGraphicKey().getReality();
        if (reality == zel_GraphicKey::Real3D)
            return;
        if (reality == zel_GraphicKey::Text) {
            answer = false;
            return;
        }
        zel_CadDrawing* drawing = getDrawing();
        vc_Collection<zel_XObjectGraphic> graphics;
        owner->getObjectGraphics(graphics);
        for (std::uint32_t i = 0; i < graphics.count(); ++i) {
            zel_XObjectGraphic* other = graphics.at(i);
            if (!other || other == this)
                continue;
            if (other->getGraphicKey().getReality() < reality && other->getDrawing() == drawing) {
                answer = false;
                return;
            }
        }
    });
    return read ? answer : true;
}

zel_UcString zel_XObjectGraphic::propertyAssignmentValue(const wchar_t* name)
{
    zel_UcString result;
    ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        ow_GraphicEntry* entry = pGraphicObj.is_null() ? nullptr : pGraEntry.get();
        if (!entry || !name)
            return;
        vc_Collection<zel_TokenString> assignments;
        entry->getPropertyAssignments(assignments);
        const zel_String wanted(name);
        for (std::uint32_t i = 0; i < assignments.count(); ++i) {
            zel_TokenString* assignment = assignments.at(i);
            if (assignment && std::strcmp(assignment->word(0).asChar(), wanted.asChar()) == 0) {
                result = zel_UcString(assignment->word(1).asChar());
                return;
            }
        }
    });
    return result;
}

int zel_XObjectGraphic::flowDependency()
{
    zel_ObjectWithGraphic* owner = graphicObject();
    if (!owner)
        return 0;
    const zel_OwnedProperty value(owner, zel_UcString(L"FLOWDEPEND"));
    return value ? value->intValue() : 0;
}

// --- built-in properties -----------------------------------------------------------------------------------------

zel_Property* zel_XObjectGraphic::getProperty(const zel_UcString& name)
{
    if (zel_Property* value = zel_XCadObject::getProperty(name))
        return value;
    const zel_String narrowName(name.asWChar());
    const char* key = narrowName.asChar();
    zel_Property* value = nullptr;
    if (std::strcmp(key, "P_drawingname") == 0) {
        if (zel_CadDrawing* drawing = pDrawing.is_null() ? nullptr : getDrawing())
            value = new zel_Property("P_drawingname", drawing->name(), this);
    } else if (!pGraEntry.is_null()) {
        ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
            ow_GraphicEntry* entry = pGraEntry.get();
            if (!entry)
                return;
            const zel_GraphicKey& graphicKey = entry->getGraphicKey();
            if (std::strcmp(key, "P_granorm") == 0)
                value = new zel_Property("P_granorm", graphicKey.getNormName(), this);
            else if (std::strcmp(key, "P_grareal") == 0)
                value = new zel_Property("P_grareal", graphicKey.getRealityName(), this);
            else if (std::strcmp(key, "P_viewtype") == 0)
                value = new zel_Property(
                    "P_viewtype",
                    zel_UcString(zel_LangInterface::langStr(vc_String(graphicKey.getViewType().asChar())).asWChar()),
                    this);
        });
    }
    if (!value) {
        static const char* const axes[] = {"P_originX", "P_originY", "P_originZ"};
        for (int axis = 0; axis < 3 && !value; ++axis) {
            if (std::strcmp(key, axes[axis]) != 0)
                continue;
            zel_Point origin(0.0, 0.0, 0.0);
            getValidOrigin(origin);
            const double coordinate = axis == 0 ? origin.x() : axis == 1 ? origin.y() : origin.z();
            value = new zel_Property(axes[axis], coordinate, this);
        }
    }
    if (value)
        value->setReadOnly(true);
    return value;
}

void zel_XObjectGraphic::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    if (flags & 4) {
        for (const char* name : {"P_drawingname", "P_granorm", "P_grareal", "P_viewtype"})
            values.append(new zel_Property(name, "", this));
    }
    zel_PropertyObject::getProperties(values, flags);
}

int zel_XObjectGraphic::setProperty(zel_Property* value, bool recalculate)
{
    return zel_XCadObject::setProperty(value, recalculate);
}

zel_String* zel_XObjectGraphic::typeCopy() const
{
    static const char* const texts[] = {"3DSYMBOL", "2DSYMBOL", "SYMBOL", "GRATEXT"};
    auto* self = const_cast<zel_XObjectGraphic*>(this);
    const char* text = "";
    ow_model::guardAccess(self, kEntriesUnit, __LINE__, [&] {
        if (ow_GraphicEntry* entry = pGraEntry.get()) {
            const int reality = entry->getGraphicKey().getReality();
            if (reality >= 0 && reality <= 3)
                text = texts[reality];
        }
    });
    return new zel_String(text);
}

// --- connection-set data ------------------------------------------------------------------------------------------

void zel_XObjectGraphic::writeConnectionSetData(int number)
{
    writeConnectionSetRecord(number, L"ObjectGraphic", nullptr);
}

void zel_XObjectGraphic::writeConnectionSetRecord(int number, const wchar_t* kind, const zel_UcString* viewportNumber)
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities)
        return;
    const zel_UcString loid(theDatabase().loidText(this).asChar());
    for (int i = 0; i < pHandles.wordNumber(); ++i) {
        const zel_UcString handle(pHandles.word(i).asChar());
        auto write = [&](const wchar_t* key, const zel_UcString& value) {
            entities->setEntityData(handle, zel_UcString(key), value);
        };
        write(L"ZEL-CONSET-NR", zel_UcString(number));
        write(L"ZEL-CONSET-ID", zel_UcString(kind));
        write(L"ZEL-CONSET-LOID", loid);
        if (viewportNumber)
            write(L"ZEL-CONSET-VIEWPORT-NR", *viewportNumber);
        ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
            ow_GraphicEntry* entry = pGraEntry.get();
            if (!entry)
                return;
            const zel_GraphicKey& key = entry->getGraphicKey();
            write(L"ZEL-CONSET-NORM", key.getNormName());
            write(L"ZEL-CONSET-REALITY", key.getRealityName());
            write(L"ZEL-CONSET-VIEWTYPE", zel_UcString(key.getViewType().asChar()));
        });
        for (const auto& [name, key] : {std::pair{L"P_blockfilename", L"ZEL-CONSET-BLOCKFILE"},
                                        std::pair{L"PropTextLayer", L"ZEL-CONSET-PROPTXTLAYER"},
                                        std::pair{L"UserLayer", L"ZEL-CONSET-USERLAYER"}}) {
            if (zel_OwnedProperty value{this, zel_UcString(name)}) {
                write(key, value->value());
            }
        }
        for (std::size_t p = 0; p < pProperties.size(); ++p) {
            ow_Property* stored = pProperties[p].get();
            if (!stored || std::strncmp(stored->name().asChar(), "VC3D_VARIANT_", 13) != 0)
                continue;
            write(zel_UcString((std::string("PROP_") + stored->name().asChar()).c_str()).asWChar(), stored->ucValue());
        }
    }
}

// --- property assignments of the entry --------------------------------------------------------------------------

namespace {

// The ";"-separated LOID texts with every word equal to the old one replaced by the new one. Only whole words
// are replaced: an old LOID that is part of a longer one stays as it is.
std::wstring replaceLoidWord(const std::wstring& text, const std::wstring& oldLoid, const std::wstring& newLoid)
{
    std::wstring result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L';', start);
        const std::wstring word = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        result += word == oldLoid ? newLoid : word;
        if (end == std::wstring::npos)
            break;
        result += L';';
        start = end + 1;
    }
    return result;
}

}  // namespace

void zel_XObjectGraphic::setPropertyAssignment(const vc_Collection<zel_TokenString>& assignments)
{
    ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        ow_GraphicEntry* entry = pGraEntry.get();
        if (!entry)
            return;
        zel_ObjectWithGraphic* owner = graphicObject();
        zel_OwnedProperty entries(owner, zel_UcString(L"P_articlegraphicentries"));
        const std::wstring oldLoid = entries ? zel_UcString(theDatabase().loidText(entry).asChar()).asWChar() : L"";
        zel_GraphicEntry handle(entry, graphicEntryManager(), owner);
        handle.setPropertyAssignments(assignments, false);
        // The graphic relinks under its own change protocol, as every other change of its entry does.
        if (handle.entry() != entry && prepareChange()) {
            pGraEntry = handle.entry();
            noteChangeDone();
        }
        if (!entries)
            return;
        const std::wstring newLoid = zel_UcString(theDatabase().loidText(pGraEntry.get()).asChar()).asWChar();
        if (newLoid != oldLoid) {
            entries->setValue(zel_UcString(replaceLoidWord(entries->value().asWChar(), oldLoid, newLoid).c_str()));
            owner->setProperty(entries.get(), true);
        }
    });
}

void zel_XObjectGraphic::addPropertyAssignment(const zel_TokenString& assignment)
{
    ow_model::guardAccess(this, kEntriesUnit, __LINE__, [&] {
        ow_GraphicEntry* entry = pGraEntry.get();
        if (!entry)
            return;
        zel_GraphicEntry handle(entry, graphicEntryManager(), graphicObject());
        {
            // The copy lands in the graphic's database; the former default comes back also after a failure.
            ow_model::DefaultDatabaseSwitch here(this);
            auto* copy = new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(assignment);
            handle.addPropertyAssignment(copy, false);
        }
        if (handle.entry() != entry && prepareChange()) {
            pGraEntry = handle.entry();
            noteChangeDone();
        }
    });
}
