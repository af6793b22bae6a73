// The popup command that chooses the property set of a free object: the
// object type its "P_originaltype" names defines which properties it may
// have. Without an original type the user first chooses the object class
// among the default objects; then the column label editor offers the
// default object's properties beside the ones the object has, and the
// choice is applied: new ones are copied from the default object, dropped
// ones lose their stored value.
#include "giu_PopupCommands_frame.h"
#include "giu_PopupUtil.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoManager.h"
#include "zel_LabelDialog.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectSorter.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

void giu_addTextValue(zel_TableLine* line, const char* name, const vc_String& text);

namespace giu_PopupCommands_addproperty_cpp {

const wchar_t* const kOriginalType = L"P_originaltype";
// Values of a free object that belong to no property set.
const char* const kNotInSet =
    "DEFAULTOBJBIB:DEFAULTOBJECTCOUNT:GEWERK:CHECKIN_TIME:CHECKIN_USER:CHECKOUT_TIME:NOTIFICATION:ORDER_NO:"
    "PNAME_INT:REVISION_ID:VERSION_ID";

// The owner of the command's dialogs: the layer's dialog parent when it has
// a window, else none (a dialog cannot be made inside a window that is not there).
VWindow* dialogOwner()
{
    VWindow* parent = giu_GuiContext::instance().dialogParent();
    return parent != nullptr && parent->exists() ? parent : nullptr;
}

bool inPropertySet(const std::string& name)
{
    static const zel_TokenString excluded(kNotInSet, ":");
    return !name.empty() && name.compare(0, 2, "P_") != 0 && excluded.findWord(zel_String(name.c_str())) < 0;
}

// The user's choice of an object class: the type code of the first chosen
// default object; empty when cancelled or nothing was chosen.
std::string chooseObjectClass(zel_ObjectManager& manager)
{
    vc_Collection<zel_WorldObject> defaults;
    manager.defaultObjects(defaults);
    std::vector<std::unique_ptr<zel_TableLine>> owned;
    vc_Collection<zel_PropertyObject> lines;
    for (std::uint32_t i = 0; i < defaults.count(); ++i) {
        zel_WorldObject* object = defaults.at(i);
        auto line = std::make_unique<zel_TableLine>(object->name());
        giu_addTextValue(line.get(), "P_name", vc_String(object->name().asWChar()));
        line->setType(object->type().asChar());
        giu_addTextValue(line.get(), "P_translatedtype",
                         zel_LangInterface::langStr(vc_String(object->type().asChar())));
        lines.append(line.get());
        owned.push_back(std::move(line));
    }
    zel_ObjectSorter sorter(zel_TokenString("P_translatedtype", ";"));
    sorter.sortByText(lines);
    const zel_UcTokenString columns(L"P_translatedtype;P_name", L";");
    const vc_String title = zel_LangInterface::langStr(vc_String(L"SELECT_OBJ_CLASS"));

    zel_TableDialog::Objects chosen;
    const bool accepted = zel_TableDialog::runShared(dialogOwner(), [&](zel_TableDialog& dialog) {
        dialog.runSelectionWithLabel(chosen, title.asWChar(), lines, columns, columns, 1, -1, false, false);
    });
    if (!accepted || chosen.count() == 0)
        return std::string();
    return chosen.at(0)->type().asChar();
}

}  // namespace giu_PopupCommands_addproperty_cpp

void giu_PopupUtil::onAddProperty(VMenuItem&)
{
    using namespace giu_PopupCommands_addproperty_cpp;
    zel_PropertyObject* object = currentObject();
    if (object == nullptr)
        return;
    zel_ObjectManager* manager = giu_sessionObjectManager();
    if (manager == nullptr)
        return;
    if (object->getPropertyValue(kOriginalType).isEmpty()) {
        const std::string type = chooseObjectClass(*manager);
        if (!type.empty())
            object->setPropertyText(vc_String(kOriginalType), vc_String(type.c_str()), false);
    }
    const vc_String originalType = object->getPropertyValue(kOriginalType);
    if (originalType.isEmpty())
        return;

    vc_Collection<zel_Property> values;
    object->getProperties(values, 0x8);
    std::vector<zel_Property*> listed;
    std::string names;
    std::wstring labels;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        const std::string name = value->name().asChar();
        if (!inPropertySet(name))
            continue;
        names += (listed.empty() ? "" : ":") + name;
        labels += (listed.empty() ? L"" : L":") + std::wstring(value->label().asWChar());
        listed.push_back(value);
    }
    auto chosenNames = std::make_unique<zel_TokenString>(names.c_str(), ":");
    auto titles = std::make_unique<zel_UcTokenString>(labels.c_str(), L":");
    zel_WorldObject* source = manager->defaultObjectOfType(zel_String(originalType.wstr().c_str()).asChar());

    zel_LabelDialog editor(dialogOwner());
    editor.editForObject(*titles, *chosenNames, source, zel_LabelDialog::kTreeLabel);
    if (editor.wasAccepted()) {
        std::set<std::string> chosen;
        for (int i = 0; i < chosenNames->wordNumber(); ++i)
            chosen.insert(chosenNames->word(i).asChar());
        std::set<std::string> had;
        for (zel_Property* value : listed)
            had.insert(value->name().asChar());
        if (source != nullptr) {
            for (const std::string& name : chosen) {
                // Built-ins and bookkeeping values are never part of the set.
                if (had.count(name) != 0 || !inPropertySet(name))
                    continue;
                if (zel_OwnedProperty value{source, zel_UcString(name.c_str())}) {
                    object->setPropertyFrom(value.get());
                }
            }
        }
        for (zel_Property* value : listed)
            if (chosen.count(value->name().asChar()) == 0)
                object->resetProperty(value);
    }
    object->deletePropertyList(values);
}
