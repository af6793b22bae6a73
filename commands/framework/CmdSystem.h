#pragma once
// CmdSystem: the command layer's implementation of VirtualCmdSystem, the
// interface through which the layers below reach the commands. The first
// CmdSystem::instance registers it with the application context
// (ow_GlobalContext::cmdSystem); the command layer's start-up makes that
// call. It also keeps the process-wide state several commands and windows
// share: the interpreter, the project tree window, the outside tree dialog
// and the 3D-generation switch.

#include "VirtualCmdSystem.h"

#include <map>
#include <string>

class zel_Command;
class zel_CmdInterpreter;
class zel_TreeDialog;

class CmdSystem : public VirtualCmdSystem {
public:
    // Builds the command of a class name for runCommand: object and objects
    // are the caller's (either may be null); the command is run once and
    // deleted by runCommand.
    using CommandFactory = zel_Command* (*)(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects);

    static CmdSystem& instance();

    void initProjectDb(const vc_String& database, const vc_String& folder, bool flag) override;
    void setInitFlag(bool flag) override { m_initFlag = flag; }
    bool initFlag() const { return m_initFlag; }
    bool checkProperties(zel_PropertyObject* object, const vc_String& tablePath, vc_Collection<zel_TableLine>& lines,
                         vc_Collection<zel_PropertyObject>& lineObjects, vc_Collection<vc_String>& columns,
                         bool severalObjects) override;
    int checkObjectTree(zel_PropertyObject* object, const vc_String& rulePath) override;
    zel_PropertyObject* readDefaultObject(const vc_String& path, bool persistent) override;
    void searchConnectionPath(zel_PropertyObject* start, zel_PropertyObject* end, const vc_TokenString& types,
                              vc_Collection<vc_Collection<zel_PropertyObject>>& paths) override;
    // Defined with the editing commands (commands/editing/editing_commands.cpp).
    void connectionPathEnds(const vc_Collection<zel_PropertyObject>& objects, bool starts,
                            vc_Collection<zel_PropertyObject>& out) override;
    void searchConnectionPaths(const vc_Collection<zel_PropertyObject>& starts,
                               const vc_Collection<zel_PropertyObject>& ends,
                               vc_Collection<vc_Collection<zel_PropertyObject>>& paths) override;
    void assignAll(zel_PropertyObject* object, zel_PropertyObject* other) override;
    bool runCommand(const char* className, zel_PropertyObject* object,
                    vc_Collection<zel_PropertyObject>* objects) override;
    // Defined with the editing commands (commands/editing/editing_commands.cpp).
    bool mergeObjects(zel_PropertyObject* source, zel_PropertyObject* target, int structures, int components,
                      int graphics, bool deleteSource) override;
    // Defined with the editing commands (commands/editing/editing_commands.cpp).
    int copyInteractive(const vc_Collection<zel_PropertyObject>& objects) override;
    int chooseCopyObjects(const vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>& chosen,
                          vc_String& options) override;
    // Defined with the editing commands (commands/editing/CmdSystem_editing.cpp).
    int deleteWithoutQuestion(const vc_Collection<zel_PropertyObject>& objects) override;
    // Defined with the editing commands (commands/editing/editing_commands.cpp).
    int cutInteractive(const vc_Collection<zel_PropertyObject>& objects) override;
    // Defined with the editing commands (commands/editing/editing_commands.cpp).
    int pasteClipboard(zel_PropertyObject* target, int count, const vc_String& mergeRules, VWindow* parent,
                       vc_Collection<zel_PropertyObject>& pasted) override;
    // Defined with the editing commands (commands/editing/CmdSystem_editing.cpp).
    int pasteObjects(const vc_Collection<zel_PropertyObject>& objects, const vc_Collection<zel_PropertyObject>& targets,
                     const vc_String& options, vc_Collection<zel_PropertyObject>& created) override;
    // Defined with the editing commands (commands/editing/CmdSystem_editing.cpp).
    void searchDatabases(const std::vector<vc_String>& databases, const std::vector<vc_TokenString>& projects,
                         const std::vector<vc_String>& types, const std::vector<vc_TokenString>& conditions,
                         bool matchAny, vc_Collection<zel_PropertyObject>& found) override;
    // Defined with the drawing commands (commands/drawing/drawing_commands.cpp).
    int showInDrawing(DrawingView view, zel_PropertyObject* object, bool currentDrawingOnly) override;
    void selectInProjectTree(zel_PropertyObject* object) override;
    // Defined with the transfer commands (commands/transfer/transfer_commands.cpp).
    bool exportTable(bool workbook, const vc_Collection<zel_PropertyObject>& objects, const vc_TokenString& titles,
                     const vc_TokenString& properties, vc_String& file) override;

    // The command classes runCommand knows: registered at start-up from the
    // packages' tables (cm_Registration.h).
    static void registerCommandClass(const std::string& className, CommandFactory factory);
    static CommandFactory commandClass(const std::string& className);

    // Process-wide state (the accessors ignore the object they are called on).
    static zel_CmdInterpreter& interpreter();
    static zel_TreeDialog* treeWindow();
    static void setTreeWindow(zel_TreeDialog* window);
    static void* outsideTreeDialog();
    static void setOutsideTreeDialog(void* dialog);
    static bool generate3D();
    static void setGenerate3D(bool on);

private:
    CmdSystem();
    ~CmdSystem() override;
    bool m_initFlag = false;
    static std::map<std::string, CommandFactory>& commandClasses();
};
