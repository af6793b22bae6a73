// ow_UndoManager: the read-in of documents while a link is restored (source
// unit "ow_UndoManager" in error reports). An undone link of a document or
// document group that the object manager refuses, or one under an owner of
// kind 4, first needs the documents' files in the database. The run shows no
// message and asks no question: documents that were not read in stay outside
// the database, and the caller asks the object manager again.
//
// One commit carries at most the database's page buffers ("max_page_buffs"
// of its backend profile, 16 KiB each); without that figure nothing is read
// in. A database short of space for a file gets a volume first. Local files
// go only when every document of the call went in.

#include "ow_UndoManager.h"
#include "ow_UndoManager_guard.h"

#include "NameValueList.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using undorun::database;
using undorun::guarded;

// Composite and structure links, at any depth.
constexpr int kDocumentLinks = ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;
constexpr int64_t kPageBufferBytes = 16384;
constexpr int64_t kMegabyte = 1048576;

// The space the database can still grow by, in kilobytes; 0 when it cannot be
// asked.
int32_t freeSpaceOf(const vc_String& name)
{
    ow_Database* db = database();
    if (!db || name.isEmpty())
        return 0;
    return int32_t(std::clamp<int64_t>(db->freeSpace(zel_String(name.asWChar())), 0, INT32_MAX));
}

NameValueList backendProfile(const vc_String& name)
{
    NameValueList profile;
    if (ow_Database* db = database())
        db->readBackendProfile(name, &profile);
    return profile;
}

// The next volume's name: "system" and the number of data volumes plus 2.
zel_String nextVolumeName(const NameValueList& profile)
{
    int volumes = 0;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        std::string name = profile.name_at(i);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == "datavol")
            ++volumes;
    }
    return zel_String(("system" + std::to_string(volumes + 2)).c_str());
}

void appendRedLines(ow_Document* document, vc_Collection<ow_Document>& list)
{
    vc_Collection<zel_PropertyObject> redLines;
    document->collectSubObjectsBySpec(redLines, ow_LinkKind::STRUCTURE, zel_TokenString(zel_String("QBR-REDL"), ";"),
                                      zel_TokenString());
    for (uint32_t i = 0; i < redLines.count(); ++i)
        if (auto* redLine = dynamic_cast<ow_Document*>(redLines.at(i)))
            if (list.indexOf(redLine) < 0)
                list.append(redLine);
}

}  // namespace

void ow_UndoManager::readInDocumentsOf(zel_PropertyObject* object)
{
    vc_Collection<ow_Document> documents;
    if (dynamic_cast<ow_DocuGroup*>(object)) {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjectsDeep(found, kDocumentLinks, zel_TypeNumberList(), zel_TypeNumberList(), 0);
        for (uint32_t i = 0; i < found.count(); ++i)
            if (auto* document = dynamic_cast<ow_Document*>(found.at(i)))
                documents.append(document);
    } else if (auto* document = dynamic_cast<ow_Document*>(object)) {
        documents.append(document);
    }
    if (documents.count() != 0)
        readInDocuments(documents);
}

void ow_UndoManager::readInDocuments(vc_Collection<ow_Document>& documents)
{
    if (documents.count() == 0)
        return;
    if (documents.count() == 1 && documents.at(0)->hasNoFile())
        return;
    const bool single = settings::SingleReadIn.on();
    const bool addVolumes = settings::AddNewVolOnReadIn.on();

    int32_t freeKb = 0;
    int64_t limit = 0;
    int64_t sinceCommit = 0;
    bool failed = false;
    const vc_String firstDatabase = documents.at(0)->databaseName();
    if (database() && single && addVolumes && !firstDatabase.isEmpty()) {
        guarded(1140, [&] {
            freeKb = freeSpaceOf(firstDatabase);
            const NameValueList profile = backendProfile(firstDatabase);
            if (const char* buffers = profile.find("max_page_buffs"))
                limit = int64_t(std::atoll(std::string(buffers).c_str())) * kPageBufferBytes;
        });
    }

    for (uint32_t i = 0; i < documents.count(); ++i) {
        ow_Document* document = documents.at(i);
        if (document->isFileInUse())
            break;
        appendRedLines(document, documents);
        const std::wstring path = document->filePath().asWChar();
        uint32_t megabytes = 0;
        const int64_t bytes = ow_FileUtil().fileSize(path.c_str(), megabytes);

        if (freeKb > 0 && int64_t(freeKb) < 2 * 1024 * int64_t(megabytes)) {
            freeKb = 0;
            guarded(1218, [&] {
                const vc_String name = document->databaseName();
                const zel_String volume = nextVolumeName(backendProfile(name));
                if (database()->addVolume(zel_String(name.asWChar()), volume))
                    guarded(1215, [&] { freeKb = freeSpaceOf(firstDatabase); });
            });
        }

        if (bytes + sinceCommit < limit) {
            const bool stored = document->storeFileInDatabase();
            if (stored) {
                document->setInDatabase(true);
                sinceCommit += bytes;
                if (freeKb > 0)
                    freeKb = int32_t(std::max<int64_t>(0, freeKb - 1024 * int64_t(megabytes)));
            } else {
                failed = true;
            }
            if (single) {
                database()->commit();
                sinceCommit = 0;
                if (stored) {
                    document->releaseFileContents();
                    ow_FileUtil::setReadOnly(vc_String(path), true);
                }
            }
        } else {
            failed = true;
        }
    }
    if (single)
        database()->commit();
    ow_GlobalContext::instance().kernelState().setDataChanged(true);

    // A single failure keeps every local file of the call.
    for (uint32_t i = 0; i < documents.count(); ++i) {
        ow_Document* document = documents.at(i);
        if (!document->hasNoFile())
            continue;
        if (!failed)
            deleteLocalFile(document);
        document->releaseFileContents();
    }
}

bool ow_UndoManager::deleteLocalFile(ow_Document* document)
{
    if (!document || !document->hasNoFile())
        return false;
    // The path of a document without project is its stored name as it is,
    // which may lead anywhere: such a file is left alone.
    if (!document->project())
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
