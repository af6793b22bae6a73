// The table view's reaction to the update manager's notices, and its CSV
// export (source unit ITABVIEW).
#include "zel_TableView.h"

#include "ProcessRunner.h"
#include "ow_PropertyDefinition.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_system.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_Table.h"
#include "zel_TableModel.h"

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

bool zel_TableView::databaseChanged(const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>& changes,
                                    const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>& deletes)
{
    if (m_model == nullptr || m_model->objects() == nullptr)
        return true;
    const vc_Collection<zel_PropertyObject>& all = *m_model->objects();
    // A deleted object's memory may be gone: rows are matched by address and
    // identity, never by reading the object.
    bool removed = false;
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        const int index = m_model->objectIndex(row);
        if (index < 0 || index >= static_cast<int>(all.count()))
            continue;
        const zel_PropertyObject* shown = all.at(static_cast<std::uint32_t>(index));
        for (std::uint32_t d = 0; d < deletes.count(); ++d) {
            const vc_DeleteAction* action = deletes.at(d);
            if (action != nullptr && shown != nullptr && action->isObject(shown)) {
                m_model->removeRow(row);
                removed = true;
                break;
            }
        }
    }
    if (removed) {
        clearSelection(false);
        if (m_table != nullptr && m_table->currentRow() >= m_model->rowCount())
            setCurrentRow(m_model->rowCount() - 1);
        if (m_table != nullptr)
            m_table->redraw();
    }
    for (std::uint32_t c = 0; c < changes.count(); ++c) {
        const vc_ChangeAction* action = changes.at(c);
        zel_PropertyObject* object = action != nullptr ? action->object() : nullptr;
        if (object != nullptr)
            updateObject(object, 0);
    }
    return true;
}

namespace {

std::vector<std::wstring> wordsOf(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : text) {
        if (c == L' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

std::wstring replaced(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A new file in the temporary folder: never one that exists.
vc_String writeNewTempCsv(const std::string& bytes)
{
    const std::wstring folder = vc_Environment::tempPath().wstr();
    const std::wstring stem = L"voskare_table_" + std::to_wstring(static_cast<unsigned long>(win::GetCurrentProcessId())) + L"_";
    for (int n = 0; n < 1000; ++n) {
        const std::wstring path = folder + L"/" + stem + std::to_wstring(n) + L".csv";
        if (win::CreateNewFile(path, bytes))
            return vc_String(path);
    }
    return vc_String();
}

}  // namespace

vc_String zel_TableView::exportCsv()
{
    if (m_model == nullptr)
        return vc_String();
    VNotifier::instance().beginBusy();
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    const zel_TokenString& names = m_model->columnProperties();
    const std::wstring notThere = zel_LangInterface::langStr(L"P_not_exist").wstr();

    // A magnitude column: the first row object that has the property says so;
    // the walk stops at the first row without object.
    std::vector<bool> magnitude(static_cast<std::size_t>(columns), false);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            zel_PropertyObject* object = m_model->rowObject(r);
            if (object == nullptr)
                break;
            zel_Property* value = object->getProperty(zel_UcString(names.word(c).asChar()));
            if (value == nullptr)
                continue;
            magnitude[static_cast<std::size_t>(c)] = value->dataType() == ow_PropertyDataType::MAGNITUDE;
            object->deleteProperty(value);
            break;
        }
    }

    std::wstring text;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            text += L";";
        text += std::wstring(m_model->columnTitle(c).asWChar()) + L" (" + vc_String(names.word(c).asChar()).wstr() + L")";
        if (magnitude[static_cast<std::size_t>(c)])
            text += L";" + zel_LangInterface::langStr(L"NAME_UNIT").wstr() + L" (NAME_UNIT)";
    }
    text += L"\r\n";
    for (int r = 0; r < rows; ++r) {
        zel_PropertyObject* object = m_model->rowObject(r);
        if (object == nullptr)
            continue;
        std::wstring line;
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                line += L";";
            std::wstring cell = m_model->cellText(r, c).asWChar();
            const std::vector<std::wstring> words = wordsOf(cell);
            std::wstring value = words.size() <= 1 ? cell : words.front();
            zel_Property* property = object->getProperty(zel_UcString(names.word(c).asChar()));
            std::wstring unit;
            if (property != nullptr) {
                const int type = property->dataType();
                if (type == ow_PropertyDataType::MEMO)
                    cell = replaced(cell, L"\r\n", L"\\n");
                if (type == ow_PropertyDataType::TEXT || type == ow_PropertyDataType::MEMO) {
                    value = L"\"'" + (words.size() <= 1 ? cell : words.front()) + L"\"";
                    cell = L"\"'" + cell + L"\"";
                }
                unit = property->viewUnit().asWChar();
                object->deleteProperty(property);
            }
            const bool missing = std::wstring(m_model->cellText(r, c).asWChar()) == notThere;
            if (missing) {
                if (magnitude[static_cast<std::size_t>(c)])
                    line += L";";
            } else if (magnitude[static_cast<std::size_t>(c)]) {
                line += value + L";" + unit;
            } else {
                // A spreadsheet would read a leading "=", "-" or "+" as a formula.
                if (!cell.empty() && (cell[0] == L'=' || cell[0] == L'-' || cell[0] == L'+'))
                    line += L"'";
                line += cell;
            }
        }
        text += line + L"\r\n";
    }

    const vc_String file = writeNewTempCsv(zel_String(text.c_str()).asChar());
    if (file.isEmpty()) {
        VNotifier::instance().endBusy();
        zel_ReportScope scope(false);
        if (scope)
            scope->report(zel_UcString(zel_LangInterface::langStr(L"ERROR_FILEOPEN").wstr().c_str()));
        return file;
    }
    vc_String viewer = vc_Environment::getEnvironment(L"CSV_VIEWER");
    if (viewer.isEmpty())
        viewer = L"excel";
    ProcessRunner().runExternalProgram(zel_UcString((L"\"" + viewer.wstr() + L"\" \"" + file.wstr() + L"\"").c_str()),
                                       false);
    VNotifier::instance().endBusy();
    return file;
}
