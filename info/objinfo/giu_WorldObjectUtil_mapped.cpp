// Attaching through a temporary object of another type whose values are
// mapped back into the object, and a new plant object made from the entry
// chosen in the catalogue selector.
#include "giu_WorldObjectUtil.h"

#include "VirtualCmdSystem.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_KelvornObject.h"
#include "vc_SaveRestore.h"
#include "zel_CatalogSelector.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <string>

namespace giu_WorldObjectUtil_mapped_cpp {

// The filter line of a mapping: "0;1", then per pair and per entry
// property name of its list the condition name "=" object property.
vc_TokenString mappedFilterLine(const vc_TokenString& mapping)
{
    std::wstring line = L"0;1";
    for (int pair = 0; pair + 1 < mapping.wordNumber(); pair += 2) {
        const vc_TokenString names(mapping.word(pair), vc_String(L":"));
        const std::wstring property = mapping.word(pair + 1).wstr();
        for (int n = 0; n < names.wordNumber(); ++n)
            line += L";" + names.word(n).wstr() + L";=;" + property;
    }
    return vc_TokenString(vc_String(line));
}

// The temporary object's values of the mapped names written into the
// object's properties; of several names of one list the last one present
// wins.
void copyMappedValues(zel_PropertyObject* temporary, zel_PropertyObject* object, const vc_TokenString& mapping)
{
    for (int pair = 0; pair + 1 < mapping.wordNumber(); pair += 2) {
        const vc_TokenString names(mapping.word(pair), vc_String(L":"));
        const zel_UcString target(mapping.word(pair + 1).asWChar());
        for (int n = 0; n < names.wordNumber(); ++n) {
            zel_OwnedProperty source(temporary, zel_UcString(names.word(n).asWChar()));
            if (!source)
                continue;
            if (zel_OwnedProperty value{object, target}) {
                value->setValue(source->value());
                object->setProperty(value.get(), true);
            }
        }
    }
}

}  // namespace giu_WorldObjectUtil_mapped_cpp

namespace wou_mapped = giu_WorldObjectUtil_mapped_cpp;

void giu_WorldObjectUtil::deleteTemporary(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    // The delete command when a command system runs it; without one the
    // temporary object must not stay behind in the project.
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        if (commands->runCommand("zel_DeleteCmd", object, nullptr))
            return;
    zel_ObjectDeleter(true).deleteObject(object, 0, true, false, false);
}

bool giu_WorldObjectUtil::attachMappedArticle(zel_PropertyObject* object, const vc_String& typeCode,
                                              const vc_TokenString& mapping)
{
    if (object == nullptr || typeCode.isEmpty() || mapping.wordNumber() % 2 != 0)
        return false;
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    zel_WorldObject* temporary = manager != nullptr ? manager->createObject(typeCode.wstr().c_str()) : nullptr;
    if (temporary == nullptr)
        return false;
    bool attached = false;
    try {
        vc_Collection<vc_TokenString> lines;
        lines.append(new vc_TokenString(wou_mapped::mappedFilterLine(mapping)));
        {
            vc_Collection<zel_PropertyObject> alone;
            alone.append(object);
            fillFilterValues(alone, lines, true);
        }
        silent = false;
        selectorMode = true;
        const vc_TokenString& line = *lines.at(0);
        const int at = line.findWord(vc_String(L"CATALOG_ID"));
        if (at >= 0)
            catalogId = line.word(at + 2);
        vc_Collection<zel_PropertyObject> targets;
        targets.append(temporary);
        attached = selectAndAttach(targets, lines);
        lines.clearAndDestroy();
        if (attached)
            wou_mapped::copyMappedValues(temporary, object, mapping);
    } catch (...) {
        deleteTemporary(temporary);
        throw;
    }
    deleteTemporary(temporary);
    return attached;
}

zel_WorldObject* giu_WorldObjectUtil::createObjectFromCatalog()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* manager = context.objectManager();
    if (manager == nullptr)
        return nullptr;
    if (language.isEmpty())
        if (zel_PropertyObject* project = context.currentProject())
            language = project->getPropertyValue(L"LANGUAGE");
    zel_CatalogSelector::Request request;
    vc_Collection<vc_TokenString> filterLines;
    zel_UpdateManagerInfo::instance()->flushPending();
    fillUserData(request);
    request.filterLines = &filterLines;
    vc_KelvornObject item;
    const int chosen = zel_CatalogSelector::selector()->mfc_showSelektor(request, item, 0, false);
    catalogId = request.catalogId;
    if (chosen == 0)
        return nullptr;
    vc_String typeCode = request.typeCode;
    for (std::uint32_t i = 0; typeCode.isEmpty() && i < item.properties.count(); ++i)
        if (item.properties.at(i) != nullptr && item.properties.at(i)->word(1) == vc_String(L"P_type"))
            typeCode = item.properties.at(i)->word(0);
    zel_WorldObject* created = nullptr;
    {
        ow_KernelState& state = ow_GlobalContext::instance().kernelState();
        const vc_SaveRestoreBy checking(state, &ow_KernelState::checkMode, &ow_KernelState::setCheckMode, 1);
        // The type's default object is the template; without one, the
        // object manager's definition of the type.
        created = manager->defaultObjectOfType(typeCode.asChar()) != nullptr
                      ? manager->createObjectOfType(typeCode.wstr().c_str())
                      : manager->createObject(typeCode.wstr().c_str());
    }
    if (created == nullptr) {
        // The user chose an article: that no object of its type can be made
        // is told.
        if (zel_ErrorManager* errors = context.errorManager())
            errors->showMessage(
                (zel_LangInterface::langStr(vc_String(L"INFO_CATALOGUE_NOOBJECT")).wstr() + L" " + typeCode.wstr())
                    .c_str());
        return nullptr;
    }
    // The answer does not stop the call: there is no cancel button.
    askRemoveComponents(created, false, offerStoreAnswer);
    attachEntry(created, item, typeCode, false, false);
    item.properties.clearAndDestroy();
    item.nestedLists.clearAndDestroy();
    finishAttach(created, typeCode);
    return created;
}
