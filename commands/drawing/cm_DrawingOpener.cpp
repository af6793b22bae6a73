#include "cm_DrawingOpener.h"

#include "ProcessRunner.h"
#include "QBRDatabaseMgr.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "owu_CadAutomation.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_CloseVoskareCmd.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Object.h"
#include "zel_PreviewCmd.h"
#include "zel_TableDialog.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_XCadEvent.h"

#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

namespace cm_DrawingOpener_cpp {

constexpr const char* kUnit = "cm_DrawingOpener.cpp";

cm_DrawingOpener::ExitHook& exitHook()
{
    static cm_DrawingOpener::ExitHook hook;
    return hook;
}

std::wstring formatted(const wchar_t* key, const std::wstring& argument)
{
    std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    if (!argument.empty()) {
        const std::size_t at = text.find(L"%s");
        text = at != std::wstring::npos ? text.replace(at, 2, argument) : text + L" " + argument;
    }
    return text;
}

}  // namespace cm_DrawingOpener_cpp

zel_UcString cm_DrawingOpener::programPath(const std::wstring& path)
{
    return zel_UcString(win::FromOsPath(win::ToOsPath(path)).c_str());
}

// The error file gets where the error arose; the user is told in a box what
// went wrong (the language text with its argument).
void cm_DrawingOpener::reportError(const char* unit, int line, const wchar_t* key, const std::wstring& argument)
{
    std::wstring text = vc_String(unit).wstr() + L" (line " + std::to_wstring(line) + L") ";
    const std::wstring word(key);
    if (word.size() < 40)
        text += L". [" + word + L"]  " + cm_DrawingOpener_cpp::formatted(key, argument);
    else
        text += word;
    zel_Object::reportError(zel_UcString(text.c_str()));
    if (word.size() < 40)
        reportMessage(key, argument);
}

void cm_DrawingOpener::reportMessage(const wchar_t* key, const std::wstring& argument)
{
    zel_Object::showMessage(zel_UcString(cm_DrawingOpener_cpp::formatted(key, argument).c_str()));
}

void cm_DrawingOpener::reportErrorText(const wchar_t* key, const std::wstring& argument)
{
    const zel_UcString text(cm_DrawingOpener_cpp::formatted(key, argument).c_str());
    zel_Object::reportError(text);
    zel_Object::showMessage(text);
}

void cm_DrawingOpener::setExitHook(ExitHook hook)
{
    cm_DrawingOpener_cpp::exitHook() = std::move(hook);
}

void cm_DrawingOpener::exitProgram(int code)
{
    if (cm_DrawingOpener_cpp::exitHook()) {
        cm_DrawingOpener_cpp::exitHook()(code);
        return;
    }
    std::exit(code);
}

zel_CadDrawing* cm_DrawingOpener::choose(vc_Collection<zel_CadDrawing>& drawings, const wchar_t* title, bool withLabel)
{
    vc_Collection<zel_PropertyObject> offered;
    for (std::uint32_t i = 0; i < drawings.count(); ++i)
        offered.append(drawings.at(i));
    vc_Collection<zel_PropertyObject> chosen;
    zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
        if (withLabel) {
            const zel_UcTokenString label(L"", L";");
            dialog.runSelectionWithLabel(chosen, title, offered, label, label, 0, -1, false, false);
        } else {
            dialog.runSelection(chosen, nullptr, offered, zel_UcTokenString(L"", L";"), zel_TokenString(), 0, -1, false,
                                false);
        }
    });
    return chosen.count() != 0 ? dynamic_cast<zel_CadDrawing*>(chosen.at(0)) : nullptr;
}

int cm_DrawingOpener::open(Request& request)
{
    using namespace cm_DrawingOpener_cpp;
    zel_CadDrawing* drawing = request.drawing;
    const std::wstring path = drawing->name().asWChar();
    if (path.empty()) {
        reportError(kUnit, __LINE__, L"ERROR_NODRAWINGNAME");
        return 1;
    }
    ow_FileUtil files;
    if (!files.fileExists(path.c_str())) {
        if (drawing->hasNoFile())
            giu_DocumentUtil().readOutDocument(drawing, true, false);
        if (!files.fileExists(path.c_str())) {
            reportError(kUnit, __LINE__, L"ERROR_FILENOTFOUND", path);
            return 1;
        }
    }

    if (!files.writeStartUpFile(drawing, request.verb, &request.objects) && !request.highlight)
        reportError(kUnit, __LINE__, L"ERROR_NOSTARTFILE");

    const bool visio = files.isVisioFile(path.c_str());
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host != nullptr && (host->hostKind() == 1) == visio) {
        if (!host->openDrawingWithStartup(drawing, zel_UcString(L"(A_ZOOM_STARTUP_OBJECT T) "))) {
            const std::wstring words = L"OPENDRAWING;" + path;
            host->sendRequest(zel_UcTokenString(words.c_str(), L";"));
        }
        return 4;
    }

    // A drawing program that already runs takes the drawing itself.
    owu_CadAutomation automation;
    owu_Dispatch* running = nullptr;
    const bool found = visio ? automation.getVisioApplication(running) : automation.getCadApplication(running);
    const vc_String editor = visio ? settings::VisioEditor.text() : ow_FileUtil::dwgEditor();
    if (found && running != nullptr) {
        const bool shown = automation.openDrawing(running, drawing, L"(A_ZOOM_STARTUP_OBJECT nil)\r") == 1;
        running->release();
        if (shown)
            return 1;
    }

    if (editor.isEmpty()) {
        if (host == nullptr && !visio && !vc_Environment::dwgViewer().isEmpty()) {
            zel_PreviewCmd preview(request.previewObject, true, drawing);
            preview.run();
            return 1;
        }
        reportMessage(request.highlight ? L"ERROR_NOENVDWGEDITOR" : L"MSG_PROCESS_CATALOG",
                      ow_FileUtil::suiteIniFileName().wstr());
        return 1;
    }

    if (request.highlight && host == nullptr) {
        // The drawing's file and those of the drawings and images it shows
        // on disk; the read-out tells the user when one stays in the database.
        if (giu_DocumentUtil().readOutForOpening(drawing, true) != 1)
            return 1;
        // The editor is another process that reads the highlighted objects
        // from the database (by the LOIDs of the start-up file), and this
        // process ends once it runs: what this session changed is saved
        // before, and the user is told so.
        reportMessage(L"HIGHLIGHT_SESSION_SAVED");
        theDatabase().commit();
    }

    // The editor logs in as the user working here.
    ow_FileUtil::handOverLogin();

    const bool withArguments = !(request.highlight && host == nullptr && visio);
    const std::vector<std::wstring> args =
        ow_FileUtil::programArguments(editor, vc_String(), programPath(path),
                                      withArguments ? ow_FileUtil::dwgEditorArgument() : vc_String(), vc_String());
    if (!ProcessRunner().runExternalProgram(args)) {
        ow_FileUtil::clearHandedOverLogin();
        reportError(kUnit, __LINE__, L"ERROR_NOEDITOR");
        return 1;
    }

    if (vc_Environment::multiUser() != vc_MultiUserUpdate) {
        zel_CloseVoskareCmd close;
        close.run();
        exitProgram(0);
    }
    return 1;
}
