// The database package's commands: the purge of graphics without a drawing
// and the copy of graphic entries, the project-database initialisation, the
// choice, change and update of the databases, the project translation and
// the settings commands, all run by the information layer's menus; and the
// CAD application's initialisation of the definition database.
#include "cm_InitProjectDb.h"
#include "cm_Registration.h"
#include "cmd_MergeGraphicEntries.h"
#include "zel_ChangeArticleDb.h"
#include "zel_DelXCadCmd.h"
#include "zel_NewDefaultsCmd.h"
#include "zel_ProjectTranslator.h"
#include "zel_PropertyObject.h"
#include "zel_SelectProjectDbCmd.h"
#include "zel_SettingsCommands.h"
#include "zel_UpdateProjectDBs.h"

namespace database_commands_cpp {

// The project tree's purge of its chosen project.
zel_Command* makeDelXCad(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*)
{
    return new zel_DelXCadCmd(object);
}

// An object's popup menu: the targets are the collection when one is
// given, else the one object.
zel_Command* makeMergeGraphicEntries(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    auto* command = new cmd_MergeGraphicEntries;
    if (objects != nullptr) {
        command->setObjects(*objects);
    } else if (object != nullptr) {
        vc_Collection<zel_PropertyObject> one;
        one.append(object);
        command->setObjects(one);
    }
    return command;
}

// The menus pass the project to initialise (the tree view) or nothing (the
// main view: the user chooses the databases).
zel_Command* makeInitProjectDb(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*)
{
    return object != nullptr ? new cm_InitProjectDb(object) : new cm_InitProjectDb();
}

// The project tree's chosen object; nothing to translate without one.
zel_Command* makeProjectTranslator(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*)
{
    return object != nullptr ? new zel_ProjectTranslator(object) : nullptr;
}

// It runs without a current project, and needs no interpreter.
zel_Command* makeNewDefaults(zel_CmdInterpreter* /*interpreter*/)
{
    return new zel_NewDefaultsCmd();
}

const cm_CommandRow kCommands[] = {
    {.className = "zel_DelXCadCmd", .build = &makeDelXCad},
    {.className = "cmd_MergeGraphicEntries", .build = &makeMergeGraphicEntries},
    {.className = "cm_InitProjectDb", .build = &makeInitProjectDb},
    {.className = "zel_SelectProjectDbCmd", .build = &cm_newCommand<zel_SelectProjectDbCmd>},
    {.className = "zel_ChangeArticleDb", .build = &cm_newCommand<zel_ChangeArticleDb>},
    {.className = "zel_UpdateProjectDBs", .build = &cm_newCommand<zel_UpdateProjectDBs>},
    {.className = "zel_ProjectTranslator", .build = &makeProjectTranslator},
    {.className = "CSetFonts", .build = &cm_newCommand<CSetFonts>},
    {.className = "CPdfConfig", .build = &cm_newCommand<CPdfConfig>},
    {.className = "CContextConfig", .build = &cm_newCommand<CContextConfig>},
    {.message = "NewDefaultsCmd", .buildForMessage = &makeNewDefaults},
};

}  // namespace database_commands_cpp

const cm_CommandPackage& cm_databasePackage()
{
    static const cm_CommandPackage package{.folder = "database", .commands = database_commands_cpp::kCommands};
    return package;
}
