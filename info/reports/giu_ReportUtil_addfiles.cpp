// Files added to an object as new documents: brought into the folder of the
// project or of the document group (copied, moved or kept where they are),
// typed by the document template that serves their extension, filled and
// filed below the object, and perhaps handed over to the document-management
// system (which files dropped on the project tree use too).

#include "giu_ReportUtil.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {
namespace addfiles {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The key and the value of a definition line ("KEY=value", the value up to a
// further "=").
void keyAndValue(const std::wstring& line, std::wstring& key, std::wstring& value)
{
    const std::size_t eq = line.find(L'=');
    key = line.substr(0, eq);
    value.clear();
    if (eq != std::wstring::npos) {
        const std::size_t end = line.find(L'=', eq + 1);
        value = line.substr(eq + 1, end == std::wstring::npos ? std::wstring::npos : end - eq - 1);
    }
}

// A definition serves a file unless its first "APP_EXTENTION" line names
// another extension.
bool servesExtension(const vc_String& definition, const std::wstring& extension)
{
    vc_FileReader reader;
    if (!reader.open(definition))
        return true;
    while (!reader.eof()) {
        std::wstring key, value;
        keyAndValue(reader.getLine().wstr(), key, value);
        if (key == L"APP_EXTENTION")
            return value == extension;
    }
    return true;
}

std::wstring withoutExtension(const std::wstring& path)
{
    return win::SplitPath(path).name;
}

// The user's choice among several definitions; empty when none was chosen.
std::wstring chooseDefinition(const std::vector<std::wstring>& candidates, const std::wstring& filePath)
{
    vc_Collection<zel_PropertyObject> lines;
    for (const std::wstring& candidate : candidates) {
        auto* line = new zel_TableLine(zel_UcString(candidate.c_str()));
        line->setPropertyText(vc_String(L"Template"), vc_String(withoutExtension(candidate)), false);
        lines.append(line);
    }
    const zel_UcTokenString label(zel_UcString(L"Template"), zel_UcString(L";"));
    const std::wstring title = text(L"TITLE_SELPATTERN") + L"  " + filePath;
    vc_Collection<zel_PropertyObject> chosen;
    {
        // A main view without its window yet cannot carry a dialog.
        VWindow* parent = giu_GuiContext::instance().dialogParent();
        zel_TableDialog dialog(parent != nullptr && parent->exists() ? parent : nullptr);
        dialog.runSelectionWithLabel(chosen, title.c_str(), lines, label, label, 0, 0, false, true);
    }
    std::wstring result;
    if (chosen.count() > 0 && chosen.at(0) != nullptr)
        result = chosen.at(0)->name().asWChar();
    for (uint32_t i = 0; i < lines.count(); ++i)
        delete lines.at(i);
    return result;
}

// What the definition chosen for an extension gives a new document.
struct TemplateChoice {
    vc_String type;
    vc_String application;
    vc_String viewType;
    vc_Collection<vc_String> pairs;  // owned, "NAME:value"

    ~TemplateChoice() { pairs.clearAndDestroy(); }
};

void showMessage(const std::wstring& message)
{
    zel_ReportScope errors;
    if (errors)
        errors->showText(message.c_str());
}

// The language text of the key with the value in the place of its "%s".
std::wstring filled(const wchar_t* key, const std::wstring& value)
{
    std::wstring message = text(key);
    const std::size_t at = message.find(L"%s");
    if (at != std::wstring::npos)
        message.replace(at, 2, value);
    else
        message += L" " + value;
    return message;
}

bool edit(zel_PropertyObject* object)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    return view != nullptr && view->editObject(object, 1, 0);
}

// The files the user picks in the file dialog; a dialog that gives several
// separates them by "#§#".
bool chooseFiles(const std::wstring& initialPath, std::vector<std::wstring>& files)
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
    vc_String chosen;
    if (!giu_GuiContext::instance().chooseFile(true, vc_String(), vc_String(initialPath), vc_String(L"*.*|*.*"),
                                               chosen))
        return false;
    for (std::wstring& file : vc_split(chosen.wstr(), L"#\u00a7#", vc_Pieces::nonEmpty))
        files.push_back(std::move(file));
    return !files.empty();
}

std::wstring folderOf(const std::wstring& path)
{
    const win::PathParts parts = win::SplitPath(path);
    std::wstring folder = win::ToNativePath(parts.drive + parts.dir);
    while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    return folder;
}

std::wstring nativeFolder(const std::wstring& path)
{
    std::wstring folder = win::ToNativePath(path);
    while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    return folder;
}

// Hands the new document its file, its application and view type and the
// definition's values; the origin property keeps the path the file had when
// it was chosen.
void fillDocument(zel_PropertyObject* document, const TemplateChoice& choice, const std::wstring& path,
                  const wchar_t* originProperty, const std::wstring& chosenPath)
{
    if (choice.type.wstr() != L"ZEL-RDOC")
        document->setName(zel_UcString(path.c_str()));
    document->setPropertyValue(vc_String(L"P_filename"), path.c_str());
    if (zel_OwnedProperty code{document, zel_UcString(L"APPLICATION_CD")}) {
        code->setValue(choice.application.asWChar());
        document->setProperty(code.get(), true);
    } else {
        document->setPropertyText(vc_String(L"APPLICATION_CD"), choice.application, false);
    }
    document->setPropertyValue(vc_String(L"VIEWTYPE"), choice.viewType.asWChar());
    if (originProperty != nullptr)
        document->setPropertyText(vc_String(originProperty), vc_String(chosenPath), true);
}

void setPairs(zel_PropertyObject* document, const TemplateChoice& choice)
{
    for (uint32_t i = 0; i < choice.pairs.count(); ++i) {
        const std::wstring pair = choice.pairs.at(i)->wstr();
        const std::size_t colon = pair.find(L':');
        const std::wstring name = pair.substr(0, colon);
        const std::wstring value = colon == std::wstring::npos ? std::wstring() : pair.substr(colon + 1);
        document->setPropertyValue(vc_String(name), value.c_str());
    }
}

// Files the document below the target, then the must fields: false when the
// user cancelled the editor and the document went again.
bool fileBelowTarget(giu_ReportUtil& util, zel_PropertyObject* target, zel_PropertyObject* document, bool noQuestion)
{
    target->addSubObject(document, ow_LinkKind::STRUCTURE);
    ow_GlobalContext::instance().markDataChanged();
    bool edited = false;
    while (!util.checkMustFields(document, true)) {
        edited = true;
        if (!edit(document)) {
            delete document;
            return false;
        }
    }
    if (!edited && !noQuestion && settings::ShowObjectEditorOnNew.on())
        edit(document);
    if (auto* file = dynamic_cast<ow_Document*>(document)) {
        file->createFoldersWithRights();
    }
    return true;
}

zel_WorldObject* createDocument(const vc_String& type)
{
    zel_ObjectManager* manager =
        owu_DefaultObjectUtil::ensureObjectManager() ? ow_GlobalContext::instance().objectManager() : nullptr;
    return manager != nullptr ? manager->createObject(type.asWChar()) : nullptr;
}

// The busy state for the whole of one call, and the folders whose rights were
// set forgotten before and after the files.
struct AddingScope {
    AddingScope() { giu_GuiContext::instance().beginBusy(); }
    ~AddingScope() { giu_GuiContext::instance().endBusy(); }
};

struct FolderRightsRun {
    FolderRightsRun() { ow_KernelState::instance().resetHandledFiles(); }
    ~FolderRightsRun() { ow_KernelState::instance().resetHandledFiles(); }
};

enum class Transfer { Keep, Copy, Move };

}  // namespace addfiles
}  // namespace

vc_String giu_ReportUtil::chooseTemplateForFile(const vc_String& filePath, const vc_String& extension,
                                                vc_String& application, vc_Collection<vc_String>& propertyPairs,
                                                vc_String& viewType)
{
    std::wstring wanted = extension.wstr();
    if (!wanted.empty() && wanted.front() == L'.')
        wanted.erase(0, 1);
    vc_Collection<vc_String> definitions;
    documentTemplateFiles(definitions);
    std::vector<std::wstring> candidates;
    for (uint32_t i = definitions.count(); i-- > 0;)
        if (addfiles::servesExtension(*definitions.at(i), wanted))
            candidates.push_back(definitions.at(i)->wstr());
    definitions.clearAndDestroy();

    if (candidates.empty())
        return vc_String(L"ZEL-RDOC");
    std::wstring chosen = candidates.front();
    if (candidates.size() > 1) {
        chosen = addfiles::chooseDefinition(candidates, filePath.wstr());
        if (chosen.empty())
            return vc_String();
    }
    vc_FileReader reader;
    if (!reader.open(vc_String(chosen)))
        return vc_String(L"ZEL-RDOC");
    vc_String type;
    while (!reader.eof()) {
        const std::wstring line = reader.getLine().wstr();
        std::wstring key, value;
        addfiles::keyAndValue(line, key, value);
        if (key == L"APP")
            application = vc_String(value);
        else if (key == L"APP_OBJECT")
            type = vc_String(value);
        else if (key == L"APP_VIEWTYPE")
            viewType = vc_String(value);
        else if (key == L"APP_PROPERTY")
            propertyPairs.append(new vc_TokenString(vc_String(line.substr(line.find(L'=') + 1)), vc_String(L":")));
    }
    return type;
}

bool giu_ReportUtil::addFilesToObject(zel_PropertyObject* target, vc_Collection<vc_String>* files,
                                      const wchar_t* originProperty, bool noQuestion)
{
    addfiles::AddingScope busy;
    if (target == nullptr)
        return false;
    const bool fullWay = target->objectState() != 0;
    auto* project = dynamic_cast<zel_Project*>(target->project());
    if (project == nullptr)
        project = dynamic_cast<zel_Project*>(target);
    std::wstring folder;
    if (fullWay) {
        // Documents of an object outside every project have no folder to go to.
        if (project == nullptr)
            return false;
        folder = project->getProjectPath().asWChar();
        if (auto* group = dynamic_cast<ow_DocuGroup*>(target))
            folder = group->getFilePath().asWChar();
        if (folder.empty())
            return false;
        while (folder.size() > 1 && win::IsPathSeparator(folder.back()))
            folder.pop_back();
    }

    std::vector<std::wstring> paths;
    if (files != nullptr) {
        for (uint32_t i = 0; i < files->count(); ++i)
            if (files->at(i) != nullptr && !files->at(i)->isEmpty())
                paths.push_back(files->at(i)->wstr());
    } else {
        addfiles::chooseFiles(fullWay ? folder + L"\\*.*" : std::wstring(L"\\*.*"), paths);
    }
    if (paths.empty())
        return !fullWay;

    addfiles::Transfer transfer = addfiles::Transfer::Keep;
    if (fullWay && !win::EqualsNoCase(addfiles::folderOf(paths.front()), addfiles::nativeFolder(folder))) {
        transfer = addfiles::Transfer::Copy;
        if (!noQuestion) {
            zel_InfoManager* view = giu_GuiContext::instance().mainView();
            const std::wstring caption = addfiles::text(L"TITLE_ADDDOCUMENT");
            const std::wstring copy = addfiles::text(L"BUTTON_COPY");
            const std::wstring move = addfiles::text(L"BUTTON_MOVE");
            const std::wstring cancel = addfiles::text(L"BUTTON_CANCEL");
            const std::wstring question = addfiles::text(L"ASK_COPYFILES");
            const int answer = view != nullptr ? view->askWithButtons(true, caption.c_str(), copy.c_str(), move.c_str(),
                                                                      cancel.c_str(), question.c_str())
                                               : 0;
            if (answer == 2)
                transfer = addfiles::Transfer::Move;
            else if (answer != 1)
                return false;
        }
    }

    // The hand-over to the document-management system is asked once and
    // holds for every file of the call.
    const bool handOver = fullWay && askHandOverToDms();

    zel_CommandActionScope command(L"OBJECT_INSERT", nullptr);
    if (fullWay && ow_FileUtil::folderStatus(vc_String(folder)) == 0)
        ow_FileUtil::createDirectoryPath(vc_String(folder));
    addfiles::FolderRightsRun rights;

    // Each kind of file gets the template chosen for it; the choice for an
    // extension serves every further file of that extension in the call.
    std::map<std::wstring, std::unique_ptr<addfiles::TemplateChoice>> choices;
    std::wstring refusals;
    int refused = 0;
    auto refuse = [&](const std::wstring& message) {
        refusals += L"\r\n" + message;
        ++refused;
    };

    for (const std::wstring& chosenPath : paths) {
        // Documents keep their paths in the system's own form.
        std::wstring path = chosenPath;
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        if (fullWay) {
            const win::PathParts parts = win::SplitPath(path);
            const std::wstring unique =
                project->makeUniqueDocumentFileName(vc_String(win::JoinPath(folder, parts.name + parts.ext)), nullptr)
                    .wstr();
            const win::PathParts uniqueParts = win::SplitPath(unique);
            const std::wstring newName = uniqueParts.name + uniqueParts.ext;
            const std::wstring destination = win::JoinPath(folder, newName);
            if (transfer == addfiles::Transfer::Keep) {
                if (project->isDocumentFileNameUsed(vc_String(path), nullptr)) {
                    refuse(addfiles::filled(L"INFO_DOCUMENTEXISTS", newName));
                    continue;
                }
            } else {
                // The new file lies in the target folder and replaces nothing.
                const bool inside = !win::ConfinePath(folder, destination).empty();
                const bool copy = transfer == addfiles::Transfer::Copy;
                const bool done =
                    inside && (copy ? win::CopyFile(path, destination, true) : win::MoveFile(path, destination, false));
                if (!done) {
                    refuse(addfiles::filled(L"INFO_DOCUMENTEXISTS", newName));
                    continue;
                }
                path = destination;
            }
        }

        const std::wstring extension = win::SplitPath(path).ext;
        std::unique_ptr<addfiles::TemplateChoice>& choice = choices[extension];
        if (!choice) {
            choice = std::make_unique<addfiles::TemplateChoice>();
            choice->type = chooseTemplateForFile(vc_String(path), vc_String(extension), choice->application,
                                                 choice->pairs, choice->viewType);
        }
        if (choice->type.isEmpty())
            return false;

        zel_WorldObject* document = addfiles::createDocument(choice->type);
        if (document == nullptr)
            continue;
        if (!fullWay)
            addfiles::setPairs(document, *choice);
        if (fullWay && choice->type.wstr() == L"CadDrawing") {
            vc_Collection<zel_GraphicKey> keys;
            for (const wchar_t* reality : {L"SYMBOL", L"2D", L"3D"})
                keys.append(new zel_GraphicKey(zel_UcString(L""), zel_UcString(reality),
                                               zel_String(choice->viewType.asChar())));
            if (auto* drawing = dynamic_cast<zel_CadDrawing*>(document))
                drawing->setGraphicKeys(keys);
            for (uint32_t i = 0; i < keys.count(); ++i)
                delete keys.at(i);
            ow_Database* database = getDatabaseMgr()->getDatabase();
            if (registerDrawingFile(vc_String(path), database->databaseNameOf(document),
                                    vc_String(database->loidText(document).asChar())) == 0) {
                refuse(addfiles::filled(L"INFO_DRAWINGEXIST", path));
                delete document;
                continue;
            }
        }
        addfiles::fillDocument(document, *choice, path, originProperty, chosenPath);
        if (fullWay)
            addfiles::setPairs(document, *choice);
        if (addfiles::fileBelowTarget(*this, target, document, noQuestion) && handOver)
            handOverToDms(document, path, choice->type.wstr() == L"CadDrawing");
    }

    if (fullWay && refused > 0) {
        const std::wstring summary = refused == 1 ? refusals : addfiles::text(L"INFO_ERROR_ON_ADDFILES") + refusals;
        addfiles::showMessage(zel_LangInterface::langStr(vc_String(summary)).wstr());
    }
    return true;
}

// --- the hand-over to the document-management system: the file copied into
// the system's import folder, exported there by the as-built export command,
// and the local copy given up.

namespace {
namespace dms {

// Sets the value of the name, adding it when the object has none.
void setValue(zel_PropertyObject* object, const wchar_t* name, const std::wstring& text)
{
    if (!object->setPropertyValue(vc_String(name), text.c_str()))
        object->setPropertyText(vc_String(name), vc_String(text.c_str()), false);
}

bool endsInSeparator(const std::wstring& path)
{
    return !path.empty() && (path.back() == L'\\' || path.back() == L'/');
}

}  // namespace dms
}  // namespace

bool giu_ReportUtil::askHandOverToDms()
{
    if (settings::DmsImportDir.text().isEmpty())
        return false;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    return view != nullptr &&
           view->askYesNo(true, zel_LangInterface::langStr(vc_String(L"TITLE_ADDDOCUMENT")).wstr().c_str(),
                          zel_LangInterface::langStr(vc_String(L"ASK_PASS_TO_DOCUMENTUM")).wstr().c_str(),
                          zel_MessageArgs());
}

bool giu_ReportUtil::handOverToDms(zel_PropertyObject* document, const std::wstring& file, bool drawing)
{
    const std::wstring importRoot = settings::DmsImportDir.text().wstr();
    if (document == nullptr || importRoot.empty())
        return false;
    const win::PathParts parts = win::SplitPath(file);
    std::wstring folder = importRoot;
    if (!dms::endsInSeparator(folder))
        folder += L'\\';
    std::wstring below = parts.dir;
    while (!below.empty() && (below.front() == L'\\' || below.front() == L'/'))
        below.erase(0, 1);
    // The project's folders repeated below the import folder, never beside it.
    ow_FileUtil::createDirectoryPath(vc_String(importRoot.c_str()));
    const std::wstring importFolder = ow_FileUtil::confinedPath(importRoot, folder + below);
    if (importFolder.empty())
        return false;
    ow_FileUtil::createDirectoryPath(vc_String(importFolder.c_str()));
    std::wstring importPath = importFolder;
    if (!dms::endsInSeparator(importPath))
        importPath += L'\\';
    const std::wstring name = parts.name + parts.ext;
    importPath += name;
    const std::filesystem::path local(win::ToOsPath(file));
    if (!ow_FileUtil::copyRegularFile(local.wstring(), std::filesystem::path(win::ToOsPath(importPath)).wstring()))
        return false;
    dms::setValue(document, L"DMS_SYNC_TYPE", L"0");
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr || !commands->runCommand("cm_AsBuildExportToDocmentum", document, nullptr))
        return false;
    const std::wstring address =
        settings::DmsUrl.text().wstr() + zel_UcString(theDatabase().loidText(document).asChar()).asWChar();
    dms::setValue(document, L"HYPERLINK", address);
    dms::setValue(document, L"DMS_SYNC", L"1");
    dms::setValue(document, L"DOC_HASNOFILE", L"1");
    if (drawing)
        document->setName(zel_UcString(name.c_str()));
    else
        dms::setValue(document, L"P_filename", name);
    std::error_code error;
    std::filesystem::remove(local, error);
    return true;
}
