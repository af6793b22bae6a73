#pragma once
// VirtualCmdSystem: the command system as the object model and the CAD event
// interface reach it, through ow_GlobalContext::cmdSystem (null while no
// command system is installed; callers then skip the command). The command
// framework supplies the implementation; each operation here answers as a
// command system that cannot run it. (The command framework's own
// descriptions call the accessor ow_GlobalContext::commandSystem.)

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <vector>

class VWindow;
class vc_String;
class vc_TokenString;
class zel_PropertyObject;
class zel_TableLine;

class VirtualCmdSystem {
public:
    VirtualCmdSystem() = default;
    VirtualCmdSystem(const VirtualCmdSystem&) = delete;
    VirtualCmdSystem& operator=(const VirtualCmdSystem&) = delete;
    virtual ~VirtualCmdSystem() = default;

    // The object a default-object file describes (a configuration set's
    // ".cons" file), read by the default-object reader with its
    // "P_timestamp" set to the file's last-write time; persistent reads it
    // into the current project's database, else it is a transient object
    // the caller deletes. Null when nothing could be read.
    virtual zel_PropertyObject* readDefaultObject(const vc_String& /*path*/, bool /*persistent*/) { return nullptr; }

    // Runs the assign-all command for the two objects, in that order.
    virtual void assignAll(zel_PropertyObject* /*object*/, zel_PropertyObject* /*other*/) {}

    // The connection paths between start and end that pass no object whose
    // type code is a word of types (barriers; the end may be one), through
    // no junction, whatever the flow and the open drawing: one new
    // collection per path, holding the path's objects, appended to paths
    // (the caller owns the collections, not the objects). A start or end
    // that is null or no object with graphics gives no path.
    virtual void searchConnectionPath(zel_PropertyObject* /*start*/, zel_PropertyObject* /*end*/,
                                      const vc_TokenString& /*types*/,
                                      vc_Collection<vc_Collection<zel_PropertyObject>>& /*paths*/)
    {}

    // The objects of the set that can begin (starts) or end a connection
    // path among them: connected, no connection line, and no point connected
    // to an object of the set has the flow direction 2 (starts) or 1 (ends).
    // Appended to out once each.
    virtual void connectionPathEnds(const vc_Collection<zel_PropertyObject>& /*objects*/, bool /*starts*/,
                                    vc_Collection<zel_PropertyObject>& /*out*/)
    {}
    // The connection paths between every start and every end object other
    // than itself, with the path search's own settings (flow honoured, its
    // junction limit), whether or not the connections lie in the open
    // drawing; appended to paths as searchConnectionPath does.
    virtual void searchConnectionPaths(const vc_Collection<zel_PropertyObject>& /*starts*/,
                                       const vc_Collection<zel_PropertyObject>& /*ends*/,
                                       vc_Collection<vc_Collection<zel_PropertyObject>>& /*paths*/)
    {}

    // The rule-based property check with the rule table at tablePath on the
    // object; severalObjects: the check stands for a check of several objects
    // (the online checks pass it for a batch of several changed objects).
    // For each finding that concerns an object, a copy of the finding's line
    // ("Check_checktype", "Check_name", "Check_checkequal",
    // "Check_checktext" and further columns) is appended to lines and the
    // object to lineObjects at the same position, and the names of the
    // further columns to columns. The lines and the names are new and the
    // caller's to delete. True when the check ran; a command system that
    // cannot run it appends nothing and gives false.
    virtual bool checkProperties(zel_PropertyObject* /*object*/, const vc_String& /*tablePath*/,
                                 vc_Collection<zel_TableLine>& /*lines*/,
                                 vc_Collection<zel_PropertyObject>& /*lineObjects*/,
                                 vc_Collection<vc_String>& /*columns*/, bool /*severalObjects*/)
    {
        return false;
    }

    // The object and every object below it, each checked against the rules
    // of its own type in the rule table at rulePath; the number of findings,
    // -1 when the command system cannot run the check.
    virtual int checkObjectTree(zel_PropertyObject* /*object*/, const vc_String& /*rulePath*/) { return -1; }

    // Initialises the (connected) database from the definition files of the
    // folder of an external model; flag is the model's flag of its
    // "P_objectmodel" entry, whose meaning is the initialisation's own.
    virtual void initProjectDb(const vc_String& /*database*/, const vc_String& /*folder*/, bool /*flag*/) {}
    // While set, initProjectDb passes false in place of its caller's flag.
    virtual void setInitFlag(bool /*flag*/) {}

    // Runs the command of the class name (e.g. "zel_CheckPropertyCmd") to
    // its end as the menus launch it: made, run once and destroyed. object
    // is the object it works on and objects the collection it works on
    // (either or both may be null: a settings command takes neither; the
    // caller keeps both). True when a command of that name ran; a command
    // system that does not know the name runs nothing and gives false.
    virtual bool runCommand(const char* /*className*/, zel_PropertyObject* /*object*/,
                            vc_Collection<zel_PropertyObject>* /*objects*/)
    {
        return false;
    }

    // Runs the merge command: source is merged into target. structures and
    // components are words of bits (1 the missing sub objects, 2 all sub
    // objects, 4 the missing major objects, 8 all major objects); graphics
    // a word of bits of the graphics to take (0x1 connections, 0x2/0x4
    // missing/all symbols, 0x8/0x10 2D, 0x20/0x40 3D, 0x80/0x100 texts);
    // deleteSource deletes the source afterwards. The command reports its
    // own failures; true when a merge command ran.
    virtual bool mergeObjects(zel_PropertyObject* /*source*/, zel_PropertyObject* /*target*/, int /*structures*/,
                              int /*components*/, int /*graphics*/, bool /*deleteSource*/)
    {
        return false;
    }

    // The answers of copyInteractive and cutInteractive, a plain int.
    enum CopyAnswer : int {
        COPY_NOTHING = 0,
        COPY_DONE = 1,
        COPY_CANCELLED = 4,
    };

    // The interactive copy of the objects into the user's clipboard, with
    // the copy dialog when the main view hands one out: COPY_DONE (1) when it
    // ran to its end and the objects were copied, COPY_CANCELLED (4) when the
    // user cancelled the dialog, COPY_NOTHING (0) when nothing was copied; a
    // command system without the copy command copies nothing.
    virtual int copyInteractive(const vc_Collection<zel_PropertyObject>& /*objects*/) { return 0; }

    // The copy dialog alone, for a copy its caller makes itself (a copy
    // dropped in a tree): the user chooses which owners and structure sub
    // objects go along and what is reset; nothing is copied here. The
    // objects chosen besides the given ones are appended to chosen and the
    // copy option words go to options. COPY_CANCELLED (4) when the user
    // cancelled the dialog, COPY_DONE (1) otherwise (also when nothing was
    // to choose and no dialog came); a command system without the copy
    // command answers COPY_DONE and chooses nothing.
    virtual int chooseCopyObjects(const vc_Collection<zel_PropertyObject>& /*objects*/,
                                  vc_Collection<zel_PropertyObject>& /*chosen*/, vc_String& /*options*/)
    {
        return COPY_DONE;
    }

    // The delete command on the objects without its question and its rights
    // warning, its other checks kept (rights, open documents, locks, the
    // checks before deleting); the objects are deleted when it ends. 1 when
    // it deleted them, 4 when it refused (nothing deleted), 0 when no delete
    // command is installed.
    virtual int deleteWithoutQuestion(const vc_Collection<zel_PropertyObject>& /*objects*/) { return 0; }

    // The cut of the trees and tables: the interactive copy of the objects
    // as above, then, once they are in the clipboard, the delete command on
    // them and on the sub objects the copy took along, without its question
    // and its rights warning (the objects are deleted when it ends). 4 when
    // the user cancelled the copy dialog (nothing deleted), 1 when the
    // objects were copied and the delete command ran, 0 when nothing was
    // copied (nothing deleted); a command system without the commands cuts
    // nothing (0).
    virtual int cutInteractive(const vc_Collection<zel_PropertyObject>& /*objects*/) { return 0; }

    // The paste command: the user's clipboard pasted below the target (a
    // network entry stands for its project) at most count times, stopping
    // at the first paste that fails; after each paste that produced
    // objects, they are merged by the rules of the merge file (a name such
    // as "\PRJCOPY.MRG"; none when empty) with the window as the dialogs'
    // parent. Every pasted object is appended to pasted. The number of
    // pastes that succeeded; a command system without the paste command
    // pastes nothing (0).
    virtual int pasteClipboard(zel_PropertyObject* /*target*/, int /*count*/, const vc_String& /*mergeRules*/,
                               VWindow* /*parent*/, vc_Collection<zel_PropertyObject>& /*pasted*/)
    {
        return 0;
    }

    // The paste command on given objects: copies of them pasted as
    // structure sub objects below each target, by one command for all the
    // targets (so that the user's paste container holds every copy), with
    // the copy option words; a network entry stays the target while its
    // project is open. The copies are appended to created. The number of
    // targets below which the paste succeeded; -1 when the user may not
    // create one of the objects' types (nothing is pasted, the user is told
    // "INFO_NORIGHT"). A command system without the paste command pastes
    // nothing (0).
    virtual int pasteObjects(const vc_Collection<zel_PropertyObject>& /*objects*/,
                             const vc_Collection<zel_PropertyObject>& /*targets*/, const vc_String& /*options*/,
                             vc_Collection<zel_PropertyObject>& /*created*/)
    {
        return 0;
    }

    // The search across databases without its dialog and without showing
    // its hits: the objects of the types in the projects (each project's
    // name, then its database) of the databases whose values meet all the
    // conditions (property, operator, value), or one of them with matchAny.
    // The hits are appended to found; a command system without the search
    // finds nothing.
    virtual void searchDatabases(const std::vector<vc_String>& /*databases*/,
                                 const std::vector<vc_TokenString>& /*projects*/,
                                 const std::vector<vc_String>& /*types*/,
                                 const std::vector<vc_TokenString>& /*conditions*/, bool /*matchAny*/,
                                 vc_Collection<zel_PropertyObject>& /*found*/)
    {}

    // Shows the object in its drawing with the drawing commands, as the
    // dialogs' highlight, zoom, pan and preview buttons do. currentDrawingOnly
    // (zoom and pan) keeps to the drawing open in the CAD host when the
    // object has graphics in several. The command's run result: 4 when the
    // CAD host was asked to open another drawing (the dialog then gives way),
    // 1 otherwise; 0 from a command system without drawing commands.
    enum class DrawingView { Highlight, Zoom, Pan, Preview };
    virtual int showInDrawing(DrawingView /*view*/, zel_PropertyObject* /*object*/, bool /*currentDrawingOnly*/)
    {
        return 0;
    }

    // Selects the object in the project tree the command system holds: the
    // tree of its project tree window, else the tree of the outside tree
    // dialog, which shows the object itself when it has no tree. A command
    // system that holds neither selects nothing.
    virtual void selectInProjectTree(zel_PropertyObject* /*object*/) {}
    // The object table's exports: the objects (in row order) with the column
    // titles and the columns' property names into a sheet of a workbook
    // (workbook) or a table of an Access database, file and name asked of
    // the user. True when the workbook was written to file and may be shown;
    // false from a command system without the table exports.
    virtual bool exportTable(bool /*workbook*/, const vc_Collection<zel_PropertyObject>& /*objects*/,
                             const vc_TokenString& /*titles*/, const vc_TokenString& /*properties*/,
                             vc_String& /*file*/)
    {
        return false;
    }
};
