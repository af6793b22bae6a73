#include "giu_FileViewer.h"

#include "ProcessRunner.h"
#include "giu_GuiContext.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ui_Core.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"

#include <vector>

namespace {

class DesktopViewer : public ow_FileUtil::DesktopOpener {
public:
    bool open(const std::vector<std::wstring>& args, const std::wstring& file) override
    {
        return giu_FileViewer::open(args, file, L"DOCUMENT_NOTOPENED");
    }
};

}  // namespace

void giu_FileViewer::installAsDesktopOpener()
{
    static DesktopViewer viewer;
    ow_FileUtil::installDesktopOpener(&viewer);
}

std::wstring giu_FileViewer::notOpenedText(const wchar_t* notOpenedKey, const std::wstring& file,
                                           const std::wstring& program, int exitCode)
{
    vc_String text;
    text.format(zel_LangInterface::langStr(vc_String(notOpenedKey)).asWChar(), file.c_str(), program.c_str(), exitCode);
    return text.wstr();
}

bool giu_FileViewer::open(const std::vector<std::wstring>& args, const std::wstring& file, const wchar_t* notOpenedKey)
{
    if (args.empty())
        return false;
    const std::wstring key = notOpenedKey;
    const std::wstring program = args.front();
    return ProcessRunner().runExternalProgram(args, [key, program, file](int exitCode) {
        if (exitCode == 0)
            return;
        // Heard on the waiting thread; the box belongs to the
        // user-interface thread, and to the windows open by then.
        ui::Core::instance().post([key, program, file, exitCode] {
            if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
                view->infoBox(nullptr, zel_LangInterface::langStr(vc_String(key.c_str())).asWChar(), file, program,
                              exitCode);
            else if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                errors->showMessage(notOpenedText(key.c_str(), file, program, exitCode).c_str());
        });
    });
}
