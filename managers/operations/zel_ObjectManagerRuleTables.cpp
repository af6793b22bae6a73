// zel_ObjectManager: the link, assignment and connection rules, and the
// session tables they are answered from.
//
// The tables are built once per session from the definitions of the manager
// asked first and kept in the global context until they are discarded: the
// link table (key the member type, partner each owner type), the graphic link
// table (the same from the graphic link definitions), the connection table
// (both directions of each pair) and the link dependency table (the
// cardinality texts of the link definitions).

#include "vc_ValueCollection.h"
#include "zel_ObjectManager.h"

#include "ow_DbNetwork.h"
#include "ow_DependencyTable.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_LinkDependencyTable.h"
#include "ow_ModelGuards.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManagerDetail.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using objmgr::kUnit;

namespace ruletables {

// Deletes the session's link dependency table and forgets it in the context.
void dropLinkDependencyTable()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    delete context.linkDependencyTable();
    context.setLinkDependencyTable(nullptr);
}

}  // namespace ruletables

using ruletables::dropLinkDependencyTable;

namespace {

template <class T>
bool isExactly(zel_PropertyObject* object)
{
    return object && typeid(*object) == typeid(T);
}

bool rulesQuintarOn()
{
    return settings::Quintar.on();
}

bool mayLinkType(zel_PropertyObject* owner)
{
    ow_UserManager* users = ow_UserManager::instance();
    return !users || users->mayLink(owner->type()) != 0;
}

// The interactive owner selection of the tree and the drawing commands.
int interactiveKind(zel_PropertyObject* owner)
{
    if (!ow_GlobalContext::instance().kernelState().isInteractiveSelection() || !rulesQuintarOn())
        return 0;
    if (owner->kindCode() == 1)
        return 8;
    if (owner->kindCode() == 2)
        return 4;
    return 0;
}

int disciplineOf(zel_PropertyObject* object, bool& present)
{
    present = objmgr::hasProperty(object, L"P_discipline");
    return present ? objmgr::property(object, L"P_discipline").asInt() : 0;
}

bool documentHasFile(zel_PropertyObject* object)
{
    auto* document = dynamic_cast<ow_Document*>(object);
    return document && !document->hasNoFile();
}

// Builds a table from a list of definitions: an entry for each owner of word
// 0 (separated by ",") with the member of word 1 and the bit of word 3.
ow_DependencyTable* buildLinkTable(const vc_Collection<zel_TokenString>& definitions)
{
    objmgr::hint(L"HINT_READLINKDEPENDENCE");
    auto* table = new ow_DependencyTable;
    for (std::uint32_t i = 0; i < definitions.count(); ++i) {
        const zel_TokenString* definition = definitions.at(i);
        if (!definition)
            continue;
        const zel_TokenString owners(definition->word(0), ",");
        table->insertAll(definition->word(1), owners, ow_DependencyTable::linkKindOf(definition->word(3).asChar()));
    }
    objmgr::hint(L"HINT_READY");
    return table;
}

}  // namespace

int zel_ObjectManager::linkKindOfWord(const char* word)
{
    return ow_DependencyTable::linkKindOf(word);
}

void zel_ObjectManager::readLinkDependence()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (context.linkDependencies())
        return;
    vc_Collection<zel_TokenString> definitions;
    linkTypes(definitions);
    context.setLinkDependencies(buildLinkTable(definitions));
}

void zel_ObjectManager::clearLinkTypes()
{
    if (!prepareChange())
        return;
    deleteDefinitions(pLinkTypes);
    deleteDefinitions(pGraphicLinkTypes);
    ow_GlobalContext& context = ow_GlobalContext::instance();
    try {
        delete context.linkDependencies();
        delete context.assignDependencies();
        dropLinkDependencyTable();
    } catch (...) {
        objmgr::reportKey(L"Wrong Delete", __LINE__);
    }
    context.setLinkDependencies(nullptr);
    context.setAssignDependencies(nullptr);
}

void zel_ObjectManager::discardSessionTables()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    delete context.linkDependencies();
    delete context.connectDependencies();
    context.setLinkDependencies(nullptr);
    context.setConnectDependencies(nullptr);
    dropLinkDependencyTable();
}

// --- the rules -------------------------------------------------------------------------------------------------------

int zel_ObjectManager::mayAssign(zel_PropertyObject* owner, zel_PropertyObject* member)
{
    if (!owner || !member || owner == member)
        return 0;
    if (!mayLinkType(owner))
        return 0;
    if (typeIs(owner, "ZEL-PRUN") && typeIs(member, "ZEL-PRUN"))
        return 0;
    if (const int kind = interactiveKind(owner))
        return kind;
    if (isExactly<zel_RootProject>(owner) && isExactly<zel_Project>(member))
        return 8;
    if (isExactly<zel_Project>(member) || isExactly<zel_RootProject>(member))
        return 0;
    if (typeIs(owner, "ZEL-PLNT") || typeIs(owner, "ZEL-AREA")) {
        bool ownerHas = false;
        bool memberHas = false;
        const int ownerDiscipline = disciplineOf(owner, ownerHas);
        const int memberDiscipline = disciplineOf(member, memberHas);
        if (ownerHas && memberHas && ownerDiscipline != 0 && memberDiscipline != 0 &&
            ownerDiscipline != memberDiscipline)
            return 0;
    }
    auto* world = dynamic_cast<zel_WorldObject*>(member);
    if (world && !world->canLink())
        return 0;
    if (typeIs(member, "VCS-REVI"))
        return rulesQuintarOn() &&
                       (typeIs(owner, "CadDrawing") || typeIs(owner, "ZEL-REPO") || typeIs(owner, "ZEL-RDOC"))
                   ? 4
                   : 0;
    if (((typeIs(owner, "ZEL-CSET") || typeIs(owner, "ZEL-TYPI")) && world) ||
        (owner->kindCode() == 1 && typeIs(member, "ZEL-CSET")) || dynamic_cast<zel_Project*>(owner))
        return 8;
    if (owner->kindCode() == 2 && member->kindCode() == 2)
        return 4;
    if (typeIs(owner, "VCS-DGRP") && documentHasFile(member))
        return 0;
    // The group answers for its documents and its sub-groups' (not for what
    // hangs below a document: a revision keeps its own file).
    if (auto* group = dynamic_cast<ow_DocuGroup*>(member); group && !group->areAllDocumentsInDatabase())
        return 0;
    if (typeIs(owner, "VCS-SPCE") && world) {
        const vc_String original = objmgr::property(owner, L"P_originaltype");
        return typeIs(member, "VCS-SPCE") || original.isEmpty() || original == vc_String(member->type().asChar()) ? 8
                                                                                                                  : 0;
    }
    // A network entry whose document (or some document below whose group)
    // still needs its file on disk is assigned nowhere.
    if (auto* entry = dynamic_cast<ow_DbNetwork*>(member); entry && !entry->isInDatabase())
        return 0;
    return dependentLinkKind(owner, member);
}

int zel_ObjectManager::dependentLinkKind(zel_PropertyObject* owner, zel_PropertyObject* member)
{
    if (!owner || !member || owner == member || !mayLinkType(owner))
        return 0;
    readLinkDependence();
    ow_DependencyTable* table = ow_GlobalContext::instance().linkDependencies();
    return table ? table->lookup(member->type(), owner->type()) : 0;
}

int zel_ObjectManager::mayLink(zel_PropertyObject* owner, zel_PropertyObject* member)
{
    std::vector<zel_PropertyObject*> path;
    return mayLinkGuarded(owner, member, path);
}

int zel_ObjectManager::mayLinkGuarded(zel_PropertyObject* owner, zel_PropertyObject* member,
                                      std::vector<zel_PropertyObject*>& path)
{
    if (!owner || !member)
        return 0;
    if (!mayLinkType(owner))
        return 0;
    if (owner->isReadOnly() || member->isReadOnly())
        return 0;
    if (member->kindCode() == 9 && member->loid1() != 0)
        return 0;
    if (typeIs(member, "VCS-ORDR") || typeIs(member, "VCS-NODE"))
        return 0;
    if (const int kind = interactiveKind(owner))
        return kind;
    if (const int kind = mayAssign(owner, member))
        return kind;
    if (documentHasFile(member))
        return 0;
    // An assembly may go where one of its parts may, at any depth. The parts
    // are expected to form a tree; a part that leads back to an object on the
    // way down is a broken composite link and refuses the link.
    if (std::find(path.begin(), path.end(), member) != path.end()) {
        objmgr::message(L"WARNING_COMPOSITE_CYCLE");
        return 0;
    }
    path.push_back(member);
    vc_Collection<zel_PropertyObject> parts;
    zel_TypeNumberList none;
    ow_model::guardAccess(member, kUnit, __LINE__,
                          [&] { member->collectSubObjects(parts, ow_LinkKind::COMPOSITE, none, none); });
    int result = 0;
    for (std::uint32_t i = 0; i < parts.count() && result == 0; ++i) {
        zel_PropertyObject* part = parts.at(i);
        if (std::find(path.begin(), path.end(), part) != path.end()) {
            objmgr::message(L"WARNING_COMPOSITE_CYCLE");
            break;
        }
        result = mayLinkGuarded(owner, part, path);
    }
    path.pop_back();
    return result;
}

int zel_ObjectManager::mayGraphicLink(zel_PropertyObject* owner, zel_PropertyObject* member)
{
    if (!owner || !member || owner == member || !mayLinkType(owner))
        return 0;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (!context.assignDependencies()) {
        vc_Collection<zel_TokenString> definitions;
        for (std::size_t i = 0; i < pGraphicLinkTypes.size(); ++i)
            if (zel_TokenString* definition = readEntry(pGraphicLinkTypes, i, __LINE__))
                definitions.append(definition);
        context.setAssignDependencies(buildLinkTable(definitions));
    }
    return context.assignDependencies()->lookup(member->type(), owner->type());
}

bool zel_ObjectManager::mayConnectTypes(const char* first, const char* second)
{
    if (!first || !*first || !second || !*second)
        return false;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (!context.connectDependencies()) {
        objmgr::hint(L"HINT_READCONNECTDEPENDENCE");
        auto* table = new ow_DependencyTable;
        for (std::size_t i = 0; i < pConnectionTypes.size(); ++i) {
            zel_TokenString* definition = readEntry(pConnectionTypes, i, __LINE__);
            if (!definition)
                continue;
            table->insert(definition->word(0), definition->word(1), 32);
            table->insert(definition->word(1), definition->word(0), 32);
        }
        context.setConnectDependencies(table);
        objmgr::hint(L"HINT_READY");
    }
    return context.connectDependencies()->lookup(first, second) != 0;
}

namespace {

struct RulesMarkerFields : zel_XConnectionMarker {
    static constexpr auto point = &RulesMarkerFields::pConPnt;
};

bool isLocalPoint(zel_XConnectionMarker* marker)
{
    if (!marker)
        return false;
    bool local = false;
    ow_model::guardAccess(
        marker, kUnit, __LINE__,
        [&] {
            zel_ConnectionPoint* point = (marker->*RulesMarkerFields::point).get();
            local = point && std::strcmp(point->type().asChar(), "VCS-CPLC") == 0;
        },
        1);
    return local;
}

}  // namespace

bool zel_ObjectManager::mayConnect(zel_PropertyObject* first, zel_PropertyObject* second,
                                   zel_XConnectionMarker* firstMarker, zel_XConnectionMarker* secondMarker)
{
    if (!first || !second)
        return false;
    if (first == second && (isLocalPoint(firstMarker) || isLocalPoint(secondMarker)))
        return false;
    return mayConnectTypes(first->type().asChar(), second->type().asChar());
}

zel_String zel_ObjectManager::linkRelation(zel_String& relation, const char* owner, const char* member,
                                           zel_TokenString& owners, zel_TokenString& second)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_LinkDependencyTable* table = context.linkDependencyTable();
    if (!table) {
        table = new ow_LinkDependencyTable;
        for (std::size_t i = 0; i < pLinkTypes.size(); ++i) {
            zel_TokenString* definition = readEntry(pLinkTypes, i, __LINE__);
            if (!definition)
                continue;
            table->add(definition->word(1), zel_TokenString(definition->word(0), ","), definition->word(2),
                       zel_TokenString(definition->word(4), ":"));
        }
        context.setLinkDependencyTable(table);
    }
    const char* ownerType = owner ? owner : "";
    if (std::strcmp(ownerType, "VCS-SPCE") == 0 || std::strcmp(ownerType, "VCS-SPCG") == 0) {
        owners = zel_TokenString(ownerType, ",");
        relation = "1:n";
        return relation;
    }
    relation = table->find(zel_String(member ? member : ""), zel_String(ownerType), owners, second);
    // An absent key answers "0"; to the callers both misses are "no rule".
    if (relation == "0")
        relation = "";
    return relation;
}
