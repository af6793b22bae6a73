#include "cm_AsBuildExportToDocmentum.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "cm_KeyedReport.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "owu_Pdf.h"
#include "vc_DateTime.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_SelectDbInfo.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WaitDialog.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace cm_AsBuildExportToDocmentum_cpp {

constexpr const char* kUnit = "cm_AsBuildExportToDocmentum";

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

zel_ErrorManager* errors()
{
    return ow_GlobalContext::instance().errorManager();
}

// The progress of a long part of the export, placed where the user left it;
// none without a window to stand on.
std::unique_ptr<zel_WaitDialog> openWaitDialog()
{
    VWindow* parent = giu_GuiContext::instance().dialogParent();
    if (parent == nullptr)
        return nullptr;
    auto wait = std::make_unique<zel_WaitDialog>(parent);
    wait->open();
    wait->restorePlacement(true);
    return wait;
}

void endWaitDialog(std::unique_ptr<zel_WaitDialog>& wait)
{
    if (wait)
        wait->setProgress(100, zel_LangInterface::langStr(vc_String(L"TEXT_READY")));
    wait.reset();
}

std::string disk(const std::wstring& path)
{
    return win::ToOsPath(win::ToNativePath(path));
}

bool isDrawing(zel_PropertyObject* object)
{
    return dynamic_cast<zel_CadDrawing*>(object) != nullptr;
}

bool hasProperty(zel_PropertyObject* object, const wchar_t* name)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return false;
    return true;
}

std::wstring value(zel_PropertyObject* object, const wchar_t* name)
{
    return object->getPropertyValue(name).wstr();
}

// Sets a value the object has; one it does not have stays missing.
void mark(zel_PropertyObject* object, const wchar_t* name, const std::wstring& text)
{
    object->setPropertyValue(vc_String(name), text.c_str());
}

bool extensionIn(const std::wstring& ext, std::initializer_list<const wchar_t*> list)
{
    for (const wchar_t* one : list)
        if (win::EqualsNoCase(ext, one))
            return true;
    return false;
}

// The source path of an object of the export.
std::wstring sourcePath(zel_PropertyObject* object)
{
    return value(object, isDrawing(object) ? L"P_name" : L"P_filename");
}

// The key's text formatted with the path and the system's message for the
// last error, into the error file and to the user: the hand-over the user
// asked for did not happen, and only this says which file stopped it.
void reportCopyFailure(const std::wstring& path, int error)
{
    std::wstring why = win::FromOsPath(std::strerror(error != 0 ? error : EIO));
    if (why.size() > 1000)
        why.resize(1000);
    vc_String text;
    text.format(lang(L"INFO_ERROR_ON_COPY2DCMT").c_str(), path.c_str(), why.c_str());
    if (zel_ErrorManager* manager = errors())
        manager->reportAndShow(zel_UcString(text.asWChar()));
}

void reportCaught(int line, const char* what)
{
    cm_reportKeyed(L"ERROR_IN_CATCH", kUnit, line, vc_String(win::FromOsPath(what ? what : "").c_str()));
}

// A regular file (no link) at the path.
bool isRegularFile(const std::wstring& path)
{
    struct stat info {};
    return ::lstat(disk(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The same bytes in both files, both regular.
bool sameContents(const std::wstring& a, const std::wstring& b)
{
    if (!isRegularFile(a) || !isRegularFile(b))
        return false;
    std::ifstream one(disk(a), std::ios::binary), two(disk(b), std::ios::binary);
    if (!one || !two)
        return false;
    return std::equal(std::istreambuf_iterator<char>(one), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(two), std::istreambuf_iterator<char>());
}

// The copy into the place of the target, whole or not at all, over a
// regular file only; errno tells why it failed.
bool copyFile(const std::wstring& from, const std::wstring& to)
{
    errno = 0;
    if (!isRegularFile(from)) {
        errno = ENOENT;
        return false;
    }
    if (owu_Pdf::storeFile(vc_String(from.c_str()), vc_String(to.c_str())))
        return true;
    if (errno == 0)
        errno = EIO;
    return false;
}

// The path when it lies inside the root (resolved on disk), else empty.
std::wstring confined(const std::wstring& root, const std::wstring& path)
{
    if (root.empty())
        return std::wstring();
    return ow_FileUtil::confinedPath(root, path);
}

}  // namespace cm_AsBuildExportToDocmentum_cpp

namespace cab = cm_AsBuildExportToDocmentum_cpp;

cm_AsBuildExportToDocmentum::cm_AsBuildExportToDocmentum()
{
    init(nullptr);
}

cm_AsBuildExportToDocmentum::cm_AsBuildExportToDocmentum(zel_Project* exportedProject)
{
    init(exportedProject);
}

void cm_AsBuildExportToDocmentum::init(zel_Project* exportedProject)
{
    clearLists();
    project = exportedProject;
    exported = 0;
    savedMultiUser = vc_Environment::multiUser();
    const std::wstring extension = settings::DmsMetaExtension.read().wstr();
    metaExtension = vc_String(win::LowerCase(extension).c_str());
}

cm_AsBuildExportToDocmentum::~cm_AsBuildExportToDocmentum()
{
    vc_Environment::setMultiUser(savedMultiUser);
    fileGroupTable.clear();
    clearLists();
    databaseNames.clearAndDestroy();
}

void cm_AsBuildExportToDocmentum::clearLists()
{
    seenFileGroups.clear();
    copyList.clear();
    plotList.clear();
    convertList.clear();
}

void cm_AsBuildExportToDocmentum::setDatabaseNames(const vc_Collection<vc_String>& names)
{
    databaseNames.clearAndDestroy();
    for (uint32_t i = 0; i < names.count(); ++i)
        databaseNames.append(new vc_String(*names.at(i)));
}

int cm_AsBuildExportToDocmentum::step()
{
    switch (m_step) {
    case 1:
        return prepareTransferFolder();
    case 2:
        return selectDatabases();
    case 3:
        return exportDatabases();
    default:
        stepHook();
        return 1;
    }
}

int cm_AsBuildExportToDocmentum::prepareTransferFolder()
{
    std::wstring folder = settings::DmsTransferDir.text().wstr();
    if (folder.empty())
        folder = vc_Environment::tempPath().wstr() + L"\\AsBuilt_Transfer";
    transferFolder = vc_String(folder.c_str());
    // A folder that is a link, or that holds a file anywhere below it (a
    // link counts as one), is not the command's to fill and empty.
    const std::string path = cab::disk(folder);
    std::error_code error;
    bool holdsFile = std::filesystem::is_symlink(path, error);
    if (!holdsFile && std::filesystem::is_directory(path, error)) {
        for (std::filesystem::recursive_directory_iterator it(path, std::filesystem::directory_options::none, error),
             end;
             !error && it != end; it.increment(error)) {
            if (it->is_symlink(error) || !it->is_directory(error)) {
                holdsFile = true;
                break;
            }
        }
        // What cannot be looked at cannot be emptied either.
        if (error)
            holdsFile = true;
    }
    if (holdsFile) {
        if (zel_ErrorManager* manager = cab::errors()) {
            vc_String text;
            text.format(cab::lang(L"ERROR_TEMPTRANSFER_NOT_EMPTY").c_str(), folder.c_str());
            manager->showText(text.asWChar());
        }
        return 1;
    }
    return 0;
}

int cm_AsBuildExportToDocmentum::selectDatabases()
{
    if (project != nullptr) {
        if (databaseNames.count() == 0)
            databaseNames.append(new vc_String(project->databaseName()));
        return 0;
    }
    if (databaseNames.count() == 0) {
        auto* dialog = new zel_SelectDbInfo(giu_GuiContext::instance().dialogParent());
        const vc_String offered = settings::ProjectAsBuiltDb.text();
        if (offered.isEmpty())
            dialog->selectDatabase(vc_String(), true);
        else
            dialog->selectDatabasesOf(vc_String(), offered, true);
        dialog->selectedNames(databaseNames);
        delete dialog;
    }
    return databaseNames.count() == 0 ? 1 : 0;
}

int cm_AsBuildExportToDocmentum::exportDatabases()
{
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    if (updates != nullptr)
        updates->setMode(0);
    ow_Database& db = theDatabase();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    for (uint32_t i = 0; i < databaseNames.count(); ++i) {
        const vc_String name = *databaseNames.at(i);
        bool connectedHere = false;
        const vc_String previousDefault = db.defaultDatabaseName();
        zel_PropertyObject* previousProject = context.currentProject();
        try {
            if (!db.isConnected(name))
                connectedHere = db.connectDatabase(name);
            db.setDefaultDatabase(name);
            context.setCurrentProject(nullptr, false);
            // Each database's own documents only: nothing of the one before
            // is exported again (or touched after its database went).
            clearLists();
            fileGroupTable.clear();
            collectDocuments(name);
            createPdfFiles();
            if (transferFiles())
                exportFileGroups();
        } catch (const std::exception& e) {
            cab::reportCaught(276, e.what());
        } catch (...) {
            cab::reportCaught(276, nullptr);
        }
        clearLists();
        fileGroupTable.clear();
        context.setCurrentProject(previousProject, false);
        db.setDefaultDatabase(previousDefault);
        if (connectedHere)
            db.disconnectDatabase(name);
        exported = 1;
    }
    if (updates != nullptr)
        updates->setMode(1);
    return 1;
}

void cm_AsBuildExportToDocmentum::collectDocuments(const vc_String& database)
{
    std::unique_ptr<zel_WaitDialog> wait = cab::openWaitDialog();
    try {
        ow_DirtyHelper guard;
        PLinkVstr found = PClassObject<zel_Project>::Pointer()->select(database.asAsciiChar(), 1, PPredicate());
        if (found.size() == 0) {
            cab::endWaitDialog(wait);
            return;
        }
        project = static_cast<zel_Project*>(found[0].get());
        project->getDocuments(copyList);
        const bool types = project->typeManager() != nullptr;
        for (int32_t i = int32_t(copyList.count()) - 1; i >= 0; --i) {
            zel_PropertyObject* document = copyList.at(uint32_t(i));
            if (document->type() == zel_String("VCS-REVI") || cab::value(document, L"DOC_HASNOFILE") != L"0") {
                copyList.removeAt(uint32_t(i));
                continue;
            }
            if (!cab::hasProperty(document, L"DMS_SYNC"))
                continue;
            if (document->getPropertyValue(L"DMS_SYNC").asInt() != 0) {
                copyList.removeAt(uint32_t(i));
                continue;
            }
            auto* file = dynamic_cast<ow_Document*>(document);
            const std::wstring ext = win::SplitPath(file != nullptr ? file->filePath().asWChar() : L"").ext;
            const bool metaOnly = cab::value(document, L"DMS_SYNC_TYPE") == L"1";
            if (cab::isDrawing(document)) {
                if (win::EqualsNoCase(ext, L".dwg") && !metaOnly)
                    plotList.append(copyList.removeAt(uint32_t(i)));
                else if (win::EqualsNoCase(ext, L".vsd") && !metaOnly)
                    convertList.append(copyList.removeAt(uint32_t(i)));
            } else if (cab::extensionIn(ext, {L".doc", L".docx", L".rtf", L".xls", L".xlsx"})) {
                convertList.append(copyList.removeAt(uint32_t(i)));
            } else if (win::EqualsNoCase(ext, L".tif") && types) {
                vc_Collection<zel_PropertyObject> drawings;
                document->collectMajorObjectsBySpec(drawings, ow_LinkKind::STRUCTURE,
                                                    zel_TokenString("CadDrawing", ";"), zel_TokenString("", ";"));
                if (drawings.count() > 0)
                    copyList.removeAt(uint32_t(i));
            }
        }
    } catch (const std::exception& e) {
        cab::reportCaught(425, e.what());
    } catch (...) {
        cab::reportCaught(425, nullptr);
    }
    cab::endWaitDialog(wait);
}

void cm_AsBuildExportToDocmentum::createPdfFiles()
{
    if (!owu_Pdf::settingsLoaded) {
        owu_Pdf::loadSettings();
        owu_Pdf::settingsLoaded = true;
    }
    if (transferFolder.isEmpty())
        transferFolder = owu_Pdf::outputPath;
    else
        owu_Pdf::outputPath = transferFolder;
    owu_Pdf pdf;
    if (!pdf.isPsPrinterAvailable()) {
        if (zel_ErrorManager* manager = cab::errors())
            manager->showText(cab::lang(L"ERROR_PDF_PRINTER").c_str());
        return;
    }
    giu_GuiContext::instance().beginBusy();
    giu_DocumentUtil documents;
    auto singleFiles = [&](vc_Collection<zel_PropertyObject>& list, bool convert) {
        for (int32_t i = int32_t(list.count()) - 1; i >= 0; --i) {
            zel_PropertyObject* object = list.at(uint32_t(i));
            if (fileGroupStatus(object) == 0) {
                list.removeAt(uint32_t(i));
                continue;
            }
            if (cab::value(object, L"DMS_SYNC_TYPE") == L"1")
                continue;
            auto* document = dynamic_cast<ow_Document*>(object);
            const bool readOut = document != nullptr && document->hasNoFile();
            if (readOut && !documents.readOutDocument(document, false, false))
                continue;
            if (convert)
                pdf.documentToPdf(object, nullptr);
            else
                pdf.copyPdfDocument(object, nullptr);
            if (readOut)
                documents.readInDocument(document, false);
        }
    };
    singleFiles(convertList, true);
    singleFiles(copyList, false);
    std::vector<ow_Document*> readOut;
    for (int32_t i = int32_t(plotList.count()) - 1; i >= 0; --i) {
        zel_PropertyObject* object = plotList.at(uint32_t(i));
        if (fileGroupStatus(object) == 0) {
            plotList.removeAt(uint32_t(i));
            continue;
        }
        auto* document = dynamic_cast<ow_Document*>(object);
        if (document != nullptr && document->hasNoFile() && documents.readOutDocument(document, false, false))
            readOut.push_back(document);
    }
    if (plotList.count() > 0) {
        pdf.writeBatchPlotJob(plotList);
        // The job stays only for the CAD program started on the first
        // drawing, which plots the drawings it lists.
        auto* first = dynamic_cast<ow_Document*>(plotList.at(0));
        if (first == nullptr || !ow_FileUtil().openDrawing(first, first->databaseName(), vc_String(), false, true))
            pdf.deleteBatchPlotJob();
        for (ow_Document* document : readOut)
            documents.readInDocument(document, false);
    }
    giu_GuiContext::instance().endBusy();
}

cm_AsBuildExportToDocmentum::ExportNames cm_AsBuildExportToDocmentum::exportNames(zel_PropertyObject* object,
                                                                                  bool plotted)
{
    ExportNames names;
    const win::PathParts parts = win::SplitPath(cab::sourcePath(object));
    std::wstring ext = parts.ext;
    if (plotted || cab::isDrawing(object) ||
        cab::extensionIn(ext, {L".doc", L".docx", L".rtf", L".xls", L".xlsx", L".vsd", L".zip"}))
        ext = L".pdf";
    const std::wstring transfer = transferFolder.wstr() + parts.dir + parts.name + ext;
    vc_String mapped;
    mapFolder(mapped, vc_String(parts.dir.c_str()));
    const std::wstring importRoot = settings::DmsImportDir.text().wstr();
    const std::wstring targetFolder = importRoot + mapped.wstr();
    const std::wstring target = targetFolder + parts.name + ext;
    if (parts.name.empty() || cab::confined(transferFolder.wstr(), transfer).empty() ||
        cab::confined(importRoot, target).empty())
        return names;
    names.transferFile = vc_String(transfer.c_str());
    names.transferMeta = vc_String((transfer + metaExtension.wstr()).c_str());
    names.targetFolder = vc_String(targetFolder.c_str());
    names.targetFile = vc_String(target.c_str());
    names.targetMeta = vc_String((target + metaExtension.wstr()).c_str());
    return names;
}

bool cm_AsBuildExportToDocmentum::transferFiles()
{
    const bool keepOnError = settings::DmsKeepTempFolderOnError.on();
    const std::wstring url = settings::DmsUrl.text().wstr();
    if (project != nullptr) {
        if (zel_RootProject* root = project->getRootProject()) {
            rootPath = vc_String(root->getPath().asWChar());
            const std::wstring whole = rootPath.wstr();
            const std::size_t cut = whole.find(L"_prj_");
            rootPathShort = vc_String(cut == std::wstring::npos ? whole.c_str() : whole.substr(0, cut).c_str());
        }
    }
    struct Item {
        zel_PropertyObject* object;
        bool plotted;
        ExportNames names;
    };
    std::vector<Item> items;
    for (auto* list : {&copyList, &convertList})
        for (uint32_t i = 0; i < list->count(); ++i)
            items.push_back({list->at(i), false, {}});
    for (uint32_t i = 0; i < plotList.count(); ++i)
        items.push_back({plotList.at(i), true, {}});

    auto fail = [&]() {
        if (!keepOnError)
            emptyTransferFolder();
        return false;
    };
    try {
        for (Item& item : items)
            if (!writeMetaReport(item.object))
                return fail();
        for (Item& item : items) {
            item.names = exportNames(item.object, item.plotted);
            const bool metaOnly = cab::value(item.object, L"DMS_SYNC_TYPE") == L"1";
            if (item.names.transferFile.isEmpty()) {
                cab::reportCopyFailure(cab::sourcePath(item.object), EACCES);
                return fail();
            }
            for (const vc_String* file : {metaOnly ? nullptr : &item.names.transferFile, &item.names.transferMeta}) {
                if (file != nullptr && !cab::isRegularFile(file->wstr())) {
                    cab::reportCopyFailure(file->wstr(), ENOENT);
                    return fail();
                }
            }
        }
        for (Item& item : items) {
            const bool metaOnly = cab::value(item.object, L"DMS_SYNC_TYPE") == L"1";
            ow_FileUtil::createDirectoryPath(item.names.targetFolder);
            if (!metaOnly && !cab::copyFile(item.names.transferFile.wstr(), item.names.targetFile.wstr())) {
                cab::reportCopyFailure(item.names.transferFile.wstr(), errno);
                return fail();
            }
            if (!cab::copyFile(item.names.transferMeta.wstr(), item.names.targetMeta.wstr())) {
                cab::reportCopyFailure(item.names.transferMeta.wstr(), errno);
                return fail();
            }
        }
        emptyTransferFolder();
        for (Item& item : items) {
            zel_PropertyObject* object = item.object;
            cab::mark(object, L"HYPERLINK", url + zel_UcString(theDatabase().loidText(object).asChar()).asWChar());
            cab::mark(object, L"DMS_SYNC", L"1");
            cab::mark(object, L"DMS_SYNC_TYPE", L"0");
            if (item.plotted)
                continue;
            auto* document = dynamic_cast<ow_Document*>(object);
            const std::wstring own = cab::value(object, L"P_filename");
            if (document == nullptr || !win::EqualsNoCase(win::SplitPath(own).ext, L".pdf") ||
                cab::value(object, L"P_checkindata") != L"CREATED_BY_CHECKIN")
                continue;
            // The check-in's PDF leaves the system only when its copy in the
            // import folder is complete: the same bytes as the file itself.
            const std::wstring file = document->filePath().asWChar();
            if (!cab::sameContents(file, item.names.targetFile.wstr())) {
                cab::reportCopyFailure(file, EIO);
                continue;
            }
            cab::mark(object, L"DOC_HASNOFILE", L"1");
            std::error_code error;
            std::filesystem::remove(cab::disk(file), error);
            if (zel_OwnedProperty checkIn{object, zel_UcString(L"P_checkindata")}) {
                object->resetProperty(checkIn.get());
            }
            document->clearFileContents();
        }
        if (project != nullptr) {
            const std::time_t now = std::time_t(vc_DateTime::now());
            std::tm local{};
            localtime_r(&now, &local);
            char text[64];
            std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
            cab::mark(project, L"ASBUILT_LAST", win::FromOsPath(text));
        }
        return true;
    } catch (const std::exception& e) {
        cab::reportCaught(1138, e.what());
    } catch (...) {
        cab::reportCaught(1138, nullptr);
    }
    return fail();
}

void cm_AsBuildExportToDocmentum::emptyTransferFolder()
{
    const std::string root = cab::disk(transferFolder.wstr());
    std::error_code error;
    if (transferFolder.isEmpty() || std::filesystem::is_symlink(root, error) ||
        !std::filesystem::is_directory(root, error))
        return;
    // Links to folders are not entered: what they lead to is not ours.
    std::vector<std::filesystem::path> files;
    for (std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::none, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_symlink(error) || !it->is_directory(error))
            files.push_back(it->path());
    }
    for (const std::filesystem::path& file : files)
        std::filesystem::remove(file, error);
}

bool cm_AsBuildExportToDocmentum::exportDocuments(vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0)
        return false;
    clearLists();
    project = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (dynamic_cast<ow_Document*>(object) == nullptr || object->type() == zel_String("VCS-REVI") ||
            cab::value(object, L"DOC_HASNOFILE") != L"0" || !cab::hasProperty(object, L"DMS_SYNC"))
            continue;
        if (cab::isDrawing(object) && cab::value(object, L"DMS_SYNC_TYPE") != L"1")
            plotList.append(object);
        else
            convertList.append(object);
    }
    createPdfFiles();
    if (transferFiles())
        exportFileGroups();
    return true;
}

void cm_AsBuildExportToDocmentum::exportSelection(vc_Collection<zel_PropertyObject>& selection)
{
    auto* current = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    if (current == nullptr || current->typeManager() == nullptr)
        return;
    zel_TypeNumberList types;
    for (const char* code : {"CadDrawing", "ZEL-RDOC", "ZEL-REPO", "QBR-SPDF", "VCS-DGRP"})
        types.append(current->typeManager()->typeNumber(zel_String(code)));
    vc_SSPCollection<zel_PropertyObject> set;
    for (uint32_t i = 0; i < selection.count(); ++i) {
        zel_PropertyObject* object = selection.at(i);
        if (object == nullptr)
            continue;
        if (object->type() == zel_String("VCS-DGRP"))
            object->collectSubObjectSet(set, ow_LinkKind::STRUCTURE, types, zel_TypeNumberList(), 0);
        else
            set.insert(object);
    }
    vc_Collection<zel_PropertyObject> chosen;
    for (int32_t i = int32_t(set.count()) - 1; i >= 0; --i) {
        zel_PropertyObject* object = set.at(uint32_t(i));
        if (object->type() == zel_String("VCS-DGRP"))
            continue;
        if (cab::hasProperty(object, L"DOC_HASNOFILE") && cab::value(object, L"DOC_HASNOFILE") != L"0")
            continue;
        if (!cab::hasProperty(object, L"DMS_SYNC") || cab::value(object, L"DMS_SYNC") != L"0")
            continue;
        chosen.insertAt(0, object);
    }
    exportDocuments(chosen);
}

void cm_AsBuildExportToDocmentum::exportFileGroup(zel_PropertyObject* fileGroup)
{
    fileGroupTable[1] = zel_AsBuiltFileGroup(fileGroup);
    exportFileGroups();
}

// --- export names and meta reports ------------------------------------------------------------------------

void cm_AsBuildExportToDocmentum::takeProjectPaths()
{
    auto* current = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    if (current == nullptr)
        return;
    zel_RootProject* root = current->getRootProject();
    if (root == nullptr)
        return;
    rootPath = vc_String(root->getPath().asWChar());
    const std::wstring whole = rootPath.wstr();
    const std::size_t cut = whole.find(L"_prj_");
    rootPathShort = vc_String(cut == std::wstring::npos ? whole.c_str() : whole.substr(0, cut).c_str());
}

void cm_AsBuildExportToDocmentum::mapFolder(vc_String& result, const vc_String& folder) const
{
    std::wstring text = folder.wstr();
    const std::wstring from = rootPath.wstr();
    const std::wstring to = rootPathShort.wstr();
    if (!from.empty()) {
        for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }
    result = vc_String(text.c_str());
}

vc_String cm_AsBuildExportToDocmentum::fileGroupPath(zel_PropertyObject* group)
{
    std::wstring path;
    auto* current = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    zel_Project* owner = current != nullptr ? current : project;
    // The folder above the project's: a document group's "P_filepath"
    // begins with the project folder's own name, so the group lands in the
    // folder of the documents it holds, as each document's own path does.
    if (owner != nullptr)
        path = owner->getParentFolder().asWChar();
    // The path is put after the import folder's name: a relative folder
    // given without its leading separator would make a sibling of that
    // folder (a drive letter is split off with the folder later).
    const bool drive = path.size() >= 2 && path[1] == L':';
    if (!path.empty() && !drive && !win::IsPathSeparator(path.front()))
        path.insert(0, L"\\");
    vc_Collection<zel_PropertyObject> groups;
    group->collectMajorObjectsBySpec(groups, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-DGRP", ";"),
                                     zel_TokenString("", ";"));
    for (uint32_t i = 0; i < groups.count();) {
        vc_Collection<zel_PropertyObject> above;
        groups.at(i)->collectMajorObjectsBySpec(above, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-DGRP", ";"),
                                                zel_TokenString("", ";"));
        bool removed = false;
        for (uint32_t k = 0; k < above.count(); ++k) {
            const int32_t at = groups.indexOf(above.at(k));
            if (at >= 0) {
                groups.removeAt(uint32_t(at));
                removed = true;
                break;
            }
        }
        if (!removed)
            ++i;
    }
    if (groups.count() > 0 && cab::hasProperty(groups.at(0), L"P_filepath"))
        path += L"\\" + cab::value(groups.at(0), L"P_filepath");
    path += L"\\" + cab::value(group, L"P_name");
    return vc_String(path.c_str());
}

bool cm_AsBuildExportToDocmentum::writeMetaReport(zel_PropertyObject* object)
{
    if (object == nullptr)
        return false;
    const vc_String templateFile(
        (vc_Environment::globalCfgPath().wstr() + L"\\" + settings::DmsMetaReport.text().wstr()).c_str());
    giu_ReportUtil reports;
    vc_String reportFile;
    // Without its template, or with an empty report, there is no meta file:
    // the report service answers with its document all the same.
    zel_PropertyObject* report = nullptr;
    if (cab::isRegularFile(templateFile.wstr()))
        report = reports.createReportFromTemplate(object, nullptr, vc_String(L"TEMP"), templateFile, reportFile, true,
                                                  false, false, false, false, 1);
    std::error_code sizeError;
    const bool written = report != nullptr && cab::isRegularFile(reportFile.wstr()) &&
                         std::filesystem::file_size(cab::disk(reportFile.wstr()), sizeError) > 0 && !sizeError;
    if (!written) {
        if (report != nullptr) {
            zel_ObjectDeleter deleter(true);
            deleter.setOptions(false, false, false);
            vc_Collection<zel_PropertyObject> one;
            one.append(report);
            deleter.deleteObjects(one, 0, false, false, false);
            std::error_code error;
            if (cab::isRegularFile(reportFile.wstr()))
                std::filesystem::remove(cab::disk(reportFile.wstr()), error);
        }
        const std::wstring text = L"\r\n" + cab::lang(L"KONFIG_METAREPORT_ERROR");
        std::wstring line = std::wstring(L"cm_AsBuildExportToDocmentum (line 1235) ") + text;
        if (zel_ErrorManager* manager = cab::errors()) {
            manager->reportWithUser(line.c_str());
            // The user learns why the hand-over stopped (the error file
            // keeps where).
            manager->showMessage(cab::lang(L"KONFIG_METAREPORT_ERROR").c_str());
        }
        return false;
    }
    const bool direct = transferFolder.isEmpty();
    const std::wstring base = direct ? settings::DmsImportDir.text().wstr() : transferFolder.wstr();
    std::wstring objectPath;
    if (object->type() == zel_String("QBR-FGRP"))
        objectPath = fileGroupPath(object).wstr() + L".pdf";
    else if (dynamic_cast<ow_Document*>(object) != nullptr)
        objectPath = cab::sourcePath(object);
    const win::PathParts parts = win::SplitPath(objectPath);
    std::wstring folder = parts.dir;
    if (direct) {
        vc_String mapped;
        mapFolder(mapped, vc_String(folder.c_str()));
        folder = mapped.wstr();
    }
    std::wstring ext = parts.ext;
    if (cab::extensionIn(ext, {L".doc", L".docx", L".rtf", L".xls", L".xlsx", L".dwg", L".vsd", L".zip"}))
        ext = L".pdf";
    const std::wstring destination = base + folder;
    const std::wstring meta = destination + parts.name + ext + metaExtension.wstr();
    bool copied = false;
    int why = EACCES;
    if (!parts.name.empty() && !cab::confined(base, meta).empty()) {
        ow_FileUtil::createDirectoryPath(vc_String(destination.c_str()));
        copied = cab::copyFile(reportFile.wstr(), meta);
        why = errno;
    }
    zel_ObjectDeleter deleter(true);
    deleter.setOptions(false, false, false);
    vc_Collection<zel_PropertyObject> one;
    one.append(report);
    deleter.deleteObjects(one, 0, false, false, false);
    std::error_code error;
    if (!reportFile.isEmpty() && cab::isRegularFile(reportFile.wstr()))
        std::filesystem::remove(cab::disk(reportFile.wstr()), error);
    if (!copied) {
        cab::reportCopyFailure(reportFile.wstr(), why);
        return false;
    }
    return true;
}

// --- file groups -----------------------------------------------------------------------------------------

int cm_AsBuildExportToDocmentum::fileGroupStatus(zel_PropertyObject* document)
{
    if (document == nullptr)
        return 2;
    vc_Collection<zel_PropertyObject> groups;
    document->collectMajorObjectsBySpec(groups, ow_LinkKind::STRUCTURE, zel_TokenString("QBR-FGRP", ";"),
                                        zel_TokenString("", ";"));
    if (groups.count() == 0)
        return 2;
    zel_PropertyObject* group = groups.at(0);
    const int32_t known = seenFileGroups.indexOf(group);
    if (known >= 0) {
        auto found = fileGroupTable.find(known);
        return found == fileGroupTable.end() ? 0 : found->second.status();
    }
    seenFileGroups.append(group);
    zel_AsBuiltFileGroup record(group);
    if (record.codesDiffer()) {
        // Without a main view nobody can consent: the group stays out.
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        const bool yes = view != nullptr &&
                         view->askYesNo(true, cab::lang(L"TITLE_ADDDOCUMENT").c_str(),
                                        cab::lang(L"TEXT_UMA_DOCUMENTEXPORT_FGRP_FILE_DIFF").c_str(), record.name());
        if (yes) {
            record.setStatus(1);
        } else {
            record.setStatus(0);
            record.setGroupProperty(L"DMS_SYNC", L"0");
        }
    } else {
        record.setStatus(2);
    }
    fileGroupTable[int(seenFileGroups.count()) - 1] = record;
    return record.status();
}

void cm_AsBuildExportToDocmentum::exportFileGroups()
{
    const std::wstring importRoot = settings::DmsImportDir.text().wstr();
    const std::wstring url = settings::DmsUrl.text().wstr();
    std::unique_ptr<zel_WaitDialog> wait = cab::openWaitDialog();
    if (wait)
        wait->setProgress(1, zel_LangInterface::langStr(vc_String(L"TEXT_UMA_DOCUMENTEXPORT_FILEGRP")));
    const int groupStep = fileGroupTable.empty() ? 0 : 100 / int(fileGroupTable.size());
    int finished = 0;
    // A group without missing files: its end shown at the step of the
    // groups before it.
    const auto groupEnded = [&] {
        if (wait)
            wait->setProgress(groupStep * finished,
                              zel_LangInterface::langStr(vc_String(L"TEXT_UMA_DOCUMENTEXPORT_FILEGRP_END")));
        ++finished;
    };
    for (auto& [key, record] : fileGroupTable) {
        (void)key;
        if (record.status() == 0 || record.group() == nullptr)
            continue;
        vc_Collection<zel_PropertyObject> members;
        record.sortedDocuments(members);
        std::wstring missing;
        vc_Collection<vc_String> files;
        for (uint32_t i = 0; i < members.count(); ++i) {
            const win::PathParts parts = win::SplitPath(cab::sourcePath(members.at(i)));
            vc_String mapped;
            mapFolder(mapped, vc_String(parts.dir.c_str()));
            const std::wstring expected = importRoot + mapped.wstr() + parts.name + L".pdf";
            if (cab::confined(importRoot, expected).empty() || !cab::isRegularFile(expected))
                missing += expected + L"\r\n";
            else
                files.append(new vc_String(expected.c_str()));
        }
        if (!missing.empty()) {
            vc_String message;
            message.format(cab::lang(L"TEXT_UMA_DOCUMENTEXPORT_FGRP_FILE_MISSING").c_str(), record.name().asWChar());
            const std::wstring text = message.wstr() + L"\r\n" + missing;
            // The box stands alone: the progress goes out of its way, and
            // the windows show the changes made so far behind it.
            if (wait)
                wait->hide();
            // The layer's manager when it runs (never made here: the export
            // holds the current one).
            if (auto* updates = dynamic_cast<zel_UpdateManagerInfo*>(zel_UpdateManager::instance()))
                updates->flushPending();
            if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
                view->messageBox(text.c_str(), cab::lang(L"TEXT_CHECKERROR").c_str(), 0);
            else if (zel_ErrorManager* manager = cab::errors())
                manager->showText(text.c_str());
            if (wait) {
                wait->restorePlacement(true);
                wait->show();
            }
            record.setGroupProperty(L"DMS_SYNC", L"0");
            files.clearAndDestroy();
            ++finished;
            continue;
        }
        if (files.count() == 0) {
            groupEnded();
            continue;
        }
        const win::PathParts parts = win::SplitPath(fileGroupPath(record.group()).wstr());
        vc_String mapped;
        mapFolder(mapped, vc_String(parts.dir.c_str()));
        const std::wstring merged = importRoot + mapped.wstr() + parts.name + L".pdf";
        if (!cab::confined(importRoot, merged).empty()) {
            ow_FileUtil::createDirectoryPath(vc_String((importRoot + mapped.wstr()).c_str()));
            owu_Pdf pdf;
            pdf.mergePdfs(files, vc_String(merged.c_str()));
        }
        files.clearAndDestroy();
        const vc_String savedTransfer = transferFolder;
        transferFolder = vc_String();
        writeMetaReport(record.group());
        transferFolder = savedTransfer;
        record.setGroupProperty(
            L"HYPERLINK", (url + zel_UcString(theDatabase().loidText(record.group()).asChar()).asWChar()).c_str());
        record.setGroupProperty(L"DMS_SYNC", L"1");
        groupEnded();
    }
    cab::endWaitDialog(wait);
}
