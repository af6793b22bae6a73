// The editing package's commands, run by the information layer's menus by
// class name: delete, the tree formats, propagate, assign and the
// interactive copy, the search across databases, the catalogue check, the
// cable ways and the Aucotec exchange, the property check and the path
// search; and the CAD application's object dialog, property texts and
// assignment. Also the package's service: the merge by rules files, which
// the information layer's check-out and pastes reach through their hook.
// The command system's editing services are in CmdSystem_editing.cpp.
#include "CmdSystem.h"
#include "QBRDatabaseMgr.h"
#include "cm_CopyInteractiveCmd.h"
#include "cm_PropagateConnection.h"
#include "cm_Registration.h"
#include "cm_SearchInDatabases.h"
#include "gi_CheckOutMerge.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "owu_PropertyObjectMerge.h"
#include "qbr_AucotecInterfaceCmd.h"
#include "qbr_CvcCmd.h"
#include "qbr_OjmWaySearchCmd.h"
#include "qbr_OjmWayToolsCmd.h"
#include "vc_Collection.h"
#include "zel_AssignAllCmd.h"
#include "zel_CheckPropertyCmd.h"
#include "zel_DeleteCmd.h"
#include "zel_MergeObjectCmd.h"
#include "zel_ObjectDialogCmd.h"
#include "zel_PasteCmd.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyTextCmd.h"
#include "zel_ReadTreeFormatCmd.h"
#include "zel_RootProject.h"
#include "zel_SearchConnectionPathCmd.h"

#include <cstdint>
#include <string>

namespace editing_commands_cpp {

// The trees, tables and network entries: the objects when a list is given,
// else the one object.
zel_Command* makeDelete(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    if (objects != nullptr)
        return new zel_DeleteCmd(*objects, false, false, false);
    return new zel_DeleteCmd(object, false);
}

// The objects of the list, else the one object.
zel_Command* makePropagate(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    if (objects != nullptr)
        return new cm_PropagateConnection(*objects);
    vc_Collection<zel_PropertyObject> one;
    if (object != nullptr)
        one.append(object);
    return new cm_PropagateConnection(one);
}

// The object to attach; the parent is asked for.
zel_Command* makeAssign(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_AssignAllCmd(nullptr, object, false);
}

// The objects of the list (else the one object) into the clipboard.
zel_Command* makeCopy(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    vc_Collection<zel_PropertyObject> list;
    if (objects != nullptr)
        list.appendAllIfAbsent(*objects);
    else if (object != nullptr)
        list.append(object);
    return new cm_CopyInteractiveCmd(list, nullptr, false, false, false);
}

// The object the search is started on sets what the dialog starts with: a
// database entry of the network its database, a project entry the database
// above it and the project, a project its database and itself, a root
// project its database; no object, every project database.
zel_Command* makeSearch(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    if (object == nullptr)
        return new cm_SearchInDatabases();
    if (auto* entry = dynamic_cast<ow_DbNetwork*>(object)) {
        const vc_String name(entry->name().asWChar());
        if (std::string(entry->type().asChar()) == "VCS-DB")
            return new cm_SearchInDatabases(name);
        if (std::string(entry->type().asChar()) == "Project") {
            ow_DbNetwork* above = ow_DbNetwork::databaseEntryAbove(entry->parentEntry());
            if (above == nullptr)
                return new cm_SearchInDatabases();
            return new cm_SearchInDatabases(vc_String(above->name().asWChar()), name);
        }
        return new cm_SearchInDatabases();
    }
    const vc_String database = theDatabase().databaseNameOf(object);
    if (dynamic_cast<zel_Project*>(object) != nullptr)
        return new cm_SearchInDatabases(database, vc_String(object->name().asWChar()));
    if (dynamic_cast<zel_RootProject*>(object) != nullptr)
        return new cm_SearchInDatabases(database);
    return new cm_SearchInDatabases();
}

// The catalogue check: the list when one is given, else the one object.
zel_Command* makeCvc(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    if (objects != nullptr)
        return new qbr_CvcCmd(*objects);
    return new qbr_CvcCmd(object);
}

// The start and the end object are the list's first two.
zel_Command* makeWaySearch(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* objects)
{
    zel_PropertyObject* start = objects != nullptr ? objects->at(0) : nullptr;
    zel_PropertyObject* end = objects != nullptr ? objects->at(1) : nullptr;
    return new qbr_OjmWaySearchCmd(start, end);
}

// The popup menus rebuild the one way they are opened on.
zel_Command* makeWayTools(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new qbr_OjmWayToolsCmd(object, 0);
}

zel_Command* makeAucotecImport(zel_PropertyObject*, vc_Collection<zel_PropertyObject>*)
{
    return new qbr_AucotecInterfaceCmd(0);
}

zel_Command* makeAucotecExport(zel_PropertyObject*, vc_Collection<zel_PropertyObject>*)
{
    return new qbr_AucotecInterfaceCmd(1);
}

// The tree view's menu and the check-in dialog's logic analysis: the object
// to check; a list of objects is not checked by this command.
zel_Command* makeCheck(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_CheckPropertyCmd(object);
}

const cm_CommandRow kCommands[] = {
    {.className = "zel_DeleteCmd", .build = &makeDelete},
    {.className = "zel_ReadTreeFormatCmd", .build = &cm_newCommand<zel_ReadTreeFormatCmd>},
    {.message = "ObjectDialogCmd", .buildForMessage = &cm_newForMessage<zel_ObjectDialogCmd>},
    {.message = "PropertyTextCmd", .buildForMessage = &cm_newForMessage<zel_PropertyTextCmd>},
    {.className = "cm_PropagateConnection", .build = &makePropagate},
    {.className = "zel_AssignAllCmd",
     .build = &makeAssign,
     .message = "AssignCmd",
     .buildForMessage = &cm_newForMessage<zel_AssignAllCmd>},
    {.className = "cm_CopyInteractiveCmd", .build = &makeCopy},
    {.className = "cm_SearchInDatabases", .build = &makeSearch},
    {.className = "qbr_CvcCmd", .build = &makeCvc},
    {.className = "qbr_OjmWaySearchCmd", .build = &makeWaySearch},
    {.className = "qbr_OjmWayToolsCmd", .build = &makeWayTools},
    {.className = "qbr_AucotecImport", .build = &makeAucotecImport},
    {.className = "qbr_AucotecExport", .build = &makeAucotecExport},
    {.className = "zel_CheckPropertyCmd", .build = &makeCheck},
    // Asks for its start and end objects; shows the routes highlighted.
    {.className = "zel_SearchConnectionPathCmd", .build = &cm_newCommand<zel_SearchConnectionPathCmd>},
};

// The merge by rules files, where the information layer's check-out and
// pastes reach it.
void installServices()
{
    gi_CheckOutMerge::setMerge([](const vc_Collection<zel_PropertyObject>& objects, const vc_String& ruleFile,
                                  VWindow* parent, bool deleterOption, bool moveGraphics, bool moveConnections,
                                  bool deleteMerged) {
        owu_PropertyObjectMerge merge;
        return merge.mergeObjects(objects, ruleFile, parent, deleterOption, moveGraphics, moveConnections,
                                  deleteMerged);
    });
}

}  // namespace editing_commands_cpp

const cm_CommandPackage& cm_editingPackage()
{
    static const cm_CommandPackage package{.folder = "editing",
                                           .commands = editing_commands_cpp::kCommands,
                                           .installServices = &editing_commands_cpp::installServices};
    return package;
}
