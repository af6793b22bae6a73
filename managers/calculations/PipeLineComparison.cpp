// The P&ID and 3-D comparison properties of piping objects (PipeLineComparison.h).

#include "PipeLineComparison.h"

#include "ow_PropertyDefinition.h"
#include "vc_String.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstring>
#include <string>

const PipeLineComparisonProperty kPipeLineComparisonProperties[8] = {
    {"P_connectedinpid_cp1", L"PLINECONNECTION=*,ZELEPID,1"}, {"P_nominalsizeinpid_cp1", L"PLINEDNINFO=*,ZELEPID,1"},
    {"P_connectedinpid_cp2", L"PLINECONNECTION=*,ZELEPID,2"}, {"P_nominalsizeinpid_cp2", L"PLINEDNINFO=*,ZELEPID,2"},
    {"P_connectedin3d_cp1", L"PLINECONNECTION=*,ZODIDOZO,1"}, {"P_nominalsizein3d_cp1", L"PLINEDNINFO=*,ZODIDOZO,1"},
    {"P_connectedin3d_cp2", L"PLINECONNECTION=*,ZODIDOZO,2"}, {"P_nominalsizein3d_cp2", L"PLINEDNINFO=*,ZODIDOZO,2"},
};

void addComparisonProperties(zel_PropertyObject* object)
{
    if (!object)
        return;
    for (const PipeLineComparisonProperty& property : kPipeLineComparisonProperties)
        addCalculatedProperty(object, property.name, property.formula);
}

void addCalculatedProperty(zel_PropertyObject* object, const char* name, const wchar_t* formula)
{
    if (!object)
        return;
    long position = 0;
    if (object->findPropertyIndex(name, position))
        return;
    // The empty text makes the stored value when a definition of the name
    // for the object's type is at hand.
    object->setPropertyText(vc_String(name), vc_String(L""), false);
    zel_OwnedProperty value(object, zel_UcString(vc_String(name).wstr().c_str()));
    if (!value)
        return;
    // The definition is shared by every object of the type.
    if (ow_PropertyDefinition* definition = value->definition()) {
        definition->setUcFormula(zel_UcString(formula));
        definition->setAccessTypeName(zel_String("CALCALWAYS"));
    }
}

bool comparisonAgrees(zel_PropertyObject* object)
{
    if (!object)
        return false;
    static const char* const kPairs[4][2] = {
        {"P_nominalsizein3d_cp1", "P_nominalsizeinpid_cp1"},
        {"P_nominalsizein3d_cp2", "P_nominalsizeinpid_cp2"},
        {"P_connectedin3d_cp1", "P_connectedinpid_cp1"},
        {"P_connectedin3d_cp2", "P_connectedinpid_cp2"},
    };
    for (const auto& pair : kPairs)
        if (!propertiesAgree(object, pair[0], pair[1]))
            return false;
    return true;
}

bool propertiesAgree(zel_PropertyObject* object, const char* first, const char* second)
{
    if (!object)
        return false;
    const zel_OwnedProperty a(object, zel_UcString(vc_String(first).wstr().c_str()));
    const zel_OwnedProperty b(object, zel_UcString(vc_String(second).wstr().c_str()));
    if (!a.get() && !b.get())
        return true;
    if (!a.get() || !b.get()) {
        zel_Property* present = a.get() ? a.get() : b.get();
        const wchar_t* text = present->value().asWChar();
        return !text || *text == L'\0';
    }
    if (a.get()->isEqual(*b.get()))
        return true;
    const std::string left = vc_String(a.get()->formattedValue().asWChar()).asChar();
    const std::string right = vc_String(b.get()->formattedValue().asWChar()).asChar();
    return left == right;
}
