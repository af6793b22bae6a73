// Source unit idbnet: documents and drawings of the network tree: a file
// assigned to a drawing after its drawing data are checked, and documents
// opened in their applications.
#include "zel_DbNetworkInfo.h"
#include "zel_DbNetworkInfo_transfer.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_XCadEvent.h"

#include <sys/stat.h>

#include <string>

namespace zel_DbNetworkInfo_documents_cpp {

using namespace zel_DbNetworkInfo_transfer;

}  // namespace zel_DbNetworkInfo_documents_cpp

namespace ntxDocuments = zel_DbNetworkInfo_documents_cpp;

void zel_DbNetworkInfo::assignDrawingFile(VMenuItem&)
{
    if (m_entry == nullptr || !(m_entry->type() == zel_String("CadDrawing")))
        return;
    zel_PersistentObject* opened = openEntryObject();
    if (opened == nullptr)
        return;
    auto* drawing = opened->is_instance_of(PClassObject<zel_CadDrawing>::Pointer(), 1)
                        ? static_cast<zel_CadDrawing*>(opened)
                        : nullptr;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    vc_String path;
    if (drawing != nullptr && view != nullptr &&
        giu_GuiContext::instance().chooseFile(true, ntxDocuments::text(L"ERROR_ASSDRAWING"),
                                              vc_String(drawing->name().asWChar()), vc_String(L"*.dwg|*.dwg|*.*|*.*||"),
                                              path)) {
        struct stat info {};
        if (::stat(path.asChar(), &info) != 0 || !S_ISREG(info.st_mode)) {
            view->errorBoxCaption(ntxDocuments::text(L"ERROR_ASSDRAWING").asWChar(),
                                  ntxDocuments::text(L"ERROR_DWGNOTFOUND").asWChar());
        } else {
            vc_String database = drawing->databaseName();
            if (database.isEmpty())
                database = theDatabase().projectDbName();
            const vc_String loid(m_entry->loid().asChar());
            giu_DocumentUtil documents;
            vc_String fileDatabase, fileLoid;
            documents.readDrawingDataFile(path, fileDatabase, fileLoid);
            bool different = !(fileLoid == loid) || !(fileDatabase == database) ||
                             static_cast<long long>(drawing->getSize()) != static_cast<long long>(info.st_size);
            if (different && view->askYesNoDefaultNo(ntxDocuments::text(L"YESNO_DWGO").asWChar(),
                                                     ntxDocuments::text(L"YESNO_CHANGEDIFFERENTDWGDATA").asWChar()))
                different = !documents.writeDrawingDataFile(path, database, loid);
            if (different) {
                view->errorBoxCaption(ntxDocuments::text(L"ERROR_ASSDRAWING").asWChar(),
                                      ntxDocuments::text(L"ERROR_ONASSIGNDRAWING").asWChar());
            } else {
                drawing->setName(zel_UcString(path.asWChar()));
                drawing->setSize(static_cast<int32_t>(info.st_size));
                // The file's time whole, as the system's 64-bit time: no
                // 32-bit signed seconds that end in 2038.
                drawing->setDate(static_cast<int64_t>(info.st_mtime));
                m_entry->takeOverObject(drawing);
                zel_ChangeNotices::current()->propertyChanged(m_entry, "dummy", L"d1", L"d2", 0);
            }
        }
    }
    closeEntryObject();
}

void zel_DbNetworkInfo::openDocument(VMenuItem&)
{
    if (m_entry == nullptr)
        return;
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication()) {
        if (m_entry->type() == zel_String("CadDrawing")) {
            const std::wstring extension = win::LowerExtension(m_entry->getPropertyValue(L"P_filename").wstr());
            if ((extension == L".vsd" && host->hostKind() == 1) || (extension == L".dwg" && host->hostKind() != 1)) {
                acceptStartDialog();
                return;
            }
        }
    }
    zel_PersistentObject* opened = openEntryObject();
    if (opened == nullptr)
        return;
    auto* object = opened->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1)
                       ? static_cast<zel_PropertyObject*>(opened)
                       : static_cast<zel_PropertyObject*>(m_entry);
    // The files come to disk first (a file the database keeps is read out);
    // a file still missing is told and nothing is opened.
    if (giu_DocumentUtil().readOutForOpening(object, true) != 1) {
        closeEntryObject();
        return;
    }
    auto* document =
        opened->is_instance_of(PClassObject<ow_Document>::Pointer(), 1) ? static_cast<ow_Document*>(opened) : nullptr;
    if (document != nullptr && document->isFileInUse()) {
        zel_ReportScope scope;
        scope->showMessage(ntxDocuments::text(L"INFO_DOCUMENTOPENED").asWChar());
        closeEntryObject();
        return;
    }
    theDatabase().commit();
    ow_FileUtil().openDocument(object, vc_String(ow_DbNetwork::databaseNameOfEntry(m_entry).asWChar()), false, false);
    closeEntryObject();
}
