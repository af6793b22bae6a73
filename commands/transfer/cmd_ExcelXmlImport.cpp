// The spreadsheet XML import: the command's steps, the reading of the
// worksheet, the check, the review against an export and the writing.
#include "cmd_ExcelXmlImport.h"

#include "cm_TableText.h"
#include "cmd_DataVerification.h"
#include "cmd_ExportTableData.h"
#include "vc_Split.h"
#include "zel_CSVImport.h"

#include "giu_GuiContext.h"
#include "owu_VerificationData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "vc_XmlData.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <map>

namespace cmd_ExcelXmlImport_cpp {

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

void errorBox(const wchar_t* textKey)
{
    zel_CSVImport::errorBox(L"TITLE_ERROR_XMLFAILURE", textKey);
}

// The leading decimal digits of an attribute (0 without any or without the
// attribute); too many digits count as 0, not as an overflow.
int attributeNumber(const vc_XmlElement* element, const wchar_t* name)
{
    const vc_XmlAttribute* attribute = element->getAttribute(vc_String(name));
    if (attribute == nullptr)
        return 0;
    const std::wstring& text = attribute->getAttribValue().wstr();
    long long value = 0;
    for (std::size_t i = 0; i < text.size() && std::iswdigit(text[i]) && text[i] < 0x80; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > 1000000000LL)
            return 0;
    }
    return static_cast<int>(value);
}

// The first child of that name, or null.
vc_XmlElement* child(const vc_XmlElement* element, const wchar_t* name)
{
    if (element == nullptr)
        return nullptr;
    const vc_String wanted(name);
    for (int i = 0; i < element->getChildCount(); ++i) {
        vc_XmlElement* c = element->getChildAt(i);
        if (c->getElementName() == wanted)
            return c;
    }
    return nullptr;
}

// The first worksheet's table with its two counts; null without one.
vc_XmlElement* findTable(const vc_XmlData& document, int& rows, int& columns)
{
    rows = 0;
    columns = 0;
    vc_XmlElement* table = child(child(document.getChild(vc_String(L"Workbook")), L"Worksheet"), L"Table");
    if (table != nullptr) {
        columns = attributeNumber(table, L"ss:ExpandedColumnCount");
        rows = attributeNumber(table, L"ss:ExpandedRowCount");
    }
    return table;
}

std::vector<vc_XmlElement*> rowsOf(const vc_XmlElement* table)
{
    std::vector<vc_XmlElement*> rows;
    if (table == nullptr)
        return rows;
    const vc_String name(L"Row");
    for (int i = 0; i < table->getChildCount(); ++i)
        if (table->getChildAt(i)->getElementName() == name)
            rows.push_back(table->getChildAt(i));
    return rows;
}

// The row's object (its first value as a LOID) of the current project; the
// same rule as the CSV import's. Null also when the look-up fails.
zel_PropertyObject* rowObject(const std::vector<std::wstring>& values)
{
    if (values.empty())
        return nullptr;
    try {
        return zel_CSVImport::findObject(values.front(), false);
    } catch (...) {
        return nullptr;
    }
}

std::wstring withoutApostrophe(const std::wstring& text)
{
    return !text.empty() && text.front() == L'\'' ? text.substr(1) : text;
}

std::wstring joined(const std::vector<std::wstring>& words)
{
    std::wstring text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i > 0 ? L";" : L"") + words[i];
    return text;
}

bool positiveNumberStart(const std::wstring& text)
{
    std::size_t i = 0;
    long long value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i] - L'0');
        if (value > 1000000000LL)
            break;
        ++i;
    }
    return i > 0 && value > 0;
}

}  // namespace cmd_ExcelXmlImport_cpp

namespace xi = cmd_ExcelXmlImport_cpp;

cmd_ExcelXmlImport::cmd_ExcelXmlImport() : m_document(std::make_unique<vc_XmlData>()) {}

cmd_ExcelXmlImport::cmd_ExcelXmlImport(const vc_String& file)
    : m_fileName(file), m_document(std::make_unique<vc_XmlData>())
{}

cmd_ExcelXmlImport::~cmd_ExcelXmlImport() = default;

int cmd_ExcelXmlImport::step()
{
    switch (m_step) {
    case 1:
        return selectFile() ? 0 : 1;
    case 2:
        return readAndCheck() ? 0 : 1;
    case 3: {
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        const int answer =
            view != nullptr
                ? view->messageBoxButtons(xi::lang(L"lt4007").c_str(), xi::lang(L"YESNO_TITLE_EXCELXMLIMPORT").c_str(),
                                          xi::lang(L"lt4008").c_str(), xi::lang(L"lt4009").c_str(),
                                          xi::lang(L"lt901").c_str(), 0)
                : 0;
        if (answer == 1)
            return verify() ? 0 : 1;
        return answer == 2 ? 0 : 1;
    }
    case 4:
        apply();
        return 1;
    default:
        return 1;
    }
}

bool cmd_ExcelXmlImport::selectFile()
{
    if (!m_fileName.isEmpty())
        return true;
    vc_String path;
    if (!giu_GuiContext::instance().chooseFile(true, zel_LangInterface::langStr(vc_String(L"TITLE_SELECTEXCELXMLFILE")),
                                               vc_String(L"*.xml"), vc_String(L"*.xml|*.xml|*.*|*.*||"), path))
        return false;
    m_fileName = path;
    return !path.isEmpty();
}

bool cmd_ExcelXmlImport::locate(const vc_String& path, bool checkApplication)
{
    m_table = nullptr;
    if (!m_document->read(path)) {
        xi::errorBox(L"ERROR_XMLFAILURE");
        return false;
    }
    if (checkApplication) {
        const vc_XmlElement* header = m_document->getHeader(vc_String(L"mso-application"));
        const vc_XmlAttribute* progid = header != nullptr ? header->getAttribute(vc_String(L"progid")) : nullptr;
        if (progid == nullptr || progid->getAttribValue().wstr() != L"Excel.Sheet") {
            xi::errorBox(L"ERROR_EXCELXMLFAILURE");
            return false;
        }
    }
    m_table = xi::findTable(*m_document, m_rowCount, m_columnCount);
    if (m_table == nullptr || m_rowCount <= 1 || m_columnCount <= 1) {
        m_table = nullptr;
        xi::errorBox(L"ERROR_XMLNODATA");
        return false;
    }
    return true;
}

void cmd_ExcelXmlImport::readRow(const vc_XmlElement* row, std::vector<std::wstring>& values,
                                 std::vector<std::wstring>& types, std::vector<bool>* present) const
{
    values.clear();
    types.clear();
    if (present != nullptr)
        present->clear();
    auto add = [&](const std::wstring& value, bool there) {
        values.push_back(value);
        if (present != nullptr)
            present->push_back(there);
    };
    if (row == nullptr)
        return;
    const vc_String cellName(L"Cell");
    int next = 1;
    for (int i = 0; i < row->getChildCount(); ++i) {
        const vc_XmlElement* cell = row->getChildAt(i);
        if (cell->getElementName() != cellName)
            continue;
        // A column index that leaves gaps; one far beyond the table is
        // capped, so that a damaged index cannot ask for endless cells.
        const int limit = std::max(m_columnCount, static_cast<int>(m_headerNames.size())) + 1;
        const int index = std::min(xi::attributeNumber(cell, L"ss:Index"), std::max(limit, 2));
        for (; next < index; ++next)
            add(std::wstring(), false);
        ++next;
        const vc_XmlElement* data = xi::child(cell, L"Data");
        if (data == nullptr) {
            add(std::wstring(), true);
            continue;
        }
        std::wstring value = data->getElementValue().wstr();
        const vc_XmlAttribute* type = data->getAttribute(vc_String(L"ss:Type"));
        const std::wstring typeText = type != nullptr ? type->getAttribValue().wstr() : std::wstring(L"String");
        if (typeText == L"DateTime")
            value = convertDate(value.substr(0, value.find(L'T')));
        add(value, true);
        types.push_back(typeText);
    }
    for (int missing = static_cast<int>(m_headerNames.size()) - row->getChildCount(); missing > 0; --missing) {
        add(std::wstring(), false);
        types.emplace_back(L"String");
    }
}

std::wstring cmd_ExcelXmlImport::convertDate(const std::wstring& text)
{
    const std::vector<std::wstring> words = vc_split(text, L'-');
    if (words.size() <= 2)
        return text;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_year = static_cast<int>(std::wcstol(words[0].c_str(), nullptr, 10)) - 1900;
    local.tm_mon = static_cast<int>(std::wcstol(words[1].c_str(), nullptr, 10)) - 1;
    local.tm_mday = static_cast<int>(std::wcstol(words[2].c_str(), nullptr, 10));
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    if (when == static_cast<std::time_t>(-1))
        return text;
    std::tm day{};
    localtime_r(&when, &day);
    // The date text of the date properties (day.month.year), which the
    // table data export turns into the ISO date again.
    wchar_t out[40];
    std::swprintf(out, 40, L"%02d.%02d.%04d", day.tm_mday, day.tm_mon + 1, day.tm_year + 1900);
    return out;
}

void cmd_ExcelXmlImport::parseHeader(const std::vector<std::wstring>& values)
{
    m_headerNames.clear();
    m_headerTexts.clear();
    for (const std::wstring& text : values) {
        m_headerTexts.push_back(text);
        const std::vector<std::wstring> pieces = vc_splitAny(text, L"()");
        const std::size_t n = pieces.size();
        std::wstring name;
        if (n % 2 == 1 && n >= 3) {
            name = pieces[n - 2];
            if (n >= 5 && xi::positiveNumberStart(pieces[n - 2]))
                name = pieces[n - 4];
        }
        m_headerNames.push_back(name);
    }
}

void cmd_ExcelXmlImport::resolveLabels(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    vc_Collection<zel_Property> properties;
    object->getProperties(properties, 255);
    for (std::size_t i = 0; i < m_headerNames.size(); ++i) {
        if (!m_headerNames[i].empty() || i >= m_headerTexts.size())
            continue;
        for (std::uint32_t p = 0; p < properties.count(); ++p) {
            zel_Property* property = properties.at(p);
            if (property != nullptr && std::wstring(property->label().asWChar()) == m_headerTexts[i]) {
                m_headerNames[i] = vc_String(property->name().asChar()).wstr();
                break;
            }
        }
    }
    object->deletePropertyList(properties);
}

bool cmd_ExcelXmlImport::readAndCheck()
{
    if (!locate(m_fileName, true))
        return false;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    std::wstring problems;
    std::vector<std::wstring> values;
    std::vector<std::wstring> types;
    zel_CSVImport::Progress progress;
    const std::vector<vc_XmlElement*> rows = xi::rowsOf(m_table);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        readRow(rows[i], values, types);
        if (i == 0) {
            parseHeader(values);
            if (!m_headerNames.empty() && m_headerNames.front() != L"P_loid" &&
                m_headerNames.front() != xi::lang(L"P_loid")) {
                m_problems = true;
                const bool goOn =
                    view != nullptr &&
                    view->askYesNoDefaultNo(xi::lang(L"TITLE_ERROR_CSVNOLOIDONFIRSTROW").c_str(),
                                            xi::lang(L"ERROR_CSVNOLOIDONFIRSTROW").c_str(), zel_MessageArgs());
                if (!goOn)
                    return false;
            }
            continue;
        }
        if (values.empty())
            continue;
        if (xi::rowObject(values) == nullptr) {
            m_problems = true;
            problems += xi::lang(L"ERROR_CSVNOOBJECTINLINE") + std::to_wstring(i + 1) + L"\n";
        }
    }
    if (m_problems) {
        if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
            updates->flushPending();
        const std::wstring text = xi::lang(L"ERROR_CSVNOOBJECT") + L"\n\n" + problems;
        if (view == nullptr || !view->askYesNo(true, nullptr, text.c_str(), zel_MessageArgs()))
            return false;
    }
    return true;
}

bool cmd_ExcelXmlImport::apply()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (m_problems) {
        const bool goOn = view != nullptr && view->askYesNo(false, xi::lang(L"TITLE_ASK_CSVCONTINUE").c_str(),
                                                            xi::lang(L"ASK_CSVCONTINUE").c_str(), zel_MessageArgs());
        if (!goOn)
            return false;
    }
    m_writeFailures = 0;
    if (m_table != nullptr) {
        zel_CSVImport::Progress progress;
        const std::vector<vc_XmlElement*> rows = xi::rowsOf(m_table);
        std::vector<std::wstring> values;
        std::vector<std::wstring> types;
        std::vector<bool> present;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            progress.step(static_cast<int>(i + 1), m_rowCount, L"TEXT_IMPORTVCSFILE");
            readRow(rows[i], values, types, &present);
            zel_PropertyObject* object = xi::rowObject(values);
            if (object == nullptr)
                continue;
            for (std::size_t k = 1; k + 1 <= m_headerNames.size(); ++k) {
                if (m_headerNames[k].empty())
                    resolveLabels(object);
                const std::wstring name = m_headerNames[k];
                if (name == L"NAME_UNIT" || name.empty())
                    continue;
                // A cell the row does not have (left out at its end or
                // skipped through ss:Index) changes nothing.
                if (k >= values.size() || !present[k])
                    continue;
                const bool unitColumn = k + 1 < m_headerNames.size() && m_headerNames[k + 1] == L"NAME_UNIT" &&
                                        k + 1 < values.size() && present[k + 1];
                const std::wstring unit = unitColumn ? xi::withoutApostrophe(values[k + 1]) : std::wstring();
                zel_OwnedProperty property(object, zel_UcString(name.c_str()));
                if (!property)
                    continue;
                if (zel_CSVImport::writeValue(object, property.get(), values[k], unitColumn ? &unit : nullptr, name) <
                    0)
                    ++m_writeFailures;
            }
        }
    }
    if (m_logWritten && view != nullptr)
        view->infoBox(nullptr, xi::lang(L"lt4010").c_str(), m_logFileName);
    return false;
}

bool cmd_ExcelXmlImport::verify()
{
    if (m_table == nullptr)
        return false;
    std::vector<std::wstring> withoutUnits;
    for (const std::wstring& name : m_headerNames)
        if (name != L"NAME_UNIT")
            withoutUnits.push_back(name);
    const std::vector<vc_XmlElement*> rows = xi::rowsOf(m_table);
    const int dataRows = static_cast<int>(rows.size()) - 1;
    const int columns = static_cast<int>(m_headerTexts.size());
    owu_VerificationData grid;
    if (dataRows < 1 ||
        grid.setTable(vc_TokenString(vc_String(xi::joined(m_headerTexts).c_str())), columns, dataRows) == nullptr)
        return false;

    std::vector<std::pair<std::wstring, int>> loids;
    std::vector<std::vector<bool>> presence(static_cast<std::size_t>(dataRows));
    std::vector<zel_PropertyObject*> objects;
    if (!readFileValues(rows, grid, loids, presence, objects))
        return false;
    vc_XmlData database;
    const vc_XmlElement* exportedTable = exportDatabaseValues(objects, withoutUnits, database);
    if (exportedTable == nullptr)
        return false;
    if (!compareWithDatabase(exportedTable, grid, loids, presence))
        return false;

    cmd_DataVerification verification;
    verification.setData(&grid, vc_String(xi::joined(m_headerTexts).c_str()), m_fileName);
    verification.run();
    if (!verification.isAccepted())
        return false;

    writeReviewedValues(rows, columns, grid);
    return writeImportLog();
}

// The file's values, row by row, into the grid; the missing cells are filled
// from the export later, as they will not be written. False when a row's
// units are refused.
bool cmd_ExcelXmlImport::readFileValues(const std::vector<vc_XmlElement*>& rows, owu_VerificationData& grid,
                                        std::vector<std::pair<std::wstring, int>>& loids,
                                        std::vector<std::vector<bool>>& presence,
                                        std::vector<zel_PropertyObject*>& objects)
{
    const int dataRows = static_cast<int>(rows.size()) - 1;
    zel_CSVImport::Progress progress;
    std::vector<std::wstring> values;
    std::vector<std::wstring> types;
    for (int r = 0; r < dataRows; ++r) {
        progress.step(r + 2, m_rowCount, L"TEXT_IMPORTVCSFILE");
        readRow(rows[static_cast<std::size_t>(r) + 1], values, types, &presence[static_cast<std::size_t>(r)]);
        if (values.empty())
            continue;
        loids.emplace_back(xi::withoutApostrophe(values.front()), r);
        for (std::size_t c = 0; c < values.size() && c < m_headerNames.size(); ++c)
            if (owu_VerificationCell* cell = grid.cell(r, static_cast<int32_t>(c)))
                cell->value = vc_String(values[c].c_str());
        zel_PropertyObject* object = xi::rowObject(values);
        if (object == nullptr || object->isDeleted())
            continue;
        objects.push_back(object);
        vc_Collection<vc_String> held;
        std::vector<std::unique_ptr<vc_String>> texts;
        for (const std::wstring& value : values) {
            texts.push_back(std::make_unique<vc_String>(xi::withoutApostrophe(value).c_str()));
            held.append(texts.back().get());
        }
        if (!owu_VerificationData::VerifyUnits(object, vc_TokenString(vc_String(xi::joined(m_headerNames).c_str())),
                                               held)) {
            xi::errorBox(L"ERROR_INVALID_UNITS");
            return false;
        }
    }
    return true;
}

// The same objects' database values, written by the same writer into a
// temporary file and read back into the document: its table, or null when
// there is none to compare with (after an error box).
const vc_XmlElement* cmd_ExcelXmlImport::exportDatabaseValues(const std::vector<zel_PropertyObject*>& objects,
                                                              const std::vector<std::wstring>& withoutUnits,
                                                              vc_XmlData& database)
{
    const vc_String exported = vc_Environment::tempRTFFile(vc_String(L".xml"));
    {
        cmd_ExportTableData exporter;
        exporter.setUp(exported, objects, withoutUnits, withoutUnits, 1);
        exporter.run();
        if (!exporter.succeeded())
            return nullptr;
    }
    const bool readBack = database.read(exported);
    std::error_code ignored;
    std::filesystem::remove(win::ToOsPath(exported.wstr()), ignored);
    if (!readBack) {
        xi::errorBox(L"ERROR_XMLFAILURE");
        return nullptr;
    }
    int exportedRows = 0;
    int exportedColumns = 0;
    const vc_XmlElement* exportedTable = xi::findTable(database, exportedRows, exportedColumns);
    if (exportedTable == nullptr || exportedRows < 2 || exportedColumns < 2) {
        xi::errorBox(L"ERROR_XMLNODATA");
        return nullptr;
    }
    if (exportedColumns != m_columnCount) {
        xi::errorBox(L"ERROR_WRONG_COLUMN_DATA");
        return nullptr;
    }
    return exportedTable;
}

// Each row of the file beside the exported row of its object (by LOID): a
// value that differs is marked, a cell the file leaves out takes the
// database value, a row without an object is marked as such. False when an
// exported row has more columns than the file.
bool cmd_ExcelXmlImport::compareWithDatabase(const vc_XmlElement* exportedTable, owu_VerificationData& grid,
                                             const std::vector<std::pair<std::wstring, int>>& loids,
                                             const std::vector<std::vector<bool>>& presence)
{
    std::map<std::wstring, const vc_XmlElement*> index;
    {
        const std::vector<vc_XmlElement*> exportedRowList = xi::rowsOf(exportedTable);
        std::vector<std::wstring> values;
        std::vector<std::wstring> types;
        for (std::size_t i = 1; i < exportedRowList.size(); ++i) {
            readRow(exportedRowList[i], values, types);
            if (!values.empty())
                index.emplace(xi::withoutApostrophe(values.front()), exportedRowList[i]);
        }
    }
    for (const auto& [loid, r] : loids) {
        const auto found = index.find(loid);
        const std::vector<bool>& present = presence[static_cast<std::size_t>(r)];
        if (found == index.end()) {
            for (std::size_t c = 0; c < m_headerNames.size(); ++c) {
                if (owu_VerificationCell* cell = grid.cell(r, static_cast<int32_t>(c))) {
                    cell->state = owu_VerificationCell::KeyOrNoObject;
                    cell->noObject = true;
                    if (c == 0)
                        cell->currentValue = vc_String(loid.c_str());
                }
            }
            continue;
        }
        std::vector<std::wstring> values;
        std::vector<std::wstring> types;
        readRow(found->second, values, types);
        if (values.size() > m_headerNames.size()) {
            xi::errorBox(L"ERROR_WRONG_COLUMN_DATA");
            return false;
        }
        for (std::size_t c = 0; c < values.size() && c < m_headerNames.size(); ++c) {
            owu_VerificationCell* cell = grid.cell(r, static_cast<int32_t>(c));
            if (cell == nullptr)
                continue;
            cell->currentValue = vc_String(values[c].c_str());
            if (c >= present.size() || !present[c]) {
                // Not in the file: it stays as it is.
                cell->value = cell->currentValue;
                continue;
            }
            const std::wstring mine = xi::withoutApostrophe(cell->value.wstr());
            if (c < types.size() && types[c] == L"Number") {
                const double a = std::wcstod(mine.c_str(), nullptr);
                const double b = std::wcstod(values[c].c_str(), nullptr);
                if (a != b || ((mine.empty() || values[c].empty()) && mine != values[c]))
                    cell->state = owu_VerificationCell::Differs;
            } else if (mine != values[c]) {
                cell->state = owu_VerificationCell::Differs;
            }
        }
        if (owu_VerificationCell* key = grid.cell(r, 0))
            key->state = owu_VerificationCell::KeyOrNoObject;
    }
    return true;
}

// The reviewed values go back into the file's cells; a date cell whose
// value is still its date keeps the form of its type.
void cmd_ExcelXmlImport::writeReviewedValues(const std::vector<vc_XmlElement*>& rows, int columns,
                                             owu_VerificationData& grid)
{
    const int dataRows = static_cast<int>(rows.size()) - 1;
    const vc_String cellName(L"Cell");
    for (int r = 0; r < dataRows; ++r) {
        const vc_XmlElement* row = rows[static_cast<std::size_t>(r) + 1];
        int next = 1;
        for (int i = 0; i < row->getChildCount(); ++i) {
            const vc_XmlElement* cell = row->getChildAt(i);
            if (cell->getElementName() != cellName)
                continue;
            const int at = xi::attributeNumber(cell, L"ss:Index");
            const int position = at > next ? at : next;
            next = position + 1;
            vc_XmlElement* data = xi::child(cell, L"Data");
            if (data == nullptr || position > columns)
                continue;
            if (const owu_VerificationCell* reviewed = grid.cell(r, position - 1)) {
                std::wstring text = reviewed->value.wstr();
                const vc_XmlAttribute* type = data->getAttribute(vc_String(L"ss:Type"));
                // A date cell keeps the form of its type.
                if (type != nullptr && type->getAttribValue().wstr() == L"DateTime" &&
                    text == convertDate(
                                data->getElementValue().wstr().substr(0, data->getElementValue().wstr().find(L'T'))))
                    continue;
                data->setElementValue(vc_String(text.c_str()));
            }
        }
    }
}

// The reviewed file as the import log in the user's own temporary folder,
// read again as the document the apply step writes from. False after an
// error box.
bool cmd_ExcelXmlImport::writeImportLog()
{
    std::wstring name;
    const vc_String logPath(
        zel_CSVImport::importLogPath(m_fileName, now(), L".xml", name, L"TITLE_ERROR_XMLFAILURE").c_str());
    if (logPath.isEmpty()) {
        m_problems = true;
        m_table = nullptr;
        return false;
    }
    m_logFileName = vc_String(name.c_str());
    if (!cm_TableText::writeUserFile(logPath.wstr(), m_document->bytes())) {
        m_problems = true;
        m_table = nullptr;
        zel_CSVImport::importLogFailed(logPath.wstr(), L"TITLE_ERROR_XMLFAILURE");
        return false;
    }
    if (!m_document->read(logPath)) {
        m_problems = true;
        m_table = nullptr;
        xi::errorBox(L"ERROR_XMLFAILURE");
        return false;
    }
    m_table = nullptr;
    const vc_XmlElement* header = m_document->getHeader(vc_String(L"mso-application"));
    const vc_XmlAttribute* progid = header != nullptr ? header->getAttribute(vc_String(L"progid")) : nullptr;
    if (progid == nullptr || progid->getAttribValue().wstr() != L"Excel.Sheet") {
        m_problems = true;
        xi::errorBox(L"ERROR_EXCELXMLFAILURE");
        return false;
    }
    m_table = xi::findTable(*m_document, m_rowCount, m_columnCount);
    if (m_table == nullptr || m_rowCount <= 1 || m_columnCount <= 1) {
        m_table = nullptr;
        m_problems = true;
        xi::errorBox(L"ERROR_XMLNODATA");
        return false;
    }
    m_logWritten = true;
    return true;
}
