// The table view's reaction to the update manager's notices, and its
// exports: CSV and spreadsheet XML into new temporary files shown by the CSV
// viewer, XLS and Access through the export commands (source unit ITABVIEW).
// The CSV and XML exports lead with the objects' identity column, so that
// the CSV and spreadsheet imports can read an edited export back.
#include "zel_TableView.h"

#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "cm_TableText.h"
#include "giu_FileViewer.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_XmlWriter.h"
#include "win_file.h"
#include "win_system.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_Report.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <memory>
#include <string>
#include <vector>

void zel_TableView::resetSort(bool redraw)
{
    mirror([&](zel_TableView& partner) { partner.resetSort(redraw); });
    if (m_table != nullptr)
        m_table->clearCurrentCell();
    if (m_model != nullptr)
        m_model->setSelection(nullptr);
    if (redraw && m_table != nullptr)
        m_table->redraw();
}

namespace ITABVIEW_export_cpp {

std::wstring firstWordOr(const std::wstring& text)
{
    const std::vector<std::wstring> words = vc_split(text, L' ', vc_Pieces::nonEmpty);
    return words.size() <= 1 ? text : words.front();
}

std::wstring replaced(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// From this many rows on an export says what it writes while it writes.
constexpr int kRowsTold = 2000;

// A new file in the temporary folder: never one that exists, never through a link.
vc_String writeNewTempFile(const std::wstring& stem, const std::wstring& extension, const std::string& bytes)
{
    const std::wstring folder = vc_Environment::tempPath().wstr();
    const std::wstring prefix =
        stem + L"_" + std::to_wstring(static_cast<unsigned long>(win::GetCurrentProcessId())) + L"_";
    for (int n = 0; n < 1000; ++n) {
        const std::wstring path = folder + L"/" + prefix + std::to_wstring(n) + extension;
        if (win::CreateNewFile(path, bytes))
            return vc_String(path);
    }
    return vc_String();
}

// A failed export is told in a box of the main view; without one (a table
// outside the program's windows) the error manager reports it.
void reportFileOpenError()
{
    const std::wstring text = zel_LangInterface::langStr(L"ERROR_FILEOPEN").wstr();
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
        view->errorBoxCaption(nullptr, text.c_str(), zel_MessageArgs());
        return;
    }
    zel_ReportScope scope(false);
    if (scope)
        scope->report(zel_UcString(text.c_str()));
}

// The file is complete but nothing shows it: the user is told where it lies,
// or it would sit unnoticed in the temporary folder. The text goes without
// arguments, which a box would shorten: the path is shown whole.
void reportNoViewer(const vc_String& file)
{
    const std::wstring text = replaced(zel_LangInterface::langStr(L"INFO_EXPORT_NOVIEWER").wstr(), L"%s", file.wstr());
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
        view->infoBox(nullptr, text.c_str(), zel_MessageArgs());
        return;
    }
    zel_ReportScope scope(false);
    if (scope)
        scope->report(zel_UcString(text.c_str()));
}

// The row object's property of the column's name; released on destruction.
class HeldProperty {
public:
    HeldProperty(zel_PropertyObject* object, const zel_TokenString& names, int column)
        : m_object(object),
          m_property(object != nullptr ? object->getProperty(zel_UcString(names.word(column).asChar())) : nullptr)
    {}
    ~HeldProperty()
    {
        if (m_property != nullptr)
            m_object->deleteProperty(m_property);
    }
    HeldProperty(const HeldProperty&) = delete;
    HeldProperty& operator=(const HeldProperty&) = delete;
    zel_Property* operator->() const { return m_property; }
    explicit operator bool() const { return m_property != nullptr; }

private:
    zel_PropertyObject* m_object;
    zel_Property* m_property;
};

bool isTextType(int type)
{
    return type == ow_PropertyDataType::TEXT || type == ow_PropertyDataType::MEMO;
}

// A magnitude column: the first row object that has the property says so;
// the walk stops at the first row without object.
std::vector<bool> magnitudeColumns(zel_TableModel& model)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    const zel_TokenString& names = model.columnProperties();
    std::vector<bool> magnitude(static_cast<std::size_t>(columns > 0 ? columns : 0), false);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            zel_PropertyObject* object = model.rowObject(r);
            if (object == nullptr)
                break;
            HeldProperty property(object, names, c);
            if (!property)
                continue;
            magnitude[static_cast<std::size_t>(c)] = property->dataType() == ow_PropertyDataType::MAGNITUDE;
            break;
        }
    }
    return magnitude;
}

std::wstring headerTitle(zel_TableModel& model, int column)
{
    return std::wstring(model.columnTitle(column).asWChar()) + L" (" +
           vc_String(model.columnProperties().word(column).asChar()).wstr() + L")";
}

std::wstring identityOf(zel_PropertyObject* object)
{
    return vc_String(theDatabase().loidText(object).asChar()).wstr();
}

// The import finds a line's object by the identity in its first column
// alone: a table of stored objects that does not lead with it (the tree
// window's shows the names only) gets it in front, or no edited export could
// be read back. Objects that are not stored (a check's result rows) have no
// identity: their table is written as it is shown.
bool needsIdentityColumn(zel_TableModel& model)
{
    if (model.columnCount() > 0 && vc_String(model.columnProperties().word(0).asChar()).wstr() == L"P_loid")
        return false;
    zel_PropertyObject* first = model.rowCount() > 0 ? model.rowObject(0) : nullptr;
    return first != nullptr && !identityOf(first).empty();
}

std::wstring identityTitle()
{
    return zel_LangInterface::langStr(L"P_loid").wstr() + L" (P_loid)";
}

std::wstring unitTitle()
{
    return zel_LangInterface::langStr(L"NAME_UNIT").wstr() + L" (NAME_UNIT)";
}

// The model's cell text as plain numbers: the point as decimal separator,
// no thousands separators of the user's locale.
zel_UcString plainCellText(zel_TableModel& model, int row, int column)
{
    ow_KernelState& state = ow_KernelState::instance();
    const bool was = state.isPlainNumbers();
    state.setPlainNumbers(true);
    zel_UcString text = model.cellText(row, column);
    state.setPlainNumbers(was);
    return text;
}

}  // namespace ITABVIEW_export_cpp

vc_String zel_TableView::csvViewer()
{
    vc_String viewer = settings::CsvViewer.text();
    // Without a setting the desktop opens the file with its program for it.
    return viewer.isEmpty() ? vc_String(L"xdg-open") : viewer;
}

void zel_TableView::startViewer(const vc_String& file)
{
    // An argument vector: neither the file name nor the setting reaches a
    // shell. A viewer that starts and finds no program for the file (the
    // desktop's opener) tells the user where the table was written too.
    if (!giu_FileViewer::open({csvViewer().wstr(), file.wstr()}, file.wstr(), L"INFO_EXPORT_NOTOPENED"))
        ITABVIEW_export_cpp::reportNoViewer(file);
}

std::string zel_TableView::csvText()
{
    // The table data export's writer, with the shown rows and columns in
    // their order (the identity in front where the import needs it); only
    // CR LF pairs of a memo are escaped here, whatever the setting says.
    std::vector<std::wstring> names;
    std::vector<std::wstring> titles;
    if (ITABVIEW_export_cpp::needsIdentityColumn(*m_model)) {
        names.emplace_back(L"P_loid");
        titles.push_back(zel_LangInterface::langStr(L"P_loid").wstr());
    }
    const zel_TokenString& properties = m_model->columnProperties();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        names.push_back(vc_String(properties.word(c).asChar()).wstr());
        titles.emplace_back(m_model->columnTitle(c).asWChar());
    }
    std::vector<zel_PropertyObject*> objects;
    for (int r = 0; r < m_model->rowCount(); ++r)
        objects.push_back(m_model->rowObject(r));
    return cm_TableText::tableText(objects, names, titles, false);
}

vc_String zel_TableView::exportToViewer(const wchar_t* stem, const wchar_t* extension,
                                        std::string (zel_TableView::*text)())
{
    if (m_model == nullptr)
        return vc_String();
    VNotifier::instance().beginBusy();
    // A large table takes a moment: the information window says what is
    // written meanwhile, and closes when the file is complete.
    std::unique_ptr<zel_Report> writing;
    if (m_model->rowCount() >= ITABVIEW_export_cpp::kRowsTold) {
        writing = std::make_unique<zel_Report>(giu_GuiContext::instance().dialogParent());
        writing->showInformation(ITABVIEW_export_cpp::replaced(zel_LangInterface::langStr(L"INFO_WRITING_TABLE").wstr(),
                                                               L"%d", std::to_wstring(m_model->rowCount()))
                                     .c_str());
    }
    const vc_String file = ITABVIEW_export_cpp::writeNewTempFile(stem, extension, (this->*text)());
    writing.reset();
    if (file.isEmpty()) {
        VNotifier::instance().endBusy();
        ITABVIEW_export_cpp::reportFileOpenError();
        return file;
    }
    VNotifier::instance().endBusy();
    // The file is complete and closed before the viewer starts.
    startViewer(file);
    return file;
}

vc_String zel_TableView::exportCsv()
{
    return exportToViewer(L"voskare_table", L".csv", &zel_TableView::csvText);
}

std::string zel_TableView::spreadsheetXmlText()
{
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    const zel_TokenString& names = m_model->columnProperties();
    const std::wstring notThere = zel_LangInterface::langStr(L"P_not_exist").wstr();
    const std::vector<bool> magnitude = ITABVIEW_export_cpp::magnitudeColumns(*m_model);
    int magnitudes = 0;
    for (bool m : magnitude)
        magnitudes += m ? 1 : 0;
    const bool identity = ITABVIEW_export_cpp::needsIdentityColumn(*m_model);

    vc_SpreadsheetXml xml(L"Voskare", std::size_t(columns + magnitudes + (identity ? 1 : 0)), std::size_t(rows + 1),
                          false, false);
    const auto cell = [&xml](const wchar_t* type, const std::wstring& text, bool number) {
        xml.cell(type, number ? L"s21" : nullptr, text);
    };
    xml.beginRow();
    if (identity)
        cell(L"String", ITABVIEW_export_cpp::identityTitle(), false);
    for (int c = 0; c < columns; ++c) {
        cell(L"String", ITABVIEW_export_cpp::headerTitle(*m_model, c), false);
        if (magnitude[static_cast<std::size_t>(c)])
            cell(L"String", ITABVIEW_export_cpp::unitTitle(), false);
    }
    xml.endRow();
    for (int r = 0; r < rows; ++r) {
        zel_PropertyObject* object = m_model->rowObject(r);
        if (object == nullptr)
            continue;
        xml.beginRow();
        if (identity)
            cell(L"String", ITABVIEW_export_cpp::identityOf(object), false);
        for (int c = 0; c < columns; ++c) {
            const std::wstring shown = ITABVIEW_export_cpp::plainCellText(*m_model, r, c).asWChar();
            ITABVIEW_export_cpp::HeldProperty property(object, names, c);
            const bool number =
                property && !property->isEmpty() && !ITABVIEW_export_cpp::isTextType(property->dataType());
            std::wstring value;
            if (property)
                value = ITABVIEW_export_cpp::isTextType(property->dataType()) ? shown
                                                                              : ITABVIEW_export_cpp::firstWordOr(shown);
            cell(number ? L"Number" : L"String", value, number);
            if (magnitude[static_cast<std::size_t>(c)]) {
                const bool noUnit = !property || shown == notThere;
                cell(L"String", noUnit ? std::wstring() : std::wstring(property->viewUnit().asWChar()), false);
            }
        }
        xml.endRow();
    }
    return xml.bytes();
}

vc_String zel_TableView::exportSpreadsheetXml()
{
    return exportToViewer(L"voskare_xml", L".xml", &zel_TableView::spreadsheetXmlText);
}

void zel_TableView::exportData(zel_UcTokenString& titles, vc_Collection<zel_PropertyObject>& objects,
                               zel_TokenString& properties)
{
    titles = zel_UcTokenString(L"", L";");
    for (int c = 0; c < m_model->columnCount(); ++c)
        titles.addWord(m_model->columnTitle(c));
    const vc_Collection<zel_PropertyObject>& all = *m_model->objects();
    const std::vector<int>& order = m_model->shownRows();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const int index = r < static_cast<int>(order.size()) ? order[static_cast<std::size_t>(r)] : r;
        if (index >= 0 && index < static_cast<int>(all.count()) && all.at(static_cast<std::uint32_t>(index)) != nullptr)
            objects.append(all.at(static_cast<std::uint32_t>(index)));
    }
    properties = m_model->columnProperties();
}

bool zel_TableView::runExportCommand(bool workbook, vc_String& file)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (m_model == nullptr || m_model->objects() == nullptr || commands == nullptr)
        return false;
    zel_UcTokenString titles(L"", L";");
    vc_Collection<zel_PropertyObject> objects;
    zel_TokenString properties;
    exportData(titles, objects, properties);
    const vc_TokenString labels(vc_String(titles.asWChar()), vc_String(titles.separator().asWChar()));
    const vc_TokenString names(vc_String(properties.asChar()), vc_String(properties.separator().asChar()));
    return commands->exportTable(workbook, objects, labels, names, file);
}

void zel_TableView::exportXls()
{
    vc_String file;
    if (runExportCommand(true, file))
        startViewer(file);
}

void zel_TableView::exportMdb()
{
    vc_String file;
    runExportCommand(false, file);
}
