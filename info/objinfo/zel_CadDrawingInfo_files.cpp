// The drawing file commands of the CAD-drawing information object: opening
// the drawing in the CAD host or in its program, assigning a drawing file
// to the drawing object, and deleting the drawing object.
#include "zel_CadDrawingInfo.h"

#include "QBRDatabaseMgr.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_PopupRules.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_ObjectManipulator.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_DocuManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"
#include "zel_WaitDialog.h"
#include "zel_XCadEvent.h"
#include "zel_XCadObject.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <sys/stat.h>

namespace zel_CadDrawingInfo_files_cpp {

// Whether the file name ends with the extension (its dot included), in any
// letter case.
bool hasExtension(const std::wstring& name, std::wstring_view extension)
{
    return name.size() > extension.size() &&
           win::EqualsNoCase(std::wstring_view(name).substr(name.size() - extension.size()), extension);
}

// The size of a regular file (a link is not followed); -1 when there is none.
std::int64_t regularFileSize(const std::wstring& path, std::int64_t* seconds = nullptr)
{
    struct stat st {};
    if (path.empty() || ::lstat(win::ToOsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    if (seconds != nullptr)
        *seconds = static_cast<std::int64_t>(st.st_mtime);
    return static_cast<std::int64_t>(st.st_size);
}

// The stored form of a chosen path: its parts joined with "", as the
// drawing objects keep their names.
std::wstring storedPath(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

zel_InfoManager* mainView()
{
    return giu_GuiContext::instance().mainView();
}

bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* question)
{
    zel_InfoManager* view = mainView();
    return view != nullptr && view->askYesNo(defaultYes, text(caption).c_str(), text(question).c_str());
}

void errorBox(const wchar_t* caption, const wchar_t* message)
{
    if (zel_InfoManager* view = mainView())
        view->errorBoxCaption(text(caption).c_str(), text(message).c_str());
}

}  // namespace zel_CadDrawingInfo_files_cpp

namespace zcf = zel_CadDrawingInfo_files_cpp;

bool zel_CadDrawingInfo::isVisioDrawing() const
{
    return m_document != nullptr && zcf::hasExtension(m_document->getPropertyValue(L"P_filename").wstr(), L".vsd");
}

bool zel_CadDrawingInfo::isAcadDrawing() const
{
    return m_document != nullptr && zcf::hasExtension(m_document->getPropertyValue(L"P_filename").wstr(), L".dwg");
}

// ===== opening =====

void zel_CadDrawingInfo::onOpenDrawing()
{
    auto* document = dynamic_cast<ow_Document*>(m_document);
    if (document == nullptr)
        return;
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    const bool visio = host != nullptr && isVisioDrawing();
    const bool acad = host != nullptr && isAcadDrawing();
    if (document->isFileInUse()) {
        giu_consoleNotice(L"ACAD_CMDS_0185");
        return;
    }
    ow_Database& db = theDatabase();
    const vc_String loid(db.loidText(m_document).asChar());
    if (host != nullptr && ((host->hostKind() == 1 && visio) || (host->hostKind() != 1 && acad))) {
        if (giu_DocumentUtil().readOutForOpening(m_document, true) != 1)
            return;
        db.commit();
        if (!closeOutermostDialog())
            return;
        vc_Environment::setRegUserVar(vc_String(), vc_String(visio ? L"LAST_DRAWING_VISIO" : L"LAST_DRAWING_ACAD"),
                                      loid);
        host->runCommandList(zel_UcString((L"OPENDRAWING;" + std::wstring(document->filePath().asWChar())).c_str()));
        return;
    }
    offerCheckOut();
    if (giu_DocumentUtil().readOutForOpening(m_document, true) != 1)
        return;
    db.commit();
    const bool leave = vc_Environment::multiUser() != vc_MultiUserUpdate;
    ow_FileUtil files;
    files.openDrawing(m_document, m_document->databaseName(), loid, leave, false);
}

// ===== assigning a drawing file =====

int zel_CadDrawingInfo::linkMismatch(const vc_String& path, const vc_String& database, const vc_String& loid)
{
    vc_String linkedDatabase;
    vc_String linkedLoid;
    giu_DocumentUtil().readDrawingDataFile(path, linkedDatabase, linkedLoid);
    int bits = 0;
    if (linkedLoid != loid)
        bits |= 1;
    if (linkedDatabase != database)
        bits |= 2;
    auto* document = dynamic_cast<ow_Document*>(m_document);
    if (document == nullptr || zcf::regularFileSize(path.wstr()) != static_cast<std::int64_t>(document->getSize()))
        bits |= 4;
    return bits;
}

void zel_CadDrawingInfo::onAddDrawing()
{
    auto* drawing = dynamic_cast<zel_CadDrawing*>(m_document);
    if (drawing == nullptr || giu_PopupUtil_sections_cpp::readOnlySession())
        return;
    vc_String chosen;
    if (!giu_GuiContext::instance().chooseFile(true, vc_String(zcf::text(L"ERROR_ASSDRAWING").c_str()),
                                               vc_String(drawing->name().asWChar()),
                                               vc_String(L"*.dwg|*.dwg|*.*|*.*||"), chosen))
        return;
    if (zcf::regularFileSize(chosen.wstr()) < 0) {
        zcf::errorBox(L"ERROR_ASSDRAWING", L"ERROR_DWGNOTFOUND");
        return;
    }
    ow_Database& db = theDatabase();
    vc_String database = drawing->databaseName();
    if (database.isEmpty())
        database = db.projectDbName();
    const vc_String loid(db.loidText(drawing).asChar());
    bool passed = linkMismatch(chosen, database, loid) == 0;
    if (!passed && zcf::askYesNo(false, L"YESNO_DWGO", L"YESNO_CHANGEDIFFERENTDWGDATA"))
        passed = giu_DocumentUtil().writeDrawingDataFile(chosen, database, loid);
    if (!passed) {
        zcf::errorBox(L"ERROR_ASSDRAWING", L"ERROR_ONASSIGNDRAWING");
        return;
    }
    std::int64_t seconds = 0;
    const std::int64_t size = zcf::regularFileSize(chosen.wstr(), &seconds);
    if (!drawing->rename(zel_UcString(zcf::storedPath(chosen.wstr()).c_str())))
        return;
    // Size and last-write time of the file the drawing now names.
    drawing->setSize(static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX)));
    drawing->setDate(seconds);
}

// ===== deleting the drawing object =====

void zel_CadDrawingInfo::deleteDrawing()
{
    auto* drawing = dynamic_cast<zel_CadDrawing*>(m_document);
    if (drawing == nullptr || giu_PopupUtil_sections_cpp::readOnlySession())
        return;
    if (static_cast<zel_PropertyObject*>(ow_GlobalContext::instance().currentDrawing()) == drawing) {
        zcf::errorBox(L"ERROR_DELDWG", L"ERROR_ACTDWGNDEL");
        return;
    }
    if (!zcf::askYesNo(false, L"YESNO_DWGDEL", L"YESNO_DWGDELQUEST"))
        return;
    const std::wstring path = static_cast<ow_Document*>(drawing)->filePath().asWChar();
    if (win::FileExists(path)) {
        zel_InfoManager* view = zcf::mainView();
        const std::wstring question = zcf::text(L"YESNO_FILEDELQUEST");
        if (view != nullptr &&
            view->askYesNo(true, zcf::text(L"YESNO_DWGDEL").c_str(), question.c_str(), zel_UcString(path.c_str()))) {
            const bool erase =
                drawing->isFileUnchanged() || zcf::askYesNo(false, L"YESNO_DWGDEL", L"YESNO_DWGERASEQUEST");
            if (erase && !win::DeleteFile(path))
                view->errorBoxCaption(zcf::text(L"ERROR_DELDWG").c_str(), zcf::text(L"ERROR_FILENOTDEL").c_str(),
                                      zel_UcString(path.c_str()));
        }
    }

    zel_WaitDialog progress(giu_GuiContext::instance().dialogParent());
    progress.open();
    progress.restorePlacement(1);
    progress.setProgress(10, zel_LangInterface::langStr(vc_String(L"TEXT_DELETEOBJECTS")));

    vc_Collection<zel_XCadObject> cadObjects;
    drawing->getXCadObjects(cadObjects);
    if (ow_ObjectManipulator* manipulator = ow_GlobalContext::instance().objectManipulator()) {
        const bool wasEnabled = manipulator->isEnabled();
        manipulator->setEnabled(true);
        manipulator->reset();
        for (std::uint32_t i = cadObjects.count(); i > 0; --i)
            manipulator->objectErased(cadObjects.at(i - 1));
        manipulator->processEvents(true);
        manipulator->setEnabled(wasEnabled);
    }
    // The object goes; this information object no longer shows it.
    m_document = nullptr;
    setPopupObject(nullptr);
    // The file was dealt with above, as the user chose.
    zel_ObjectDeleter deleter(true);
    deleter.setOptions(false, false, false);
    deleter.deleteObject(drawing, 0, false, false, false);

    progress.setProgress(100, zel_LangInterface::langStr(vc_String(L"TEXT_READY")));
    if (auto* tree = kit_cast<zel_TreeView>(owner()))
        tree->invalidate();
}
