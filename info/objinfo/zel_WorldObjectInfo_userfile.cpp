// The user exchange file of the user-management object's popup: the whole
// user structure written to a file, or replaced by a file's.
#include "zel_WorldObjectInfo.h"

#include "cm_ExportUserRigths.h"
#include "giu_GuiContext.h"
#include "vc_Environment.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_UpdateManagerInfo.h"

#include <string>

namespace zel_WorldObjectInfo_userfile_cpp {

vc_String proposedFile()
{
    std::wstring root = vc_Environment::rootPath().wstr();
    if (!root.empty() && root.back() != L'/')
        root += L'/';
    return vc_String((root + L"voskare_users.txt").c_str());
}

bool chooseUserFile(bool open, const wchar_t* filter, vc_String& path)
{
    return giu_GuiContext::instance().chooseFile(open, zel_LangInterface::langStr(L"TEXT_OPENEXPORTDATEI"),
                                                 proposedFile(), vc_String(filter), path);
}

// A file that was not written or not read is told: the user would
// otherwise take the missing file, or the users left as they were, for the
// work done.
void tellFailure(const wchar_t* entry, const wchar_t* text, const vc_String& path)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    view->errorBoxCaption(zel_LangInterface::langStr(entry).wstr().c_str(),
                          zel_LangInterface::langStr(text).wstr().c_str(), zel_MessageArgs::of(path));
}

}  // namespace zel_WorldObjectInfo_userfile_cpp

namespace wuf = zel_WorldObjectInfo_userfile_cpp;

void zel_WorldObjectInfo::writeUserData(VMenuItem&)
{
    vc_String path;
    if (!wuf::chooseUserFile(false, L"Exportfile (*.txt)|*.txt|*.*|*.*||", path))
        return;
    if (cm_ExportUserRigths().exportUsers(path) != 1)
        wuf::tellFailure(L"MENU_WRITE_USR_DATA", L"TEXT_USERS_NOTWRITTEN", path);
}

void zel_WorldObjectInfo::readUserData(VMenuItem&)
{
    zel_UpdateManagerInfo::instance()->flushPending();
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || !view->askYesNoPlain(zel_LangInterface::langStr(L"YESNO_USERIMPORT").wstr().c_str()))
        return;
    vc_String path;
    if (!wuf::chooseUserFile(true, L"Importfile (*.txt)|*.txt|*.*|*.*||", path))
        return;
    if (cm_ExportUserRigths().importUsers(path) != 1)
        wuf::tellFailure(L"MENU_READ_USR_DATA", L"TEXT_USERS_NOTREAD", path);
}
