// Viewing documents: the file is shown in a program that the settings name,
// started without waiting.
//
// A document's "APPLICATION_CD" is stored data; it may only choose among the
// applications the configuration lists (the entry "APP" of the section it
// names), never name a program file itself, so nothing a database holds
// decides which program runs. The file goes to the program as one argument
// of its own; no shell sees it.

#include "giu_ReportUtil.h"

#include "ProcessRunner.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_FileUtil.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"

namespace {

// The viewer the settings give for RTF files; empty when none is set.
vc_String rtfViewer()
{
    return settings::RtfViewer.text();
}

bool isRtfFile(const vc_String& path)
{
    vc_String extension(win::SplitPath(path.wstr()).ext);
    extension.toUpper();
    return extension.wstr() == L".RTF";
}

// The file is named: it stays where it was written, for the user to open.
// The report was made, so this is a notice, not an error; the text goes
// whole (a box's arguments are shortened) and as it is (no arguments: a
// "%" of the path is no directive).
void reportNoViewer(const vc_String& filePath)
{
    const std::wstring text = zel_LangInterface::langStr(vc_String(L"ERROR_NOVIEWER")).wstr() + L"\n" +
                              zel_LangInterface::langStr(vc_String(L"TEXT_FILE_WRITTEN_TO")).wstr() + L" " +
                              win::ToNativePath(filePath.wstr());
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
        view->infoBox(nullptr, text.c_str(), zel_MessageArgs());
        return;
    }
    VReport::show(nullptr, zel_LangInterface::langStr(vc_String(L"lt1431")).wstr(), text,
                  ui::kMessageBoxOk | ui::kMessageBoxIconInformation);
}

}  // namespace

bool giu_ReportUtil::viewFile(const vc_String& filePath, zel_PropertyObject* object)
{
    // The document's stored application chooses only a program of the
    // configuration; a value that names anything else is refused, and the
    // user reads why instead of another program opening the file.
    vc_String program;
    bool fromApplication = false;
    std::wstring refusal;
    bool found = ProcessRunner().findProgramForDocument(filePath, program, object, fromApplication, &refusal);
    if (!refusal.empty()) {
        VReport::show(giu_GuiContext::instance().mainView(), L"ERROR!", refusal);
        return false;
    }
    const vc_String viewer = rtfViewer();
    if (found) {
        if (!fromApplication && isRtfFile(filePath) && !viewer.isEmpty())
            program = viewer;
    } else {
        program = viewer.isEmpty() ? vc_String(L"winword") : viewer;
    }
    if (program.isEmpty())
        return false;
    const std::vector<std::wstring> args = ow_FileUtil::programArguments(
        program, vc_String(), zel_UcString(win::ToNativePath(filePath.wstr()).c_str()), vc_String(), vc_String());
    if (!ProcessRunner().runExternalProgram(args)) {
        reportNoViewer(filePath);
        return false;
    }
    return true;
}

bool giu_ReportUtil::viewFile(const vc_String& filePath)
{
    return viewFile(filePath, nullptr);
}
