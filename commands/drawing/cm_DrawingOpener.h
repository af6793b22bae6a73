#pragma once
// cm_DrawingOpener: what the highlight, zoom and preview commands share to
// show objects in a drawing that is not the one open in the CAD host: the
// choice among several drawings, the reports by language key, the name of
// the suite's INI file the messages point to, and the opening itself (the
// start-up hand-over file, then the CAD host, a drawing program that already
// runs, or the configured drawing editor, after which this program closes
// and ends).
//
// Programs come from settings only and are started from argument vectors,
// never through a shell. Ending the program goes through an exit hook, so
// that a test sees the end instead of having its process ended.

#include "vc_Collection.h"
#include "vc_String.h"

#include <functional>
#include <string>

class zel_CadDrawing;
class zel_PropertyObject;
class zel_UcString;

class cm_DrawingOpener {
public:
    // What the opening of a drawing is to do.
    struct Request {
        zel_CadDrawing* drawing = nullptr;
        // The start-up file's command word: "highlight", "zoom" or "pan".
        vc_String verb;
        // The objects the start-up file names after the drawing.
        vc_Collection<zel_PropertyObject> objects;
        // The highlight's variant: nothing reported for an unwritten start-up
        // file, its own key for a missing editor, the drawing files read out
        // and the session saved before the editor starts without host, and no
        // editor arguments for a diagram drawing without host.
        bool highlight = false;
        // The object the preview shows when no editor but a viewer is set.
        zel_PropertyObject* previewObject = nullptr;
    };

    // Opens the drawing as the request says: 4 when the CAD host was asked to
    // open it, 1 otherwise (also after every report). After the editor was
    // started outside multi-user mode 2 the full close runs and the exit hook
    // is called with 0; when the hook returns (a test's hook), so does this.
    static int open(Request& request);

    // The user's choice among the drawings in the table dialog (the main
    // view's shared one where it offers one); title null: none. withLabel: the
    // highlight's form of the selection. Null when nothing was chosen.
    static zel_CadDrawing* choose(vc_Collection<zel_CadDrawing>& drawings, const wchar_t* title, bool withLabel);

    // The path as an outside program must be given it: in the form of the
    // platform's file system (the system's own paths separate with "\").
    static zel_UcString programPath(const std::wstring& path);

    // Reports: an error to the error file as the source unit, the line and
    // the key with its language text, and to the user as that text; a
    // message as the language text; each text with its "%s" replaced by the
    // argument when one is given.
    static void reportError(const char* unit, int line, const wchar_t* key, const std::wstring& argument = {});
    static void reportMessage(const wchar_t* key, const std::wstring& argument = {});
    static void reportErrorText(const wchar_t* key, const std::wstring& argument);

    // How the program ends after it left the work to the editor; std::exit
    // while none is set. An empty hook restores that.
    using ExitHook = std::function<void(int code)>;
    static void setExitHook(ExitHook hook);
    static void exitProgram(int code);
};
