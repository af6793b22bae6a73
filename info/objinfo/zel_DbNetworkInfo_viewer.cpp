// Source unit idbnet: showing a document or drawing of the network without
// opening it for editing: its file is read out of the database, a DWG file
// goes to the DWG viewer of the settings, any other file to the document's
// own application.
#include "zel_DbNetworkInfo.h"

#include "ProcessRunner.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "kit_Notifier.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_TokenString.h"

#include <cwctype>
#include <string>
#include <vector>

namespace zel_DbNetworkInfo_viewer_cpp {

bool isDwgFile(const std::wstring& file)
{
    const std::size_t slash = file.find_last_of(L"/\\");
    const std::size_t dot = file.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return false;
    std::wstring extension = file.substr(dot);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towupper(c));
    return extension == L".DWG";
}

void show(const wchar_t* key, const std::wstring& argument = std::wstring())
{
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->infoBox(nullptr, zel_LangInterface::langStr(key).asWChar(), argument);
}

}  // namespace zel_DbNetworkInfo_viewer_cpp

namespace zniv = zel_DbNetworkInfo_viewer_cpp;

void zel_DbNetworkInfo::viewDocument(VMenuItem&)
{
    if (m_entry == nullptr)
        return;
    const bool outerBusy = VNotifier::instance().isBusy();
    giu_GuiContext::instance().beginBusy();
    struct Ending {
        ow_DbNetwork* entry;
        bool outerBusy;
        ~Ending()
        {
            ow_DbNetwork::closeProject(entry);
            if (!outerBusy)
                giu_GuiContext::instance().endBusy();
        }
    } ending{m_entry, outerBusy};

    zel_PropertyObject* object = ow_DbNetwork::openProject(m_entry);
    if (object == nullptr || !object->is_instance_of(PClassObject<zel_WorldObject>::Pointer(), 1))
        return;
    const bool document = object->is_instance_of(PClassObject<ow_Document>::Pointer(), 1);
    const bool title = object->type() == zel_String("VCS-TITL");
    if (!document && !title)
        return;

    std::wstring file;
    ow_Document* shown = nullptr;
    if (title) {
        vc_Collection<zel_PropertyObject> drawings;
        object->collectMajorObjectsBySpec(drawings, ow_LinkKind::STRUCTURE, zel_TokenString("CadDrawing"),
                                          zel_TokenString("CadDrawing"));
        if (drawings.count() > 0 && drawings.at(0)->is_instance_of(PClassObject<ow_Document>::Pointer(), 1))
            shown = static_cast<ow_Document*>(drawings.at(0));
    } else {
        shown = static_cast<ow_Document*>(object);
    }
    if (shown != nullptr) {
        file = shown->filePath().asWChar();
        giu_DocumentUtil documents;
        documents.readOutDocument(shown, false, true);
    }

    if (zniv::isDwgFile(file)) {
        const vc_String viewer = vc_Environment::dwgViewer();
        if (viewer.isEmpty()) {
            // Where the viewer is to be set: the suite's INI file.
            zniv::show(L"ERROR_NOENVDWGVIEWER", ow_FileUtil::suiteIniFileName().wstr());
            return;
        }
        // The program of the settings with the file as its one argument, as
        // the system names it (a project's paths hold "\\").
        ProcessRunner runner;
        if (!runner.runExternalProgram(std::vector<std::wstring>{viewer.wstr(), win::ToNativePath(file)}))
            zniv::show(L"ERROR_NOVIEWER");
        return;
    }
    ow_FileUtil files;
    files.openDocument(object, object->databaseName(), false, false);
}
