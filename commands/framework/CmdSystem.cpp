#include "CmdSystem.h"

#include "cm_InitProjectDb.h"
#include "ow_GlobalContext.h"
#include "vc_TokenString.h"
#include "zel_AssignAllCmd.h"
#include "zel_CheckPropertyCmd.h"
#include "zel_CmdInterpreter.h"
#include "zel_Command.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_SearchConnectionPathCmd.h"
#include "zel_SelectProjectCmd.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"

#include <vector>

namespace CmdSystem_cpp {
zel_TreeDialog* s_treeWindow = nullptr;
void* s_outsideTreeDialog = nullptr;
bool s_generate3D = true;
}  // namespace CmdSystem_cpp

CmdSystem::CmdSystem()
{
    ow_GlobalContext::instance().setCmdSystem(this);
}

CmdSystem::~CmdSystem()
{
    if (ow_GlobalContext::instance().cmdSystem() == this)
        ow_GlobalContext::instance().setCmdSystem(nullptr);
}

CmdSystem& CmdSystem::instance()
{
    // Lives until the process ends, as the layers below may reach it to the
    // last moment.
    static CmdSystem* system = new CmdSystem;
    return *system;
}

std::map<std::string, CmdSystem::CommandFactory>& CmdSystem::commandClasses()
{
    static std::map<std::string, CommandFactory> table;
    return table;
}

void CmdSystem::registerCommandClass(const std::string& className, CommandFactory factory)
{
    commandClasses()[className] = factory;
}

CmdSystem::CommandFactory CmdSystem::commandClass(const std::string& className)
{
    const auto found = commandClasses().find(className);
    return found == commandClasses().end() ? nullptr : found->second;
}

bool CmdSystem::runCommand(const char* className, zel_PropertyObject* object,
                           vc_Collection<zel_PropertyObject>* objects)
{
    CommandFactory factory = className ? commandClass(className) : nullptr;
    if (!factory)
        return false;
    zel_Command* command = factory(object, objects);
    if (!command)
        return false;
    try {
        command->run();
    } catch (...) {
        delete command;
        throw;
    }
    delete command;
    return true;
}

void CmdSystem::initProjectDb(const vc_String& database, const vc_String& folder, bool flag)
{
    cm_InitProjectDb command;
    command.initProjectDb(database, folder, (m_initFlag ? false : flag) ? 1 : 0);
}

bool CmdSystem::checkProperties(zel_PropertyObject* object, const vc_String& tablePath,
                                vc_Collection<zel_TableLine>& lines, vc_Collection<zel_PropertyObject>& lineObjects,
                                vc_Collection<vc_String>& columns, bool severalObjects)
{
    zel_CheckPropertyCmd command;
    return command.checkWithFile(object, tablePath, lines, lineObjects, columns, severalObjects);
}

int CmdSystem::checkObjectTree(zel_PropertyObject* object, const vc_String& rulePath)
{
    zel_CheckPropertyCmd command(object);
    command.readRuleFile(zel_UcString(rulePath.asWChar()));
    command.checkObjectTree();
    return command.findingCount();
}

zel_PropertyObject* CmdSystem::readDefaultObject(const vc_String& path, bool persistent)
{
    // The reader switches to the current project's database only for a
    // persistent read, gives the session's default database back afterwards
    // and reports what it catches itself (null then).
    return zel_DefaultObjectReadCmd::readDefaultObject(path, persistent);
}

void CmdSystem::searchConnectionPath(zel_PropertyObject* start, zel_PropertyObject* end, const vc_TokenString& types,
                                     vc_Collection<vc_Collection<zel_PropertyObject>>& paths)
{
    // Only objects with graphics take part; no junction, no flow and no
    // drawing restriction; the words of types are barrier types.
    zel_SearchConnectionPathCmd command;
    vc_Collection<zel_PropertyObject> one;
    if (dynamic_cast<zel_ObjectWithGraphic*>(start) != nullptr) {
        one.append(start);
        command.setStartObjects(one);
    }
    one.clear();
    if (dynamic_cast<zel_ObjectWithGraphic*>(end) != nullptr) {
        one.append(end);
        command.setEndObjects(one);
    }
    command.setIgnoreFlow(true);
    command.setIncludePoints(false);
    command.setMaxBranchings(1);
    command.setIgnoreDrawing(true);
    std::vector<zel_UcString> codes;
    codes.reserve(static_cast<std::size_t>(types.wordNumber() > 0 ? types.wordNumber() : 0));
    for (int i = 0; i < types.wordNumber(); ++i)
        codes.emplace_back(types.word(i).wstr().c_str());
    vc_Collection<zel_UcString> barriers;
    for (zel_UcString& code : codes)
        barriers.append(&code);
    command.setBarrierTypes(barriers);
    command.search();
    for (std::uint32_t p = 0; p < command.paths().count(); ++p) {
        auto* copy = new vc_Collection<zel_PropertyObject>;
        copy->appendAll(*command.paths().at(p));
        paths.append(copy);
    }
}

void CmdSystem::assignAll(zel_PropertyObject* object, zel_PropertyObject* other)
{
    // The first is the new parent, the second the object to attach (null:
    // the user is asked for it).
    zel_AssignAllCmd command(object, other, false);
    command.run();
}

zel_CmdInterpreter& CmdSystem::interpreter()
{
    static zel_CmdInterpreter* one = new zel_CmdInterpreter;
    return *one;
}

zel_TreeDialog* CmdSystem::treeWindow()
{
    return CmdSystem_cpp::s_treeWindow;
}
void CmdSystem::setTreeWindow(zel_TreeDialog* window)
{
    CmdSystem_cpp::s_treeWindow = window;
}
void CmdSystem::selectInProjectTree(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    // The tree opens the way to an object it does not show yet, and the
    // window follows the new selection.
    if (zel_TreeDialog* window = treeWindow()) {
        if (zel_TreeView* tree = window->treeView())
            tree->showObject(object);
        return;
    }
    if (auto* outside = static_cast<zel_OutsideTreeDialog*>(outsideTreeDialog())) {
        if (zel_TreeView* tree = outside->treeView())
            tree->showObject(object);
        else
            outside->showObject(object);
    }
}

void* CmdSystem::outsideTreeDialog()
{
    return CmdSystem_cpp::s_outsideTreeDialog;
}
void CmdSystem::setOutsideTreeDialog(void* dialog)
{
    CmdSystem_cpp::s_outsideTreeDialog = dialog;
}
bool CmdSystem::generate3D()
{
    return CmdSystem_cpp::s_generate3D;
}
void CmdSystem::setGenerate3D(bool on)
{
    CmdSystem_cpp::s_generate3D = on;
}
