// Source unit OPROJECT: the project's built-in properties and its settings. The built-ins are computed from
// the project's attributes and folder and never stored; four settings take effect in the application
// context as soon as they are written.

#include "zel_Project.h"

#include "ObjectListHolder.h"
#include "QBRDatabaseMgr.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TrackingManagers.h"
#include "vc_Collection.h"
#include "win_file.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ListProperty.h"
#include "zel_Property.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

zel_Property* projectBuiltIn(zel_Project* project, const char* name, const std::wstring& text)
{
    return new zel_Property(name, text.c_str(), project);
}

void showProjectInfo(const wchar_t* key)
{
    if (ow_KernelState::instance().isCalculationOff())
        return;
    zel_ReportScope report(false);
    if (report)
        report->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

void recalculateWholeProject(zel_Project* project)
{
    vc_SSPCollection<zel_PropertyObject> done;
    project->recalculate(done, false, true, true);
}

}  // namespace

int zel_Project::setProperty(zel_Property* value, bool recalculateAfter)
{
    if (!value)
        return zel_WorldObject::setProperty(value, recalculateAfter);
    const std::string name = value->name().asChar();
    int result = SET_NO_SUCH_PROPERTY;
    if (name == "P_prjnumber") {
        const int number = value->intValue();
        if (number == pProjectNumber) {
            result = SET_NOT_STORED;
        } else if (!prepareChange()) {
            result = SET_NOT_CHANGEABLE;
        } else {
            pProjectNumber = number;
            noteChangeDone();
            result = SET_STORED;
            if (recalculateAfter) {
                recalculateWholeProject(this);
                setOptionBits(0x4, true);
            }
        }
    } else if (name == "P_prjstate") {
        const zel_UcString current(vc_String(pProjectState.asChar()).asWChar());
        if (value->value() == current) {
            result = SET_NOT_STORED;
        } else if (!prepareChange()) {
            result = SET_NOT_CHANGEABLE;
        } else {
            // The current user is entered into the project's user list anew
            // under the new status before the next tracking record.
            if (ow_ChangeTracking* tracking = ObjectListHolder::instance().mocManager())
                tracking->projectStateChanged();
            pProjectState = vc_String(value->value().asWChar()).asChar();
            noteChangeDone();
            result = SET_STORED;
            if (recalculateAfter) {
                recalculateWholeProject(this);
                setOptionBits(0x4, true);
            }
        }
    } else if (name == "P_filepath") {
        const std::wstring wanted = value->value().asWChar();
        if (zel_UcString(wanted.c_str()) == getFolderName()) {
            result = SET_NOT_STORED;
        } else {
            const std::wstring old = getProjectPath().asWChar();
            const std::wstring oldName = pUcWholePath.asWChar();
            if (!ow_FileUtil::isValidFolderName(vc_String(wanted)) ||
                (!wanted.empty() && !isSingleFolderName(wanted))) {
                // "." and ".." would name the parent or the folder of the database itself.
                showProjectInfo(L"SYSINFO_FOLDER_NOTCHANGED");
                result = SET_NOT_STORED;
            } else if (wanted.empty() || !changeFolderName(zel_UcString(wanted.c_str()))) {
                showProjectInfo(L"SYSINFO_DIRPATH_NOTCHANGED");
                result = SET_NOT_STORED;
            } else if (pUcWholePath.asWChar() == oldName) {
                // The new name was refused or came out as the old one: nothing moves.
                result = SET_NOT_STORED;
            } else {
                const std::wstring moved = getProjectPath().asWChar();
                bool ok = true;
                // Only a folder of the project's own is moved: a project without a folder name of its own
                // stands for the whole folder of its database, which is never moved for one project, and a
                // file at the project path is not the project's folder.
                if (isSingleFolderName(oldName) && ow_FileUtil::folderStatus(vc_String(old)) == 1) {
                    // Never onto something that exists: the move fails and the name goes back.
                    ok = win::MoveFile(old, moved, false);
                    if (!ok) {
                        zel_ReportScope report;
                        const std::wstring text = L"The project folder \"" + old + L"\" was not moved to \"" + moved +
                                                  L"\": the target exists or cannot be made.";
                        report->reportWithUser(text.c_str());
                    }
                }
                if (!ok) {
                    changeFolderName(zel_UcString(oldName.c_str()));
                    result = SET_NOT_STORED;
                } else {
                    result = SET_STORED;
                    recalculateWholeProject(this);
                }
            }
        }
    } else {
        result = zel_WorldObject::setProperty(value, recalculateAfter);
    }

    if (name != "P_viewstring" && (result == 2 || result == 0))
        theDatabase().rememberObject(this, false);

    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (name == "LANGUAGE") {
        const vc_String language(value->value().asWChar());
        context.setLanguage(language);
        if (ow_ArticleManager* articles = getArticleManager())
            articles->switchLanguage(language);
    } else if (name == "UPDATEMODE") {
        context.setUpdateMode(value->boolValue());
    } else if (name == "COUNTERMODE") {
        context.setCounterMode(vc_String(value->value().asWChar()));
    } else if (name == "P_unit_system") {
        context.updateImperial();
    }
    return result;
}

zel_Property* zel_Project::getProperty(const zel_UcString& name)
{
    if (zel_Property* value = zel_WorldObject::getProperty(name))
        return value;
    const std::wstring wide = name.asWChar();
    if (wide == L"P_dbname")
        return projectBuiltIn(this, "P_dbname", vc_String(getRootDatabaseName().asChar()).wstr());
    if (wide == L"P_prjnumber")
        return projectBuiltIn(this, "P_prjnumber", std::to_wstring(pProjectNumber));
    if (wide == L"P_prjstate")
        return projectBuiltIn(this, "P_prjstate", vc_String(pProjectState.asChar()).wstr());
    if (wide == L"P_filepath")
        return projectBuiltIn(this, "P_filepath", getFolderName().asWChar());
    if (wide == L"P_wholepath")
        return projectBuiltIn(this, "P_wholepath", getProjectPath().asWChar());
    if (wide == L"P_drawingcounter")
        return projectBuiltIn(this, "P_drawingcounter", std::to_wstring(countDocuments()));
    if (wide == L"P_documentcount")
        return projectBuiltIn(this, "P_documentcount", std::to_wstring(countDocuments()));
    const std::size_t dot = wide.find(L'.');
    const std::wstring first = wide.substr(0, dot);
    if (first == L"P_project" && dot != std::wstring::npos)
        return getProperty(zel_UcString(wide.substr(dot + 1).c_str()));
    if (first == L"P_objects") {
        auto* list = new zel_ListProperty(vc_String(wide).asChar(), L"", this);
        list->setOwnsElements(false);
        vc_Collection<zel_PropertyObject> objects;
        getWorldObjects(objects);
        list->setValueList(objects);
        return list;
    }
    return nullptr;
}

void zel_Project::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    zel_WorldObject::getProperties(values, flags);
    if (!(flags & 0x4))
        return;
    for (const char* name : {"P_prjnumber", "P_prjstate", "P_filepath", "P_wholepath", "P_documentcount"})
        values.append(new zel_Property(name, L"", this));
}
