// Report documents and their files: the report options dialog and the path
// it leads to, the document objects of reports, the project of a report
// entry of the database network and the check of a new document's
// mandatory properties.

#include "giu_ReportUtil.h"

#include "giu_GuiContext.h"
#include "giu_ReportFileDialog.h"
#include "kit.h"
#include "ow_DbNetwork.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_VoskareView.h"

#include <memory>
#include <string>

namespace {

std::wstring withoutTrailingSeparators(std::wstring path)
{
    while (path.size() > 1 && win::IsPathSeparator(path.back()))
        path.pop_back();
    return path;
}

// The folder part of a path (drive and folder), without its last separator.
std::wstring folderOf(const std::wstring& path)
{
    const win::PathParts parts = win::SplitPath(path);
    return withoutTrailingSeparators(parts.drive + parts.dir);
}

zel_PropertyObject* newReportObject(const vc_String& typeCode)
{
    // The object manager of the definition database is opened when the
    // session has none yet.
    zel_ObjectManager* manager =
        owu_DefaultObjectUtil::ensureObjectManager() ? ow_GlobalContext::instance().objectManager() : nullptr;
    return manager != nullptr ? manager->createObject(typeCode.wstr().c_str()) : nullptr;
}

// The name (unless a temporary report document keeps its default name) and
// the file of a new report document.
void nameReportObject(zel_PropertyObject* made, const vc_String& path)
{
    if (!typeIs(made, "ZEL-RDOC"))
        made->setName(zel_UcString(path.wstr().c_str()));
    if (zel_OwnedProperty file{made, zel_UcString(L"P_filename")}) {
        file->setValue(path.wstr().c_str());
        made->setProperty(file.get(), true);
    }
}

// Tells the user why a report kept out of the project has no file: in a box,
// and in the error file.
void tellNoReportFile(const wchar_t* key, const std::wstring& first, const std::wstring& second = std::wstring())
{
    vc_String text;
    text.format(zel_LangInterface::langStr(vc_String(key)).wstr().c_str(), first.c_str(), second.c_str());
    {
        zel_ReportScope scope;
        scope->report(zel_UcString(text.asWChar()));
    }
    VReport::show(giu_GuiContext::instance().mainView(), L"ERROR!", text.wstr());
}

// Where a report kept out of the project goes: where the user named it. A
// path with a folder as it is (the folder made when missing); a name alone
// into the user's own temporary folder, made there anew so that no file of
// another is taken over (a counter before the extension while the name is
// taken, by anything: a file, a folder, a link that leads nowhere); no name,
// a temporary file. Empty, after telling the user why, when none can be made.
vc_String unstoredReportPath(const vc_String& fileName, const vc_String& extension)
{
    const std::wstring name = fileName.wstr();
    if (name.find_first_not_of(L' ') == std::wstring::npos) {
        const vc_String temporary = vc_Environment::tempRTFFile(vc_String(L"." + extension.wstr()));
        if (temporary.isEmpty())
            tellNoReportFile(L"ERROR_REPORT_NO_TEMP_FILE", vc_Environment::tempPath().wstr());
        return temporary;
    }
    const win::PathParts parts = win::SplitPath(name);
    if (!parts.drive.empty() || !parts.dir.empty()) {
        if (createDirectoryPath(vc_String(folderOf(name))))
            return fileName;
        tellNoReportFile(L"ERROR_REPORT_FOLDER_NOT_MADE", folderOf(name));
        return vc_String();
    }
    const std::wstring folder = vc_Environment::ownTempPath().wstr();
    if (folder.empty()) {
        tellNoReportFile(L"ERROR_REPORT_NO_TEMP_FOLDER", vc_Environment::tempPath().wstr());
        return vc_String();
    }
    constexpr int kNames = 1000;
    for (int counter = 0; counter < kNames; ++counter) {
        const std::wstring candidate =
            folder + L"\\" + parts.name + (counter == 0 ? L"" : L"_" + std::to_wstring(counter)) + parts.ext;
        if (win::CreateNewFile(candidate, {}))
            return vc_String(candidate);
        if (!win::NameTaken(candidate)) {
            // Free, and yet not made: the folder refuses new files.
            tellNoReportFile(L"ERROR_REPORT_FILE_NOT_MADE", candidate);
            return vc_String();
        }
    }
    tellNoReportFile(L"ERROR_REPORT_NO_FREE_NAME", folder, parts.name + parts.ext);
    return vc_String();
}

int linkKindBelow(zel_PropertyObject* parent)
{
    return typeIs(parent, "Project") ? ow_LinkKind::STRUCTURE : ow_LinkKind::COMPOSITE;
}

}  // namespace

bool giu_ReportUtil::askReportFile(zel_PropertyObject* target, const vc_String& prefix, const vc_String& extension,
                                   vc_String& path, bool& createDocument, bool& exportForConfiguration,
                                   bool& attachToObject, zel_PropertyObject*& targetFolder, int& reportLanguage,
                                   vc_String& outputLanguage, bool& wholeSelection, bool noCounter, bool& inBackground,
                                   bool perObjectNoCounter, bool forceCounter, bool& onServer,
                                   const vc_String& documentGroupStatement)
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    if (gui.mainView() == nullptr)
        return false;
    auto dialog = std::make_unique<giu_ReportFileDialog>(gui.dialogParent());
    dialog->setUp(target, prefix, extension, wholeSelection, noCounter, outsideProject, perObjectNoCounter,
                  forceCounter, reportLanguage, outputLanguage, documentGroupStatement);
    vc_String fileName;
    bool ok = false;
    dialog->run(fileName, createDocument, exportForConfiguration, attachToObject, targetFolder, reportLanguage,
                outputLanguage, wholeSelection, inBackground, ok, onServer);
    dialog.reset();
    if (!ok)
        return false;

    if (!createDocument) {
        path = unstoredReportPath(fileName, extension);
        attachToObject = false;
        wholeSelection = false;
        targetFolder = nullptr;
        return !path.isEmpty();
    }

    zel_Project* project = giu_ReportFileDialog::projectOf(target);
    std::wstring base = withoutTrailingSeparators(project != nullptr ? std::wstring(project->getProjectPath().asWChar())
                                                                     : vc_Environment::prjPath().wstr());
    std::wstring chosen = base + L"\\" + fileName.wstr();
    if (targetFolder != nullptr) {
        // A group's folder lies beside the project folder, below its parent.
        const vc_String groupFolder = targetFolder->getPropertyValue(L"P_filepath");
        if (project != nullptr)
            base = withoutTrailingSeparators(project->getParentFolder().asWChar());
        if (!groupFolder.isEmpty())
            chosen = base + L"\\" + groupFolder.wstr() + L"\\" + fileName.wstr();
    }
    // Neither the typed name nor a group's folder may lead out of the folder
    // the report belongs in. A folder the report cannot have is said: the
    // user pressed OK and would otherwise see nothing happen.
    if (base.empty())
        return false;
    if (win::ConfinePath(base, chosen).empty() || !createDirectoryPath(vc_String(folderOf(chosen)))) {
        tellNoReportFile(L"ERROR_REPORT_FOLDER_NOT_MADE", win::ToNativePath(folderOf(chosen)));
        return false;
    }
    path = vc_String(chosen);
    if (project != nullptr)
        path = project->makeUniqueDocumentFileName(path, nullptr);
    return true;
}

zel_PropertyObject* giu_ReportUtil::createReportDocument(zel_PropertyObject* parent, const vc_String& path,
                                                         const vc_String& typeCode)
{
    zel_PropertyObject* made = newReportObject(typeCode);
    if (made == nullptr)
        return nullptr;
    if (parent != nullptr)
        parent->addSubObject(made, linkKindBelow(parent));
    nameReportObject(made, path);
    return made;
}

zel_PropertyObject* giu_ReportUtil::createReportDocumentForObjects(vc_Collection<zel_PropertyObject>& list,
                                                                   const vc_String& path, const vc_String& typeCode)
{
    // A document below none of the objects would belong nowhere.
    zel_PropertyObject* first = list.count() > 0 ? list.at(0) : nullptr;
    if (first == nullptr)
        return nullptr;
    zel_PropertyObject* made = newReportObject(typeCode);
    if (made == nullptr)
        return nullptr;
    std::uint32_t next = 0;
    if (zel_PropertyObject* project = first->project()) {
        project->addSubObject(made, ow_LinkKind::STRUCTURE);
    } else {
        first->addSubObject(made, linkKindBelow(first));
        next = 1;
    }
    for (std::uint32_t i = next; i < list.count(); ++i)
        if (zel_PropertyObject* object = list.at(i))
            object->addSubObject(made, ow_LinkKind::STRUCTURE);
    nameReportObject(made, path);
    return made;
}

zel_PropertyObject* giu_ReportUtil::openReportProject(zel_PropertyObject* object, bool& opened)
{
    opened = false;
    if (!typeIs(object, "ZEL-REPO"))
        return nullptr;
    auto* entry = dynamic_cast<ow_DbNetwork*>(object);
    if (entry == nullptr)
        return object;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    zel_PropertyObject* project = ow_DbNetwork::openProject(entry);
    if (project == nullptr)
        ow_DbNetwork::closeProject(entry);
    else
        opened = true;  // the caller closes it again
    gui.endBusy();
    return project;
}

bool giu_ReportUtil::checkMustFields(zel_PropertyObject* object, bool withFileName)
{
    if (object == nullptr || !settings::CheckMustFields.on())
        return true;
    const wchar_t* const names[] = {L"P_name", L"KKS_GROUP", L"UAS", L"PLANT_NO", L"P_filename"};
    const std::size_t checked = withFileName ? 5 : 4;
    std::wstring empty;
    for (std::size_t i = 0; i < checked; ++i) {
        zel_OwnedProperty property(object, zel_UcString(names[i]));
        if (!property)
            continue;
        if (property->value().length() == 0) {
            if (!empty.empty())
                empty += L" + ";
            empty += property->label().asWChar();
        }
    }
    if (empty.empty())
        return true;
    const vc_String message(zel_LangInterface::langStr(vc_String(L"INFO_MUSTFIELDSEMPTY")).wstr() + L": " + empty);
    zel_ReportScope errors(false);
    if (errors)
        errors->showText(zel_LangInterface::langStr(message).wstr().c_str());
    return false;
}
