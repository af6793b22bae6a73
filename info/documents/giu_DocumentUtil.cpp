// giu_DocumentUtil: documents' files into and out of the database for lists of documents.

#include "giu_DocumentUtil.h"

#include "NameValueList.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "mfc_infoDialog.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "win_profile.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include "PError.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace {

vc_String lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

void show(const wchar_t* key, const std::wstring& argument = std::wstring())
{
    vc_String text = lang(key);
    if (!argument.empty())
        text = placeArgument(text, vc_String(argument));
    // A message for the user: the program's error manager shows it in a box
    // (the console is read by nobody).
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(text.asWChar());
}

// The text with each "%s", left to right, replaced by the next argument; an
// argument's own "%s" is not replaced again.
void showWith(const wchar_t* key, std::initializer_list<std::wstring> arguments)
{
    std::wstring text = lang(key).wstr();
    std::size_t from = 0;
    for (const std::wstring& argument : arguments) {
        const std::size_t at = text.find(L"%s", from);
        if (at == std::wstring::npos)
            break;
        text.replace(at, 2, argument);
        from = at + argument.size();
    }
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(text.c_str());
}

bool ask(const wchar_t* key, const std::wstring& argument = std::wstring())
{
    vc_String text = lang(key);
    if (!argument.empty())
        text = placeArgument(text, vc_String(argument));
    zel_ReportScope scope;
    return scope && scope->askYesNo(zel_UcString(text.asWChar()));
}

void commit()
{
    getDatabaseMgr()->getDatabase()->commit();
}

struct Busy {
    Busy() { giu_GuiContext::instance().beginBusy(); }
    ~Busy() { giu_GuiContext::instance().endBusy(); }
};

// The red-line documents below a document.
void appendRedLines(ow_Document* document, vc_Collection<ow_Document>& list)
{
    vc_Collection<zel_PropertyObject> redLines;
    document->collectSubObjectsBySpec(redLines, ow_LinkKind::STRUCTURE, zel_TokenString(zel_String("QBR-REDL"), ";"),
                                      zel_TokenString());
    for (uint32_t i = 0; i < redLines.count(); ++i)
        if (auto* redLine = dynamic_cast<ow_Document*>(redLines.at(i)))
            if (std::string(redLine->type().asChar()) == "QBR-REDL" && list.indexOf(redLine) < 0)
                list.append(redLine);
}

bool storedPropertyIs(ow_Document* document, const wchar_t* name, const wchar_t* value)
{
    return document->getPropertyValue(name).wstr() == value;
}

constexpr const char* kDocumentUtilUnit = "giu_DocumentUtil";

// The room the database has left, in KiB; 0 after a reported database error.
int64_t freeSpaceOf(const vc_String& database)
{
    try {
        return getDatabaseMgr()->getDatabase()->freeSpace(zel_String(database.asChar()));
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kDocumentUtilUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kDocumentUtilUnit, __LINE__);
    }
    return 0;
}

// A data volume added to the database, named "system" and the number of volumes it will have: two when
// its profile lists no data volume yet. False when none was added (the error reported).
bool addDataVolume(const vc_String& database)
{
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    int count = 2;
    try {
        NameValueList profile;
        db.readBackendProfile(database, &profile);
        for (std::size_t i = 0; i < profile.size(); ++i)
            if (win::EqualsNoCase(vc_String(profile.name_at(i).c_str()).wstr(), L"datavol"))
                ++count;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kDocumentUtilUnit, __LINE__);
        return false;
    } catch (...) {
        reportCaughtException(kDocumentUtilUnit, __LINE__);
        return false;
    }
    const std::string volume = "system" + std::to_string(count);
    return db.addVolume(zel_String(database.asChar()), zel_String(volume.c_str()));
}

}  // namespace

// --- into the database --------------------------------------------------------------------------------------

bool giu_DocumentUtil::readInDocuments(vc_Collection<ow_Document>& documents, bool interactive)
{
    const bool single = settings::SingleReadIn.on();
    if (documents.count() == 0 || ow_KernelState::instance().isReadOnly())
        return false;
    if (documents.count() == 1 && documents.at(0) && documents.at(0)->hasNoFile()) {
        if (interactive)
            show(L"INFO_FILEISAREADYINDB");
        return false;
    }
    bool failed = false;
    bool pageBuffersExceeded = false;
    // The files that stayed on disk, each named once below the message.
    std::wstring errors;
    std::set<std::wstring> listed;
    const auto stayed = [&](const std::wstring& path) {
        if (listed.insert(path).second)
            errors += L"\r\n" + path;
    };
    // What one commit may carry: the database's page buffers ("max_page_buffs" of its profile) of 16 KiB;
    // and the room the first document's database has left, in KiB (0: not known, nothing is added).
    int64_t limit = 0;
    int64_t sinceCommit = 0;
    int64_t freeKb = 0;
    vc_String firstDatabase;
    if (single && settings::AddNewVolOnReadIn.on() && documents.at(0)) {
        firstDatabase = documents.at(0)->databaseName();
        if (!firstDatabase.isEmpty()) {
            freeKb = freeSpaceOf(firstDatabase);
            try {
                NameValueList profile;
                getDatabaseMgr()->getDatabase()->readBackendProfile(firstDatabase, &profile);
                if (const char* buffers = profile.find("max_page_buffs"))
                    limit = int64_t(std::atoll(buffers)) * 16384;
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kDocumentUtilUnit, __LINE__);
                limit = 0;
            } catch (...) {
                reportCaughtException(kDocumentUtilUnit, __LINE__);
                limit = 0;
            }
        }
    }
    {
        Busy busy;
        for (uint32_t i = 0; i < documents.count(); ++i) {
            ow_Document* document = documents.at(i);
            if (!document)
                continue;
            const std::wstring path = document->filePath().asWChar();
            if (document->isFileInUse()) {
                if (interactive)
                    show(L"INFO_FILEISOPENED", path);
                continue;
            }
            appendRedLines(document, documents);
            uint32_t blocks = 0;
            const int64_t size = ow_FileUtil().fileSize(path.c_str(), blocks);
            // Room for twice the file's started MiB, else a data volume is added first.
            if (freeKb > 0 && freeKb < int64_t(blocks) * 2048) {
                freeKb = 0;
                if (addDataVolume(document->databaseName()))
                    freeKb = freeSpaceOf(firstDatabase);
            }
            if (limit > 0 && !document->hasNoFile() && size + sinceCommit >= limit) {
                failed = true;
                pageBuffersExceeded = true;
                stayed(path);
                continue;
            }
            if (document->storeFileInDatabase()) {
                sinceCommit += size;
                document->setInDatabase(true);
                if (freeKb > 0)
                    freeKb = std::max<int64_t>(0, freeKb - int64_t(blocks) * 1024);
                if (single) {
                    commit();
                    sinceCommit = 0;
                    document->releaseFileContents();
                    ow_FileUtil::setReadOnly(vc_String(path), true);
                }
            } else {
                failed = true;
                stayed(path);
                if (single)
                    commit();
            }
        }
        if (single)
            commit();
        ow_KernelState::instance().setDataChanged(true);
        // The disk files go only when every file of the run is safe in the database.
        for (uint32_t i = 0; i < documents.count(); ++i) {
            ow_Document* document = documents.at(i);
            if (document && !document->hasNoFile()) {
                failed = true;
                stayed(document->filePath().asWChar());
            }
        }
        for (uint32_t i = 0; i < documents.count(); ++i) {
            ow_Document* document = documents.at(i);
            if (!document || !document->hasNoFile())
                continue;
            if (!failed)
                deleteDocumentFile(document);
            document->releaseFileContents();
        }
    }
    // The message names the files below its text (one to a line): the
    // texts end where the list begins. The changes waiting are handed out
    // first, so the windows behind the box show what was read in.
    if (failed && interactive) {
        if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
            updates->flushPending();
        const vc_String message =
            lang(pageBuffersExceeded ? L"INFO_ERROR_ON_READFILES_MAXPAGEBUFFS" : L"INFO_ERROR_ON_READFILES") +
            vc_String(errors);
        mfc_infoDialog(1, lang(L"TEXT_CHECKERROR").asWChar(), L"", message.asWChar(), L"", L"", L"", 5);
    }
    return !failed;
}

bool giu_DocumentUtil::readInDocument(ow_Document* document, bool interactive)
{
    if (!document)
        return false;
    vc_Collection<ow_Document> list;
    list.append(document);
    return readInDocuments(list, interactive);
}

bool giu_DocumentUtil::readIntoDatabase(ow_Document* document, bool ask)
{
    if (!document)
        return false;
    if (document->hasNoFile())
        return true;
    if (document->isFileInUse()) {
        if (ask)
            show(L"INFO_FILEISOPENED", std::wstring(document->filePath().asWChar()));
        return false;
    }
    const bool stored = document->storeFileInDatabase();
    commit();
    if (stored)
        document->releaseFileContents();
    return stored;
}

bool giu_DocumentUtil::readInSubDocuments(zel_PropertyObject* object, bool interactive)
{
    if (!object)
        return false;
    vc_Collection<zel_PropertyObject> below;
    object->collectSubObjectsDeep(below, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                  zel_TypeNumberList(), 0);
    vc_Collection<ow_Document> documents;
    for (uint32_t i = 0; i < below.count(); ++i)
        if (auto* document = dynamic_cast<ow_Document*>(below.at(i)); document && below.at(i) != object)
            documents.append(document);
    return documents.count() > 0 && readInDocuments(documents, interactive);
}

bool giu_DocumentUtil::checkDocumentsReadIn(zel_PropertyObject* object, bool reportOnly, bool recurse)
{
    if (!object)
        return false;
    auto notInDatabase = [&]() {
        show(L"INFO_DOCUMENTNOTINDB");
        return false;
    };
    if (auto* document = dynamic_cast<ow_Document*>(object)) {
        if (!document->hasNoFile()) {
            if (reportOnly)
                return notInDatabase();
            if (!readInDocument(document, false))
                return false;
        }
    } else if (auto* group = dynamic_cast<ow_DocuGroup*>(object)) {
        if (!group->areAllDocumentsInDatabase())
            return notInDatabase();
    } else if (auto* project = dynamic_cast<zel_Project*>(object)) {
        vc_Collection<zel_PropertyObject> docs;
        project->getDocuments(docs);
        for (uint32_t i = 0; i < docs.count(); ++i)
            if (auto* document = dynamic_cast<ow_Document*>(docs.at(i)); document && !document->hasNoFile())
                return notInDatabase();
    }
    if (recurse) {
        vc_Collection<zel_PropertyObject> below;
        object->collectSubObjectsDeep(below, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList(), 0);
        for (uint32_t i = 0; i < below.count(); ++i)
            if (below.at(i) != object && !checkDocumentsReadIn(below.at(i), reportOnly, false))
                return false;
    }
    return true;
}

bool giu_DocumentUtil::cancelReadIn(vc_Collection<ow_Document>& documents, bool interactive)
{
    if (documents.count() == 0)
        return false;
    if (documents.count() == 1 && documents.at(0) && !documents.at(0)->hasNoFile()) {
        if (interactive)
            show(L"INFO_DOCUMENTNOTINDB");
        return false;
    }
    if (interactive && !ask(L"YESNO_CANCEL_READFILE"))
        return false;
    {
        Busy busy;
        for (uint32_t i = 0; i < documents.count(); ++i) {
            ow_Document* document = documents.at(i);
            if (!document || !document->hasNoFile())
                continue;
            const std::wstring path = document->filePath().asWChar();
            if (document->isFileInUse()) {
                if (interactive)
                    show(L"INFO_FILEISOPENED", path);
                continue;
            }
            // Without its disk file the stored contents are the document's only copy: it stays in the
            // database.
            if (!win::FileExists(path)) {
                if (interactive)
                    show(L"INFO_DRAWING_IN_DB", path);
                continue;
            }
            document->setInDatabase(false);
        }
    }
    commit();
    ow_KernelState::instance().setDataChanged(true);
    return true;
}

bool giu_DocumentUtil::deleteDocumentFile(ow_Document* document)
{
    if (!document || !document->hasNoFile())
        return false;
    const std::wstring path = document->filePath().asWChar();
    if (path.empty() || !win::FileExists(path))
        return false;
    ow_FileUtil::setReadOnly(vc_String(path), false);
    ow_FileUtil::backupFile(document->getPropertyValue(L"P_loid"), vc_String(path));
    const bool deleted = win::DeleteFile(path);
    document->deleteSideFiles(path);
    return deleted;
}

// --- out of the database ------------------------------------------------------------------------------------

bool giu_DocumentUtil::readOutDocuments(vc_Collection<ow_Document>& documents, bool interactive, bool readOnlyCopy)
{
    if (documents.count() == 0)
        return false;
    if (documents.count() == 1 && documents.at(0) && !documents.at(0)->hasNoFile())
        return false;
    bool overwriteAll = false;
    bool someEmpty = false;
    bool allWritten = true;
    ow_KernelState::instance().resetHandledFiles();
    {
        Busy busy;
        for (uint32_t i = 0; i < documents.count(); ++i) {
            ow_Document* document = documents.at(i);
            if (!document)
                continue;
            zel_OwnedProperty none(document, document->zel_WorldObject::getProperty(zel_UcString(L"DOC_HASNOFILE")));
            const bool hasNoFileAtAll = none && none->boolValue();
            none.reset();
            if (hasNoFileAtAll || !document->hasNoFile())
                continue;
            const std::wstring path = document->filePath().asWChar();
            if (document->isFileInUse()) {
                if (interactive)
                    show(L"INFO_FILEISOPENED", path);
                allWritten = false;
                continue;
            }
            if (document->hasNoStoredContents())
                someEmpty = true;
            const std::size_t slash = path.find_last_of(L"\\/");
            if (slash != std::wstring::npos)
                ow_FileUtil::createDirectoryPath(vc_String(path.substr(0, slash)));

            if (!overwriteAll && win::FileExists(path) && !ow_FileUtil().isReadOnlyFile(vc_String(path))) {
                bool overwrite = false;
                if (interactive) {
                    // The user answers with the plain cursor; the wait cursor comes back for the writing.
                    giu_GuiContext::instance().endBusy();
                    auto* project = dynamic_cast<zel_Project*>(document->project());
                    zel_InfoManager* view = giu_GuiContext::instance().mainView();
                    if (project && project->isDocumentFileNameUsed(vc_String(path), document)) {
                        if (view)
                            view->infoBox(lang(L"TITLE_DOCUMENTMANAGEMENT").asWChar(), L"%s",
                                          placeArgument(lang(L"INFO_SAMENAMESINPRJ"), vc_String(path)).asWChar());
                        else
                            show(L"INFO_SAMENAMESINPRJ", path);
                    } else if (view) {
                        const vc_String question = placeArgument(lang(L"ASK_OVERWRITEFILES"), vc_String(path));
                        const int answer =
                            view->askWithButtons(true, lang(L"TITLE_DOCUMENTMANAGEMENT").asWChar(),
                                                 lang(L"BUTTON_YES").asWChar(), lang(L"BUTTON_YESALL").asWChar(),
                                                 lang(L"BUTTON_CANCEL").asWChar(), L"%s", question.asWChar());
                        overwrite = answer == 1 || answer == 2;
                        overwriteAll = answer == 2;
                    } else {
                        overwrite = ask(L"ASK_OVERWRITEFILES", path);
                    }
                    giu_GuiContext::instance().beginBusy();
                } else {
                    overwrite = settings::OverwriteRoFile.on();
                    overwriteAll = overwrite;
                }
                // A file the user keeps is not touched, and the document stays in the database.
                if (!overwrite) {
                    allWritten = false;
                    continue;
                }
            }
            // The old file is kept as a backup and replaced only by a whole new one.
            if (win::FileExists(path)) {
                ow_FileUtil::backupFile(document->getPropertyValue(L"P_loid"), vc_String(path));
                ow_FileUtil::setReadOnly(vc_String(path), false);
            }
            if (document->restoreFileFromDatabase(readOnlyCopy))
                document->deleteSideFiles(path);
            else
                allWritten = false;
            appendRedLines(document, documents);
        }
        ow_KernelState::instance().resetHandledFiles();
    }
    commit();
    ow_KernelState::instance().setDataChanged(true);
    if (interactive && someEmpty)
        show(L"SYSINFO_READOUT_DOC_ISEMPTY");
    return allWritten;
}

bool giu_DocumentUtil::readOutDocument(ow_Document* document, bool interactive, bool readOnlyCopy)
{
    if (!document)
        return false;
    vc_Collection<ow_Document> list;
    list.append(document);
    return readOutDocuments(list, interactive, readOnlyCopy);
}

bool giu_DocumentUtil::cancelReadOut(vc_Collection<ow_Document>& documents, bool interactive)
{
    if (documents.count() == 0)
        return false;
    if (documents.count() == 1 && documents.at(0) && documents.at(0)->hasNoFile()) {
        if (interactive)
            show(L"INFO_FILEISNOTWRITTEN");
        return false;
    }
    if (interactive) {
        if (!ask(L"YESNO_CANCEL_WRITEFILE"))
            return false;
        for (uint32_t i = 0; i < documents.count(); ++i) {
            ow_Document* document = documents.at(i);
            if (document && !document->hasNoFile() && document->hasNoStoredContents()) {
                if (!ask(L"YESNO_DOC_EMPTY_IN_DB"))
                    return false;
                break;
            }
        }
    }
    {
        Busy busy;
        int inUseAnswer = -1;
        for (uint32_t i = 0; i < documents.count(); ++i) {
            ow_Document* document = documents.at(i);
            if (!document || document->hasNoFile())
                continue;
            const std::wstring path = document->filePath().asWChar();
            if (document->isFileInUse()) {
                if (inUseAnswer < 0) {
                    if (!interactive)
                        continue;
                    show(L"INFO_FILEISOPENED", path);
                    inUseAnswer = ask(L"YESNO_FILEISOPENED", path) ? 1 : 0;
                }
                if (inUseAnswer == 0)
                    continue;
                document->setInUse(false);
            }
            // Without stored contents the disk file is the only copy: it is kept.
            if (document->hasNoStoredContents())
                continue;
            document->setInDatabase(true);
            deleteDocumentFile(document);
        }
    }
    commit();
    ow_KernelState::instance().setDataChanged(true);
    return true;
}

bool giu_DocumentUtil::purgeReadOutDocuments(vc_Collection<ow_Document>& documents)
{
    if (documents.count() == 0 || !ask(L"YESNO_PURGE_READOUT"))
        return false;
    int count = 0;
    {
        Busy busy;
        vc_Collection<ow_Document> purge;
        for (uint32_t i = 0; i < documents.count(); ++i) {
            ow_Document* document = documents.at(i);
            if (!document)
                continue;
            if (std::string(document->type().asChar()) != "VCS-REVI") {
                vc_Collection<zel_PropertyObject> revisions;
                document->collectSubObjectsBySpec(revisions, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                                  zel_TokenString(zel_String("VCS-REVI"), ";"), zel_TokenString());
                for (uint32_t r = 0; r < revisions.count(); ++r)
                    if (auto* revision = dynamic_cast<ow_Document*>(revisions.at(r));
                        revision && std::string(revision->type().asChar()) == "VCS-REVI")
                        if (storedPropertyIs(revision, L"PURGE_READOUT", L"1") && purge.indexOf(revision) < 0)
                            purge.append(revision);
            }
            if (storedPropertyIs(document, L"PURGE_READOUT", L"1") && purge.indexOf(document) < 0)
                purge.append(document);
        }
        for (uint32_t i = 0; i < purge.count(); ++i) {
            ow_Document* document = purge.at(i);
            const std::wstring path = document->filePath().asWChar();
            if (!win::FileExists(path) && document->hasNoFile())
                document->restoreFileFromDatabase(false);
            // The stored bytes go only when the disk file holds exactly them.
            if (document->hasNoStoredContents() || !win::FileExists(path) || !document->isStoredContentsOf(path))
                continue;
            if (!document->prepareChange())
                continue;
            document->clearFileContents();
            ++count;
            if (std::string(document->type().asChar()) == "VCS-REVI")
                document->setInDatabase(false);
            document->noteChangeDone();
        }
    }
    commit();
    ow_KernelState::instance().setDataChanged(true);
    if (count == 0)
        show(L"INFO_NO_FILEDATA_TOBE_PURGED");
    else if (count == 1)
        show(L"INFO_SINGLE_FILEDATA_PURGED");
    else
        show(L"INFO_FILEDATA_PURGED", std::to_wstring(count));
    return true;
}

namespace {

bool isImageFile(const std::wstring& name)
{
    std::wstring lower = name;
    for (wchar_t& c : lower)
        c = wchar_t(std::towlower(wint_t(c)));
    for (const wchar_t* ext : {L".tif", L".bmp", L".tga", L".jpg", L".png", L".pcx", L".cal"})
        if (lower.find(ext) != std::wstring::npos)
            return true;
    return false;
}

bool isDrawing(zel_PropertyObject* object)
{
    return object && std::string(object->type().asChar()) == "CadDrawing";
}

}  // namespace

int giu_DocumentUtil::readOutForOpening(zel_PropertyObject* object, bool interactive)
{
    if (!object)
        return 2;
    auto* document = dynamic_cast<ow_Document*>(object);
    if (!document && std::string(object->type().asChar()) == "VCS-TITL") {
        vc_Collection<zel_PropertyObject> majors;
        object->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE,
                                          zel_TokenString(zel_String("CadDrawing"), ";"), zel_TokenString());
        for (uint32_t i = 0; i < majors.count() && !document; ++i)
            if (isDrawing(majors.at(i)))
                document = dynamic_cast<ow_Document*>(majors.at(i));
    }
    if (!document)
        return 2;
    const std::wstring path = document->filePath().asWChar();
    if (document->hasNoFile() && !ow_KernelState::instance().isReadOnly() && win::FileExists(path) &&
        ow_FileUtil().isReadOnlyFile(vc_String(path)) &&
        (document->isReadOnly() || std::string(document->type().asChar()) == "VCS-REVI"))
        return 1;
    vc_Collection<ow_Document> list;
    list.append(document);
    if (ow_TypeManager* types = isDrawing(document) ? document->typeManager() : nullptr) {
        // Only drawings and documents are walked through: what hangs below another kind of object is not shown.
        zel_TypeNumberList shownTypes;
        types->appendTypeNumbers(zel_TokenString("CadDrawing,ZEL-RDOC", ","), shownTypes);
        vc_Collection<zel_PropertyObject> below;
        document->collectSubObjectsDeep(below, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), shownTypes, 0);
        for (uint32_t i = 0; i < below.count(); ++i) {
            auto* shown = dynamic_cast<ow_Document*>(below.at(i));
            if (shown && shown != document && (isDrawing(shown) || isImageFile(shown->getFileName().asWChar())))
                list.append(shown);
        }
    }
    for (uint32_t i = 0; i < list.count(); ++i) {
        ow_Document* each = list.at(i);
        if (each->hasNoFile())
            readOutDocument(each, interactive, false);
        const std::wstring eachPath = each->filePath().asWChar();
        if (!win::FileExists(eachPath)) {
            show(L"INFO_DRAWING_IN_DB", eachPath);
            return 0;
        }
    }
    return 1;
}

bool giu_DocumentUtil::readOutDrawingTree(ow_Document* drawing, bool interactive)
{
    if (!drawing)
        return false;
    const vc_String database = drawing->databaseName();
    if (!drawing->hasNoFile())
        writeDrawingDataFile(vc_String(drawing->filePath().asWChar()), database, drawing->loidText());
    else if (!readOutDocument(drawing, interactive, false))
        return false;
    vc_Collection<zel_PropertyObject> below;
    if (ow_TypeManager* types = drawing->typeManager()) {
        zel_TypeNumberList drawingTypes;
        types->appendTypeNumbers(zel_TokenString("CadDrawing", ","), drawingTypes);
        drawing->collectSubObjectsDeep(below, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), drawingTypes, 0);
    }
    vc_Collection<ow_Document> stored;
    for (uint32_t i = 0; i < below.count(); ++i) {
        auto* sub = dynamic_cast<ow_Document*>(below.at(i));
        if (!sub || sub == drawing || !isDrawing(sub))
            continue;
        if (sub->hasNoFile())
            stored.append(sub);
        else
            writeDrawingDataFile(vc_String(sub->filePath().asWChar()), sub->databaseName(), sub->loidText());
    }
    return stored.count() == 0 || readOutDocuments(stored, interactive, false);
}

bool giu_DocumentUtil::readOutForTransfer(vc_Collection<zel_PropertyObject>& objects)
{
    for (uint32_t i = 0; i < objects.count(); ++i) {
        auto* document = dynamic_cast<ow_Document*>(objects.at(i));
        if (document && document->hasNoFile() && readOutDocument(document, false, false))
            document->setPropertyText(vc_String(L"P_transfertodb"), vc_String(L"1"), false);
    }
    return true;
}

bool giu_DocumentUtil::writeDrawingDataFile(const vc_String& path, const vc_String& database, const vc_String& loid)
{
    const std::wstring file = path.wstr() + L".ddf";
    win::WritePrivateProfileString(L"VSKR", L"LOID", loid.wstr(), file);
    win::WritePrivateProfileString(L"VSKR", L"DB", database.wstr(), file);
    return true;
}

bool giu_DocumentUtil::readDrawingDataFile(const vc_String& path, vc_String& database, vc_String& loid)
{
    std::wstring file = path.wstr() + L".ddf";
    std::wstring l = win::GetPrivateProfileString(L"VSKR", L"LOID", L"", file);
    std::wstring d = win::GetPrivateProfileString(L"VSKR", L"DB", L"", file);
    if (l.empty() && d.empty()) {
        const win::PathParts parts = win::SplitPath(path.wstr());
        file = parts.drive + parts.dir + parts.name + L".ddf";
        l = win::GetPrivateProfileString(L"VSKR", L"LOID", L"", file);
        d = win::GetPrivateProfileString(L"VSKR", L"DB", L"", file);
    }
    loid = vc_String(l.substr(0, 99));
    database = vc_String(d.substr(0, 99));
    return true;
}

// --- new documents from templates ---------------------------------------------------------------------------

bool giu_DocumentUtil::copyTemplateFile(const vc_String& target, const vc_String& templatePath)
{
    const std::wstring to = target.wstr();
    if (win::PathExists(to)) {
        show(L"WARNING_DOCUMENTEXISTS", to);
        return false;
    }
    if (!ow_FileUtil::isValidFileName(vc_String(win::SplitPath(to).name))) {
        show(L"WARNING_INVALID_FILENAME", to);
        return false;
    }
    if (!win::CopyFile(templatePath.wstr(), to, true)) {
        // The file, and where the templates are set.
        showWith(L"WARNING_CREATEDOCUMENT", {to, ow_FileUtil::suiteIniFileName().wstr()});
        return false;
    }
    ow_FileUtil::setReadOnly(target, false);
    return true;
}

zel_PropertyObject* giu_DocumentUtil::createDocumentFromTemplate(
    zel_PropertyObject* owner, const char* type, const wchar_t* prefix, const wchar_t* extension,
    const wchar_t* templatePath, const char* application, vc_Collection<vc_TokenString>* properties, bool askForName,
    bool noCounter, zel_UcString& fileName, zel_UcString& folder, bool asOneCommand)
{
    auto* project = owner ? dynamic_cast<zel_Project*>(owner->project()) : nullptr;
    if (!project || !type)
        return nullptr;
    const std::wstring ext = extension ? extension : L"";
    std::wstring where = project->getProjectPath().asWChar();
    if (std::string(owner->type().asChar()) == "VCS-DGRP") {
        where = project->getParentFolder().asWChar();
        const std::wstring groupPath = owner->getPropertyValue(L"P_filepath").wstr();
        if (!groupPath.empty())
            where += L"\\" + groupPath;
    }
    while (where.size() > 1 && win::IsPathSeparator(where.back()))
        where.pop_back();

    std::wstring name;
    for (int round = 0; round < 1000; ++round) {
        std::wstring proposal =
            project->newDocumentFileName(vc_String(ext), vc_String(prefix ? prefix : L""), 0, noCounter, false, nullptr)
                .wstr();
        if (askForName) {
            zel_InfoManager* view = giu_GuiContext::instance().mainView();
            for (;;) {
                bool confirmed = false;
                std::wstring answer;
                if (view) {
                    answer = view->askText(confirmed, lang(L"TEXT_INPUTFILENAME").asWChar(), proposal.c_str(), L"%s",
                                           (std::wstring(lang(L"TEXT_DIRECTORY").asWChar()) + where).c_str())
                                 .asWChar();
                } else {
                    vc_String text(proposal);
                    zel_ReportScope scope;
                    confirmed = scope && scope->askText(lang(L"TEXT_INPUTFILENAME"), text, 0);
                    answer = text.wstr();
                }
                if (!confirmed)
                    return nullptr;
                // Only a name: no folder, and the extension is the caller's.
                if (ow_FileUtil::isValidFileName(vc_String(answer))) {
                    proposal = answer;
                    break;
                }
                show(L"WARNING_INVALID_FILENAME", answer);
            }
        }
        name = win::SplitPath(proposal).name + L"." + ext;
        if (!project->isDocumentFileNameUsed(vc_String(name), nullptr))
            break;
        name.clear();
    }
    if (name.empty())
        return nullptr;
    const std::wstring target = win::JoinPath(where, name);
    // The new file stays inside the project folder.
    if (win::ConfinePath(project->getProjectPath().asWChar(), target).empty())
        return nullptr;
    if (ow_FileUtil::folderStatus(vc_String(where)) == 0)
        ow_FileUtil::createDirectoryPath(vc_String(where));
    const std::wstring source = templatePath ? templatePath : L"";
    if (!source.empty() && !copyTemplateFile(vc_String(target), vc_String(source)))
        return nullptr;

    std::unique_ptr<zel_CommandActionScope> command;
    if (asOneCommand)
        command = std::make_unique<zel_CommandActionScope>(L"OBJECT_INSERT", nullptr);
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    zel_WorldObject* made = manager ? manager->createObject(vc_String(type).asWChar()) : nullptr;
    if (!made) {
        if (!source.empty())
            win::DeleteFile(target);
        return nullptr;
    }
    const vc_String app(application ? application : "");
    if (zel_OwnedProperty code{made, zel_UcString(L"APPLICATION_CD")}) {
        code->setValue(app.asWChar());
        made->setProperty(code.get(), true);
    } else {
        made->setPropertyText(vc_String(L"APPLICATION_CD"), app, false);
    }
    if (zel_OwnedProperty used{made, zel_UcString(L"TEMPLATE")}) {
        std::wstring value = source;
        const std::wstring root = settings::ZelPatPath.text().wstr();
        for (std::size_t at; !root.empty() && (at = value.find(root)) != std::wstring::npos;)
            value.erase(at, root.size());
        used->setValue(value.c_str());
        made->setProperty(used.get(), true);
    }
    made->setPropertyValue(vc_String(L"DRAWN"), vc_Environment::userName().asWChar());
    made->setPropertyValue(vc_String(L"P_filename"), target.c_str());
    made->setPropertyValue(vc_String(L"DRAWN_DATE"), made->getPropertyValue(L"P_creationdate").asWChar());
    if (properties)
        for (uint32_t i = 0; i < properties->count(); ++i)
            if (vc_TokenString* pair = properties->at(i))
                made->setPropertyValue(pair->word(0), pair->word(1).asWChar());
    if (std::string(type) != "ZEL-RDOC")
        made->setName(zel_UcString(target.c_str()));
    owner->addSubObject(made, ow_LinkKind::STRUCTURE);
    ow_GlobalContext::instance().markDataChanged();
    if (!app.isEmpty() && !vc_Environment::getEntry(app, vc_String(L"APP_ACADARGUMENT")).isEmpty())
        writeDrawingDataFile(vc_String(made->name().asWChar()), getDatabaseMgr()->getDatabase()->projectDbName(),
                             made->loidText());
    if (auto* document = dynamic_cast<ow_Document*>(made)) {
        document->createFoldersWithRights();
        ow_KernelState::instance().resetHandledFiles();
    }
    fileName = zel_UcString(name.c_str());
    folder = zel_UcString(where.c_str());
    return made;
}
