// The CSV import's verification (source unit zel_CSVImport): the chosen
// file against an export of the same objects, the user's review, and the
// import log that the writing pass then reads.
#include "zel_CSVImport.h"

#include "cm_TableText.h"
#include "cmd_DataVerification.h"
#include "cmd_ExportTableData.h"

#include "giu_GuiContext.h"
#include "owu_VerificationData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <algorithm>
#include <cwchar>

namespace zel_CSVImport_verify_cpp {

// The user accepted the imported value of the cell.
constexpr int kAccepted = 3;
constexpr int kMagnitude = 3;
constexpr int kMemo = 7;

std::wstring lang(const std::wstring& key)
{
    return zel_LangInterface::langStr(vc_String(key.c_str())).wstr();
}

// A compared text: without one leading apostrophe. The reader has taken off
// the quotes a cell was written in; the quotes left are the value's own.
std::wstring compared(std::wstring text)
{
    if (!text.empty() && text.front() == L'\'')
        text.erase(0, 1);
    return text;
}

std::wstring joined(const std::vector<std::wstring>& words)
{
    return cm_TableText::joinCells(words);
}

}  // namespace zel_CSVImport_verify_cpp

namespace vf = zel_CSVImport_verify_cpp;

bool zel_CSVImport::verifyChanges()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    std::vector<std::wstring> labels;
    std::vector<std::wstring> withoutUnits;
    for (const std::wstring& name : m_headerNames) {
        labels.push_back(vf::lang(name) + L" (" + name + L")");
        if (name != L"NAME_UNIT")
            withoutUnits.push_back(name);
    }
    m_columnCount = static_cast<int>(labels.size());
    if (m_columnCount == 0 || m_foundCount == 0)
        return false;
    owu_VerificationData grid;
    if (grid.setTable(vc_TokenString(vc_String(vf::joined(labels).c_str())), m_columnCount, m_foundCount) == nullptr)
        return false;

    // The chosen file's values.
    m_objects.clear();
    m_loids.clear();
    m_rows.clear();
    m_applyMode = false;
    const bool collected = applyFile();
    m_applyMode = true;
    if (!collected)
        return false;

    // The same objects' database values, in the same layout.
    const vc_String exported = vc_Environment::tempRTFFile(vc_String(L".csv"));
    cmd_ExportTableData exporter;
    exporter.setUp(exported, m_objects, withoutUnits, withoutUnits, 0);
    exporter.run();
    if (!exporter.succeeded())
        return false;

    std::vector<int> importedCounts(m_loids.size(), 0);
    for (std::size_t j = 0; j < m_loids.size(); ++j) {
        const auto row = m_rows.find(m_loids[j]);
        if (row == m_rows.end() || row->second.values.empty())
            continue;
        vc_Collection<vc_String> values;
        std::vector<std::unique_ptr<vc_String>> held;
        for (std::size_t k = 0; k < row->second.values.size(); ++k) {
            const std::wstring value = vf::compared(row->second.values[k]);
            if (owu_VerificationCell* cell = grid.cell(static_cast<int32_t>(j), static_cast<int32_t>(k)))
                cell->value = vc_String(value.c_str());
            held.push_back(std::make_unique<vc_String>(value.c_str()));
            values.append(held.back().get());
        }
        importedCounts[j] = static_cast<int>(row->second.values.size());
        if (!owu_VerificationData::VerifyUnits(m_objects[j],
                                               vc_TokenString(vc_String(vf::joined(m_headerNames).c_str())), values)) {
            if (view != nullptr)
                view->errorBoxCaption(vf::lang(L"TEXT_CHECKERROR").c_str(),
                                      std::wstring(vf::lang(L"ERROR_INVALID_UNITS")).c_str(), zel_MessageArgs());
            return false;
        }
    }

    m_loids.clear();
    m_objects.clear();
    m_rows.clear();
    const vc_String chosen = m_fileName;
    m_fileName = exported;
    m_applyMode = false;
    const bool read = applyFile();
    m_applyMode = true;
    m_fileName = chosen;
    if (!read)
        return false;

    for (std::size_t j = 0; j < m_loids.size(); ++j) {
        const auto row = m_rows.find(m_loids[j]);
        if (row == m_rows.end())
            continue;
        const std::vector<std::wstring>& values = row->second.values;
        if (!values.empty() && values.size() != m_headerNames.size()) {
            if (view != nullptr)
                view->errorBoxCaption(vf::lang(L"TEXT_CHECKERROR").c_str(),
                                      std::wstring(vf::lang(L"ERROR_WRONG_COLUMN_DATA")).c_str(), zel_MessageArgs());
            return false;
        }
        const int imported = j < importedCounts.size() ? importedCounts[j] : 0;
        for (std::size_t k = 0; k < values.size(); ++k) {
            owu_VerificationCell* cell = grid.cell(static_cast<int32_t>(j), static_cast<int32_t>(k));
            if (cell == nullptr)
                continue;
            const std::wstring database = vf::compared(values[k]);
            cell->currentValue = vc_String(database.c_str());
            if (static_cast<int>(k) >= imported) {
                // A cell the short line does not have stays as it is.
                cell->value = cell->currentValue;
                cell->state = owu_VerificationCell::Unchanged;
            } else if (row->second.magnitude[k]) {
                if (std::wcstod(cell->value.wstr().c_str(), nullptr) != std::wcstod(database.c_str(), nullptr))
                    cell->state = owu_VerificationCell::Differs;
            } else if (cell->value.wstr() != database) {
                cell->state = owu_VerificationCell::Differs;
            }
        }
        if (owu_VerificationCell* key = grid.cell(static_cast<int32_t>(j), 0))
            key->state = owu_VerificationCell::KeyOrNoObject;
    }
    m_loids.clear();

    cmd_DataVerification verification;
    verification.setData(&grid, vc_String(vf::joined(labels).c_str()), m_fileName);
    verification.run();
    if (!verification.isAccepted())
        return false;

    // A log that cannot be written has been told of: nothing is imported.
    const vc_String log = writeImportLog(grid, m_headerNames);
    if (log.isEmpty())
        return false;
    m_fileName = log;
    m_showLogMessage = true;
    return true;
}

vc_String zel_CSVImport::writeImportLog(owu_VerificationData& grid, const std::vector<std::wstring>& names)
{
    std::wstring name;
    const std::wstring logPath = importLogPath(m_fileName, now(), L".csv", name, L"YESNO_TITLE_CSVIMPORT");
    if (logPath.empty())
        return vc_String();
    m_logFileName = vc_String(name.c_str());

    std::vector<std::wstring> lines;
    std::vector<std::wstring> header;
    for (const std::wstring& cell : m_headerCells)
        header.push_back(cm_TableText::guarded(cell));
    lines.push_back(vf::joined(header));
    const int columns = grid.columns();
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        zel_PropertyObject* object = m_objects[i];
        if (object == nullptr)
            continue;
        bool accepted = false;
        for (int c = 0; c < columns; ++c) {
            const owu_VerificationCell* cell = grid.cell(static_cast<int32_t>(i), c);
            accepted = accepted || (cell != nullptr && cell->state == vf::kAccepted);
        }
        if (!accepted)
            continue;
        std::vector<std::wstring> cells;
        for (int c = 0; c < columns; ++c) {
            const std::wstring columnName = static_cast<std::size_t>(c) < names.size() ? names[c] : std::wstring();
            const zel_OwnedProperty property(
                object, columnName.empty() ? nullptr : object->getProperty(zel_UcString(columnName.c_str())));
            std::wstring text = property ? std::wstring(property->displayText().asWChar()) : std::wstring();
            owu_VerificationCell* cell = grid.cell(static_cast<int32_t>(i), c);
            if (cell != nullptr && cell->state == vf::kAccepted) {
                text = cell->value.wstr();
                cell->state = owu_VerificationCell::Unchanged;
            }
            // A line break inside a note would end the log's line and cut
            // the note short when the log is imported.
            if (property && property->dataType() == vf::kMemo)
                text = cm_TableText::escapeLineBreaks(text, true);
            if (property && property->dataType() == vf::kMagnitude && c + 1 < columns) {
                std::wstring unit = property->viewUnit().asWChar();
                owu_VerificationCell* next = grid.cell(static_cast<int32_t>(i), c + 1);
                if (next != nullptr && next->state == vf::kAccepted) {
                    unit = next->value.wstr();
                    next->state = owu_VerificationCell::Unchanged;
                }
                cells.push_back(cm_TableText::guarded(text));
                cells.push_back(cm_TableText::guarded(unit));
                ++c;
            } else if (text.find_first_of(L";\r\n") != std::wstring::npos) {
                // A ";" or a line break would split the cell when the log is
                // read: such a text goes in quotes.
                cells.push_back(cm_TableText::quoted(L"'" + text));
            } else {
                cells.push_back(text.empty() ? text : L"'" + text);
            }
        }
        lines.push_back(vf::joined(cells));
    }
    if (!cm_TableText::writeUserFile(logPath, cm_TableText::ansiLines(lines))) {
        importLogFailed(logPath, L"YESNO_TITLE_CSVIMPORT");
        return vc_String();
    }
    return vc_String(logPath.c_str());
}
