#include "giu_StreamFileDialog.h"

#include "giu_GuiContext.h"
#include "win_file.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"

namespace giu_StreamFileDialog_cpp {

const wchar_t kFilter[] = L"*.db|*.db|*.*|*.*||";

}  // namespace giu_StreamFileDialog_cpp

vc_String giu_StreamFileDialog::askImportFile()
{
    vc_String path;
    if (!giu_GuiContext::instance().chooseFile(true, zel_LangInterface::langStr(L"ASK_IMPORTDBNAME"),
                                               vc_String(L"*.db"), vc_String(giu_StreamFileDialog_cpp::kFilter), path))
        return vc_String();
    return path;
}

vc_String giu_StreamFileDialog::askExportFile(const vc_String& proposal)
{
    for (;;) {
        vc_String path;
        if (!giu_GuiContext::instance().chooseFile(false, zel_LangInterface::langStr(L"ASK_EXPORTDBNAME"), proposal,
                                                   vc_String(giu_StreamFileDialog_cpp::kFilter), path))
            return vc_String();
        if (path.isEmpty())
            continue;
        if (!win::FileExists(path.wstr()))
            return path;
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        if (view == nullptr)
            return vc_String();
        if (view->askYesNo(false, zel_LangInterface::langStr(L"INFO_EXPPROJECT").asWChar(),
                           zel_LangInterface::langStr(L"ASK_OVERWRITEFILE").asWChar(), path))
            return path;
    }
}
