#pragma once
// Automation of the CAD program and the drawing program: a drawing the user
// opens is handed to a program that already runs, when the suite's module
// inside it (the design module in the CAD program, the add-in in the
// drawing program) has the system's current project open. When no such
// program runs, or it works on another project, openDrawing answers 0 and
// the caller starts the editor as an outside program.
//
// Programs are found by their ProgIDs (configuration variables, an empty
// value meaning the default):
//   "CAD_OLE_NAME"          the CAD program, "AutoCAD.Application"
//   "VISIO_OLE_NAME"        the drawing program, "Visio.Application"
//   "SARVIK_OLE_NAME"       the design module inside the CAD program,
//                           "Sarvik.Application"
//   "VISIO_ADDIN_OLE_NAME"  the suite's add-in inside the drawing program,
//                           "Sarvik.VisioAddIn"
// Only running programs are attached to; none is ever started. Every member
// is looked up by name before each call. Every object handed out is an
// added reference that the caller releases.
//
// The class has no state; callers make an instance on the stack.

#include "ow_FileUtil.h"
#include "owu_Automation.h"

class zel_PropertyObject;

// A caller's buffer for a text result: at most size - 1 characters are
// copied, so the text always ends with a zero character.
struct owu_TextResult {
    wchar_t* buffer = nullptr;
    int size = 0;
};

class owu_CadAutomation {
public:
    // Dispatch kinds.
    static constexpr int kMethod = 1;
    static constexpr int kPropertyGet = 2;
    static constexpr int kPropertyPut = 4;

    // The number of the member of that name; false for a null object or an
    // unknown member.
    static bool getDispatchId(owu_Dispatch* dispatch, const wchar_t* name, int& dispid);
    // Calls a member. paramTypes is a zero-ended string of VARIANT codes,
    // one per value that follows, in order: 2, 3, 10, 11 (non-zero is true),
    // 16 to 18 take an int, 19 an unsigned, 6, 20, 21 a 64-bit integer,
    // 4, 5, 7 a double, 8 a wide text, 9 and 13 an owu_Dispatch*, 12 a
    // const owu_Variant*; an unknown code passes an empty value and takes
    // none. The result is converted to returnType and stored into result:
    // 2 int16_t, 3 and 10 int32_t, 4 float, 5 and 7 double, 6 and 20
    // int64_t, 8 an owu_TextResult, 9 and 13 owu_Dispatch* (an added
    // reference), 11 int 0 or 1, 12 owu_Variant (unconverted), 16 to 19 and
    // 21 the integer of that width; 0 and 25 store nothing. A null dispatch
    // does nothing; a failed call or conversion stores nothing and leaves
    // result as the caller gave it. True when the result was stored.
    static bool invokeHelper(owu_Dispatch* dispatch, int dispid, int flags, int returnType, void* result,
                             const char* paramTypes, ...);

    // The running program, as an added reference; false and null when the
    // ProgID is unknown or the program does not run.
    bool getCadApplication(owu_Dispatch*& application);
    bool getVisioApplication(owu_Dispatch*& application);
    // The suite's module inside the program; false when a member is missing
    // or yields nothing.
    bool getSarvikObject(owu_Dispatch* cadApplication, owu_Dispatch*& object);
    bool getVisioAddInObject(owu_Dispatch* visioApplication, owu_Dispatch*& object);

    // Small wrappers; each looks its member up first and answers false when
    // it is missing.
    bool showCadWindow(owu_Dispatch* application);
    bool showVisioWindow(owu_Dispatch* application);
    // False also for a count of 0; count is then not written.
    bool getCount(owu_Dispatch* collection, int& count);
    bool getItem(owu_Dispatch* collection, const owu_Variant& index, owu_Dispatch*& item);
    bool getFirstItem(owu_Dispatch* collection, owu_Dispatch*& item);
    bool getName(owu_Dispatch* object, wchar_t* buffer, int size);
    bool getFullName(owu_Dispatch* object, wchar_t* buffer, int size);
    bool activate(owu_Dispatch* document);
    bool getDocuments(owu_Dispatch* application, owu_Dispatch*& documents);
    bool sendCommand(owu_Dispatch* document, const wchar_t* command);
    // Empty when the member is missing or the application is null.
    owu_Variant getVariable(owu_Dispatch* application, const wchar_t* name);
    bool setVisible(owu_Dispatch* application, bool visible);

    // Shows the drawing (its name is the file's path) in the running
    // program: 1 when it is shown there or reported as already open, 0 when
    // the caller has to start the editor. command, when given, is sent to a
    // CAD drawing that is already open. After "Open" the drawing's LOID text
    // becomes the per-user value "LAST_DRAWING_ACAD".
    int openDrawing(owu_Dispatch* application, zel_PropertyObject* drawing, const wchar_t* command = nullptr);

    // The ProgIDs in use, defaults filled in.
    static vc_String cadProgId();
    static vc_String visioProgId();
    static vc_String sarvikProgId();
    static vc_String visioAddInProgId();

private:
    bool getApplication(const vc_String& progId, owu_Dispatch*& application);
    bool getObject(owu_Dispatch* dispatch, const wchar_t* member, int kind, owu_Dispatch*& object,
                   const wchar_t* textArgument = nullptr);
    bool getText(owu_Dispatch* object, const wchar_t* member, int kind, wchar_t* buffer, int size);
    bool showWindow(owu_Dispatch* application, const wchar_t* member, bool bringToTop);
};

// The drawing launcher's running programs: the CAD program or the drawing
// program that runs now takes the drawing through openDrawing (no command
// sent). Installed by the exchange layer's start-up.
class owu_RunningDrawingPrograms : public ow_RunningDrawingPrograms {
public:
    bool takeDrawing(zel_PropertyObject* drawing, bool diagram) override;
    static owu_RunningDrawingPrograms& instance();
};
