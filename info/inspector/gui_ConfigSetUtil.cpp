#include "gui_ConfigSetUtil.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_SuiteDialogs.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_Split.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UpdateManagerInfo.h"

#include <string>

namespace gui_ConfigSetUtil_cpp {

zel_PropertyObject* editedSet = nullptr;

std::wstring word(const std::wstring& text, wchar_t separator, std::size_t index)
{
    const std::vector<std::wstring> all = vc_split(text, separator, vc_Pieces::allOrNone);
    return index < all.size() ? all[index] : std::wstring();
}

// The sub-objects a configuration set configures.
void collectSubObjects(zel_PropertyObject* set, vc_Collection<zel_PropertyObject>& subs)
{
    set->collectObjectsBySpec(subs, zel_TokenString(" ;SUB;STRUCTURE,COMPOSITE;;", ";"), 0);
}

// The first property manager of the definition database; null when none.
ow_PropertyManager* definitionManager()
{
    PLinkVstr found;
    {
        ow_DirtyHelper keepDirty;
        found = PClassObject<ow_PropertyManager>::Pointer()->select(theDatabase().definitionDbName().asChar(), 0,
                                                                    PPredicate());
    }
    return found.size() == 0 ? nullptr : static_cast<ow_PropertyManager*>(found[0].get());
}

bool offered(int accessType)
{
    switch (accessType) {
    case 1:   // READONLY
    case 20:  // READONLYOVERWRITE
    case 2:   // CALCULATE
    case 7:   // CALCALWAYS
    case 16:  // CALCONDEMAND
    case 3:   // LINKABLE
    case 13:  // FIRSTLINK
    case 14:  // DIRECTMAJOR
        return false;
    default:
        return true;
    }
}

// Clears the edited set however the edit ends, so that no callback reaches a
// set after its dialog is gone.
struct EditedSetScope {
    explicit EditedSetScope(zel_PropertyObject* set) { editedSet = set; }
    ~EditedSetScope() { editedSet = nullptr; }
    EditedSetScope(const EditedSetScope&) = delete;
    EditedSetScope& operator=(const EditedSetScope&) = delete;
};

}  // namespace gui_ConfigSetUtil_cpp

zel_PropertyObject* gui_ConfigSetUtil::currentSet()
{
    return gui_ConfigSetUtil_cpp::editedSet;
}

void gui_ConfigSetUtil::editConfigurationSet(zel_PropertyObject* set)
{
    using namespace gui_ConfigSetUtil_cpp;
    if (set == nullptr)
        return;
    EditedSetScope scope(set);

    vc_String description;
    if (zel_OwnedProperty stored{set, zel_UcString(L"CONFIGSET")}) {
        description = vc_String(stored->value().asWChar());
    } else {
        zel_Property created("CONFIGSET", L"", set);
        set->setPropertyFrom(&created);
    }

    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();

    const giu_SuiteDialogs::ConfigurationCallbacks callbacks{
        &gui_ConfigSetUtil::listPropertyNames, &gui_ConfigSetUtil::listObjects, &gui_ConfigSetUtil::displayText,
        &gui_ConfigSetUtil::listValues};
    const vc_String values =
        giu_SuiteDialogs::instance().selectConfiguration(description, callbacks, vc_String(L","), vc_String(L"TEST"));
    set->setPropertyValue(vc_String(L"CONFIGSET"), description.wstr().c_str());

    struct Key {
        std::wstring property;
        std::wstring syncId;
    };
    std::vector<Key> keys;
    for (const std::wstring& text : vc_split(word(description.wstr(), L':', 0), L',', vc_Pieces::allOrNone)) {
        Key key{word(word(text, L'.', 0), L'@', 0), word(text, L'.', 1)};
        keys.push_back(key);
    }
    const std::vector<std::wstring> chosen = vc_split(values.wstr(), L',', vc_Pieces::allOrNone);

    vc_Collection<zel_PropertyObject> subs;
    collectSubObjects(set, subs);
    for (std::uint32_t i = 0; i < subs.count(); ++i) {
        zel_PropertyObject* sub = subs.at(i);
        const std::wstring syncId = sub->getPropertyValue(L"SYNC_ID").wstr();
        // A sub-object without a sync id belongs to no key.
        if (syncId.empty())
            continue;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (keys[k].syncId != syncId || keys[k].property.empty())
                continue;
            const std::wstring value = k < chosen.size() ? chosen[k] : std::wstring();
            sub->setPropertyValue(vc_String(keys[k].property), value.c_str());
        }
    }
}

void gui_ConfigSetUtil::listPropertyNames(const vc_String& type, std::vector<vc_String>& names)
{
    using namespace gui_ConfigSetUtil_cpp;
    try {
        ow_DirtyHelper keepDirty;
        ow_PropertyManager* manager = definitionManager();
        if (manager == nullptr)
            return;
        vc_Collection<vc_String> all;
        manager->definitionNames(type, all);
        const zel_String typeCode(type.asChar());
        for (std::uint32_t i = 0; i < all.count(); ++i) {
            ow_PropertyDefinition* definition = manager->definition(all.at(i)->asChar(), typeCode);
            if (definition != nullptr && offered(definition->accessType()))
                names.push_back(*all.at(i));
        }
        all.clearAndDestroy();
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, "gui_ConfigSetUtil", 170);
    }
}

void gui_ConfigSetUtil::listObjects(std::vector<vc_String>& objects)
{
    zel_PropertyObject* set = currentSet();
    if (set == nullptr)
        return;
    vc_Collection<zel_PropertyObject> subs;
    gui_ConfigSetUtil_cpp::collectSubObjects(set, subs);
    for (std::uint32_t i = 0; i < subs.count(); ++i) {
        zel_PropertyObject* sub = subs.at(i);
        objects.emplace_back(
            vc_String(vc_String(sub->type().asChar()).wstr() + L"." + sub->getPropertyValue(L"SYNC_ID").wstr()));
    }
}

void gui_ConfigSetUtil::displayText(const vc_String& a, const vc_String& b, vc_String& text)
{
    text = vc_String(zel_LangInterface::langStr(a).wstr() + L" " + zel_LangInterface::langStr(b).wstr());
}

void gui_ConfigSetUtil::listValues(const vc_String& type, const vc_String& property, std::vector<vc_String>& values)
{
    ow_PropertyManager* manager = gui_ConfigSetUtil_cpp::definitionManager();
    if (manager == nullptr)
        return;
    ow_PropertyDefinition* definition = manager->definition(property.asChar(), zel_String(type.asChar()));
    if (definition == nullptr)
        return;
    const zel_TokenString& step = definition->step();
    for (int i = 0; i < step.wordNumber(); ++i)
        values.emplace_back(vc_String(step.word(i).asChar()));
}
