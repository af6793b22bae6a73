// The Access table import and the table exports of the object table.
#include "zel_AccessTableCmds.h"

#include "giu_FileDialogUtil.h"
#include "giu_GuiContext.h"
#include "mfc_infoDialog.h"
#include "ow_GlobalContext.h"
#include "owu_ImportFromJet.h"
#include "owu_JetHelper.h"
#include "owu_XlsWriter.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"

#include <string>

namespace zel_AccessTableCmds_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// A message with its detail (the utility's last error text) on the error
// manager's message output; nothing without an error manager.
void message(const wchar_t* key, const std::wstring& detail)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr)
        return;
    std::wstring line = text(key);
    if (!detail.empty())
        line += L" " + detail;
    errors->showText(line.c_str());
}

// The table (or sheet) name asked of the main view; empty when cancelled,
// left empty or without a main view. confirmed tells whether it was confirmed.
std::wstring askName(const wchar_t* captionKey, const wchar_t* promptKey, bool& confirmed)
{
    confirmed = false;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return std::wstring();
    const zel_UcString answer =
        view->askText(confirmed, text(captionKey).c_str(), L"VOSKARE", text(promptKey).c_str(), zel_MessageArgs());
    return confirmed ? std::wstring(answer.asWChar()) : std::wstring();
}

std::wstring chooseFile(const wchar_t* promptKey, const wchar_t* filter, const std::wstring& initial, int kind)
{
    giu_FileDialogUtil files;
    return files
        .selectFile(zel_UcString(text(promptKey).c_str()), zel_UcString(filter), zel_UcString(initial.c_str()), kind)
        .asWChar();
}

// Both table exports hand the writer the same fixed options: unit columns
// always, no start cell, no title cells or objects, a header row, no picture.
void setTarget(owu_XlsWriter& writer, const vc_String& file, const vc_String& table)
{
    writer.setTarget(file, table, true, nullptr, nullptr, nullptr, nullptr, nullptr, false, true, false, vc_String());
}

// The busy display from begin to the end of the scope.
class Busy {
public:
    Busy() { giu_GuiContext::instance().beginBusy(); }
    ~Busy() { giu_GuiContext::instance().endBusy(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

}  // namespace zel_AccessTableCmds_cpp

namespace atc = zel_AccessTableCmds_cpp;

// --- the Access table import -------------------------------------------------------------------------------------

int zel_ImportAccessCmd::step()
{
    importTable();
    return 1;
}

void zel_ImportAccessCmd::importTable()
{
    owu_JetHelper::enableAdo64Com32();
    const std::wstring initial = owu_JetHelper().defaultDatabasePath().wstr();
    const std::wstring path =
        atc::chooseFile(L"ASK_ACCESSDBNAME", L"*.mdb|*.mdb||", initial, giu_FileDialogUtil::kOpenExisting);
    if (path.empty())
        return;
    bool confirmed = false;
    const std::wstring table = atc::askName(L"TITLE_ASK_ACCESSTABLENAME", L"ASK_ACCESSTABLENAME", confirmed);
    if (table.empty())
        return;
    atc::Busy busy;
    owu_ImportFromJet import(vc_String(path.c_str()), vc_String(table.c_str()));
    if (!import.run())
        atc::message(L"INFO_ERROR_ON_OBJECTIMPORT", import.lastError().wstr());
}

// --- the Access table export -------------------------------------------------------------------------------------

zel_ExportToMdb::zel_ExportToMdb(const vc_Collection<zel_PropertyObject>& objects, const vc_TokenString& labels,
                                 const vc_TokenString& names)
    : m_labels(labels), m_names(names)
{
    m_objects.appendAll(objects);
}

int zel_ExportToMdb::step()
{
    if (m_objects.count() > 0)
        exportTable();
    return 1;
}

void zel_ExportToMdb::exportTable()
{
    const std::wstring path =
        atc::chooseFile(L"ASK_ACCESSDBNAME", L"*.mdb|*.mdb||", L"Voskare.mdb", giu_FileDialogUtil::kSave);
    if (path.empty())
        return;
    bool confirmed = false;
    const std::wstring table = atc::askName(L"TITLE_ASK_ACCESSTABLENAME", L"ASK_ACCESSTABLENAME", confirmed);
    if (table.empty())
        return;
    atc::Busy busy;
    owu_XlsWriter writer(m_objects, m_labels, m_names);
    atc::setTarget(writer, vc_String(path.c_str()), vc_String(table.c_str()));
    if (!writer.write(true, nullptr))
        atc::message(L"INFO_ERROR_ON_OBJECTEXPORT", writer.lastErrorText().wstr());
}

// --- the workbook export -----------------------------------------------------------------------------------------

zel_ExportToXls::zel_ExportToXls(const vc_Collection<zel_PropertyObject>& objects, const vc_TokenString& labels,
                                 const vc_TokenString& names)
    : m_labels(labels), m_names(names)
{
    m_objects.appendAll(objects);
}

int zel_ExportToXls::step()
{
    if (m_objects.count() > 0)
        exportSheet();
    return 1;
}

vc_String zel_ExportToXls::withWorkbookExtension(const vc_String& path)
{
    // The writer makes an Office Open XML workbook: the name says so, so
    // that the spreadsheet program opens it without a warning.
    const win::PathParts parts = win::SplitPath(path.wstr());
    return vc_String((parts.drive + parts.dir + parts.name + L".xlsx").c_str());
}

void zel_ExportToXls::exportSheet()
{
    m_done = true;
    const std::wstring chosen =
        atc::chooseFile(L"Q1009_EXCELTABELLE", L"*.xlsx|*.xlsx||", L"Voskare.xlsx", giu_FileDialogUtil::kSave);
    if (chosen.empty()) {
        m_done = false;
        return;
    }
    m_file = withWorkbookExtension(vc_String(chosen.c_str()));
    bool confirmed = false;
    const std::wstring sheet = atc::askName(L"Q1008_TITLE_EXCELTABELLE", L"Q1009_EXCELTABELLE", confirmed);
    if (!confirmed || sheet.empty()) {
        m_done = false;
        return;
    }
    m_sheet = vc_String(sheet.c_str());
    atc::Busy busy;
    owu_XlsWriter writer(m_objects, m_labels, m_names);
    atc::setTarget(writer, m_file, m_sheet);
    if (writer.write(true, nullptr))
        return;
    // The failed run leaves the done flag set: the caller still opens what
    // is there.
    if (writer.lastErrorNumber() == 3190)
        mfc_infoDialog(2, atc::text(L"TEXT_INFO").c_str(), atc::text(L"TEXT_INFOSHEET").c_str(),
                       atc::text(L"INFO_JET_ERROR_ON_WRITETABLE").c_str(), atc::text(L"TEXT_OK").c_str(), L"", L"", 4);
    else
        atc::message(L"INFO_ERROR_ON_OBJECTEXPORT", writer.lastErrorText().wstr());
}
