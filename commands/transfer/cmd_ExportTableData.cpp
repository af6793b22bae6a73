// The table data export (source unit cmd_ExportTableData): table text for
// the CSV import's verification, SpreadsheetML for the spreadsheet import's.
#include "cmd_ExportTableData.h"

#include "cm_TableText.h"

#include "giu_GuiContext.h"
#include "ow_KernelState.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_XmlWriter.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WaitDialog.h"

#include <cstdio>
#include <cwctype>
#include <memory>

namespace cmd_ExportTableData_cpp {

constexpr int kText = 0;
constexpr int kMagnitude = 3;
constexpr int kDate = 5;
constexpr int kMemo = 7;

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// Only digits, "." and ",".
bool numericWord(const std::wstring& word)
{
    if (word.empty())
        return false;
    for (wchar_t c : word)
        if (!std::iswdigit(c) && c != L'.' && c != L',')
            return false;
    return true;
}

// A number a spreadsheet reads: an optional sign, digits, one point.
bool plainNumber(const std::wstring& text)
{
    return !text.empty() && vc_String(text.c_str()).isNum();
}

// A date text of the system (day.month.year, or year-month-day) as
// "%Y-%m-%d"; empty when the text is no date.
std::wstring isoDate(const std::wstring& text)
{
    int a = 0, b = 0, c = 0;
    wchar_t rest = 0;
    int year = 0, month = 0, day = 0;
    if (std::swscanf(text.c_str(), L"%d.%d.%d%lc", &a, &b, &c, &rest) >= 3) {
        day = a;
        month = b;
        year = c;
    } else if (std::swscanf(text.c_str(), L"%d-%d-%d%lc", &a, &b, &c, &rest) >= 3) {
        year = a;
        month = b;
        day = c;
    } else {
        return std::wstring();
    }
    if (rest != 0 && rest != L' ' && rest != L'T')
        return std::wstring();
    if (year < 100)
        year += year < 70 ? 2000 : 1900;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year > 9999)
        return std::wstring();
    wchar_t out[16];
    std::swprintf(out, 16, L"%04d-%02d-%02d", year, month, day);
    return out;
}

// The wait dialog of a long export: steps in sixteenths of the rows.
class Wait {
public:
    explicit Wait(std::size_t rows) : m_rows(rows)
    {
        if (rows <= static_cast<std::size_t>(cmd_ExportTableData::kWaitDialogObjects))
            return;
        if (VWindow* parent = giu_GuiContext::instance().dialogParent()) {
            m_dialog = std::make_unique<zel_WaitDialog>(parent);
            m_dialog->open();
            m_dialog->restorePlacement(true);
            m_dialog->setProgress(0, vc_String(L""));
        }
    }
    void row(std::size_t index)
    {
        if (!m_dialog)
            return;
        if (static_cast<std::size_t>(m_step) * (m_rows / 16) < index)
            m_dialog->setProgress(++m_step, vc_String(L""));
    }
    bool shown() const { return m_dialog != nullptr; }

private:
    std::size_t m_rows;
    int m_step = 0;
    std::unique_ptr<zel_WaitDialog> m_dialog;
};

}  // namespace cmd_ExportTableData_cpp

namespace ex = cmd_ExportTableData_cpp;

void cmd_ExportTableData::setUp(const vc_String& file, const vc_Collection<zel_PropertyObject>& objects,
                                const std::wstring& titles, const std::wstring& names, int format)
{
    std::vector<zel_PropertyObject*> list;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        list.push_back(objects.at(i));
    setUp(file, list, vc_split(titles, L';', vc_Pieces::allOrNone), vc_split(names, L';', vc_Pieces::allOrNone),
          format);
}

void cmd_ExportTableData::setUp(const vc_String& file, const std::vector<zel_PropertyObject*>& objects,
                                const std::vector<std::wstring>& titles, const std::vector<std::wstring>& names,
                                int format)
{
    m_fileName = file;
    m_objects = objects;
    m_titles = titles;
    m_names = names;
    m_format = format;
}

int cmd_ExportTableData::step()
{
    if (m_format == 1)
        writeXml();
    else if (m_format == 0)
        writeCsv();
    return 1;
}

std::wstring cmd_ExportTableData::cellText(int row, int column)
{
    if (column <= 0 || row < 0 || static_cast<std::size_t>(row) >= m_objects.size() ||
        static_cast<std::size_t>(column) > m_names.size())
        return std::wstring();
    return cm_TableText::displayText(m_objects[static_cast<std::size_t>(row)],
                                     m_names[static_cast<std::size_t>(column - 1)]);
}

void cmd_ExportTableData::reportFileOpenError()
{
    m_succeeded = false;
    const std::wstring text = ex::lang(L"ERROR_FILEOPEN");
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
        view->errorBoxCaption(nullptr, std::wstring(text).c_str(), zel_MessageArgs());
        return;
    }
    zel_ReportScope scope;
    if (scope)
        scope->report(zel_UcString(text.c_str()));
}

std::string cmd_ExportTableData::csvBytes()
{
    ex::Wait wait(m_objects.size());
    return cm_TableText::tableText(m_objects, m_names, m_titles, settings::ConvertNewlineOnExport.on(),
                                   [&wait](std::size_t row) { wait.row(row); });
}

void cmd_ExportTableData::writeCsv()
{
    if (!cm_TableText::writeUserFile(m_fileName.wstr(), csvBytes()))
        reportFileOpenError();
}

std::string cmd_ExportTableData::xmlBytes()
{
    const std::wstring notThere = ex::lang(L"P_not_exist");
    const std::vector<bool> magnitude = cm_TableText::magnitudeColumns(m_objects, m_names);
    std::size_t columns = m_names.size();
    for (bool m : magnitude)
        columns += m ? 1 : 0;
    std::size_t rows = 1;
    for (zel_PropertyObject* object : m_objects)
        rows += object != nullptr ? 1 : 0;
    static const bool checkSelectionValues = settings::LmcXmlExportNumericSellistCheck.on();

    vc_SpreadsheetXml xml(L"VOSKARE", columns, rows, true, true);
    const auto cell = [&xml](const wchar_t* type, const wchar_t* style, const std::wstring& text) {
        xml.cell(type, style, text);
    };

    xml.beginRow();
    for (std::size_t c = 0; c < m_names.size(); ++c) {
        cell(L"String", nullptr, (c < m_titles.size() ? m_titles[c] : m_names[c]) + L" (" + m_names[c] + L")");
        if (magnitude[c])
            cell(L"String", nullptr, ex::lang(L"NAME_UNIT") + L" (NAME_UNIT)");
    }
    xml.endRow();

    ex::Wait wait(m_objects.size());
    ow_KernelState& state = ow_KernelState::instance();
    for (std::size_t r = 0; r < m_objects.size(); ++r) {
        wait.row(r);
        zel_PropertyObject* object = m_objects[r];
        if (object == nullptr)
            continue;
        xml.beginRow();
        for (std::size_t c = 0; c < m_names.size(); ++c) {
            zel_OwnedProperty property(object, zel_UcString(m_names[c].c_str()));
            // Numbers keep the point as decimal sign and no thousands separators.
            const bool was = state.isPlainNumbers();
            state.setPlainNumbers(true);
            std::wstring text = cellText(static_cast<int>(r), static_cast<int>(c) + 1);
            state.setPlainNumbers(was);
            const std::vector<std::wstring> parts = vc_split(text, L' ', vc_Pieces::nonEmpty);
            if (property) {
                const int type = property->dataType();
                if (type == ex::kText || type == ex::kMemo || property->isEmpty()) {
                    cell(L"String", nullptr, text);
                } else if (type == ex::kDate) {
                    const std::wstring date = ex::isoDate(text);
                    if (!date.empty())
                        cell(L"DateTime", L"s22", date + L"T00:00:00.000");
                    else
                        cell(L"String", nullptr, text);
                } else {
                    const std::wstring first = parts.size() < 2 ? text : parts.front();
                    std::wstring number = first;
                    if (!ex::numericWord(first) || !checkSelectionValues) {
                        // A value shown through a selection list: its stored value.
                        const std::wstring stored = property->value().asWChar();
                        if (ex::plainNumber(stored))
                            number = stored;
                    }
                    // A Number cell must hold a number, or the spreadsheet refuses the file.
                    if (ex::plainNumber(number))
                        cell(L"Number", L"s21", number);
                    else
                        cell(L"String", nullptr, text);
                }
            } else if (parts.size() == 1 && ex::plainNumber(text)) {
                cell(L"Number", L"s21", text);
            } else {
                cell(L"String", nullptr, std::wstring());
            }
            if (magnitude[c])
                cell(L"String", nullptr,
                     property && text != notThere ? std::wstring(property->viewUnit().asWChar()) : std::wstring());
        }
        xml.endRow();
    }
    return xml.bytes();
}

void cmd_ExportTableData::writeXml()
{
    if (!cm_TableText::writeUserFile(m_fileName.wstr(), xmlBytes()))
        reportFileOpenError();
}
