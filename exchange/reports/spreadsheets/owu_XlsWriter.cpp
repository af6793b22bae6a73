#include "owu_XlsWriter.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "owu_JetHelper.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_JetInterface.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <cstdlib>
#include <cwctype>
#include <filesystem>

namespace owu_XlsWriter_cpp {

using Words = std::vector<std::wstring>;

// The words of a token string, split exactly at its separator (an empty
// text has none).
Words words(const vc_TokenString& list)
{
    const std::wstring& separator = list.token().wstr();
    return vc_split(list.wstr(), separator.empty() ? std::wstring_view(L";") : std::wstring_view(separator),
                    vc_Pieces::allOrNone);
}

vc_TokenString joined(const Words& list, const vc_String& separator)
{
    std::wstring text;
    const std::wstring sep = separator.wstr().empty() ? L";" : separator.wstr();
    for (std::size_t i = 0; i < list.size(); ++i)
        text += (i ? sep : L"") + list[i];
    return vc_TokenString(vc_String(text.c_str()), separator.wstr().empty() ? vc_String(L";") : separator);
}

std::wstring wordAt(const Words& list, std::size_t i)
{
    return i < list.size() ? list[i] : std::wstring();
}

int find(const Words& list, const std::wstring& word, std::size_t from = 0)
{
    for (std::size_t i = from; i < list.size(); ++i)
        if (list[i] == word)
            return static_cast<int>(i - from);
    return -1;
}

bool mentionsUnit(const std::wstring& word, const std::wstring& unitTitle)
{
    const std::wstring up = win::UpperCase(word);
    return up.find(L"NAME_UNIT") != std::wstring::npos ||
           (!unitTitle.empty() && up.find(unitTitle) != std::wstring::npos);
}

std::wstring cleanTitle(const std::wstring& title)
{
    std::wstring text;
    for (wchar_t c : title)
        text += (c < 32 || std::wstring(L".!`[]").find(c) != std::wstring::npos) ? L' ' : c;
    text.erase(0, text.find_first_not_of(L' ') == std::wstring::npos ? text.size() : text.find_first_not_of(L' '));
    return text.substr(0, 64);
}

// A property of the object, released again when the holder goes.
class Held {
public:
    Held(zel_PropertyObject* owner, const std::wstring& name)
        : object(owner), value(owner && !name.empty() ? owner->getProperty(zel_UcString(name.c_str())) : nullptr)
    {}
    ~Held()
    {
        if (value)
            object->deleteProperty(value);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    zel_Property* operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
    zel_Property* get() const { return value; }

private:
    zel_PropertyObject* object;
    zel_Property* value;
};

std::wstring cut(const std::wstring& text, int limit)
{
    return text.substr(0, static_cast<std::size_t>(limit));
}

}  // namespace owu_XlsWriter_cpp

namespace xlsw = owu_XlsWriter_cpp;

owu_XlsWriter::owu_XlsWriter()
{
    setDefaults();
}

owu_XlsWriter::owu_XlsWriter(vc_Collection<zel_PropertyObject>& list, const vc_TokenString& titles,
                             vc_Collection<vc_String>& names, vc_Collection<vc_TokenString>& sets)
{
    setDefaults();
    header = titles;
    objects.appendAll(list);
    for (std::uint32_t i = 0; i < names.count(); ++i)
        columnSetNames.append(new vc_String(names.at(i) ? *names.at(i) : vc_String()));
    for (std::uint32_t i = 0; i < sets.count(); ++i)
        columnSets.append(new vc_TokenString(sets.at(i) ? *sets.at(i) : vc_TokenString()));
    plainNumbers = !settings::XlsReportLocalisation.on();
}

owu_XlsWriter::owu_XlsWriter(vc_Collection<zel_PropertyObject>& list, const vc_TokenString& titles,
                             const vc_TokenString& properties)
{
    setDefaults();
    header = titles;
    objects.appendAll(list);
    columnSetNames.append(new vc_String(L"STANDARD"));
    columnSets.append(new vc_TokenString(properties));
}

owu_XlsWriter::~owu_XlsWriter()
{
    columnSetNames.clearAndDestroy();
    columnSets.clearAndDestroy();
    zel_JetInterface::setDriver(nullptr);
}

void owu_XlsWriter::setDefaults()
{
    databaseOpen = tableIsNew = firstObjectIsHeader = noHeader = alwaysUnitColumns = false;
    unitColumns = plainNumbers = true;
    reportObject = titleObject = nullptr;
    startRow = startColumn = 0;
    titleCells.token(vc_String(L";"));
    owu_JetHelper jet;  // passes "ADO64_COM32" on to the programs started later
}

bool owu_XlsWriter::isSpreadsheet() const
{
    return fileType.wstr().rfind(L"XLS", 0) == 0;
}
bool owu_XlsWriter::driverActive() const
{
    return zel_JetInterface::getDriver() != nullptr;
}

void owu_XlsWriter::setTarget(const vc_String& file, const vc_String& table, bool units, const wchar_t* row,
                              const wchar_t* column, const wchar_t* cells, zel_PropertyObject* report,
                              zel_PropertyObject* title, bool withoutHeader, bool alwaysUnits, bool firstIsHeader,
                              const vc_String& picture)
{
    fileName = file;
    // The extension as the path's text gives it: a conversion through std::filesystem follows the
    // locale, which in the C locale cannot take a name that is not ASCII.
    std::wstring ext = win::SplitPath(file.wstr()).ext;
    if (!ext.empty() && ext[0] == L'.')
        ext.erase(0, 1);
    fileType = vc_String(win::UpperCase(ext).c_str());
    if (isSpreadsheet())
        zel_JetInterface::setDriver(L"EXCEL");
    std::wstring name = table.wstr();
    for (wchar_t& c : name)
        if (std::wstring(L"\\/?[]:").find(c) != std::wstring::npos)
            c = L'_';
    tableName = vc_String(name.c_str());
    unitColumns = units;
    noHeader = withoutHeader;
    alwaysUnitColumns = alwaysUnits;
    firstObjectIsHeader = firstIsHeader;
    if (row)
        startRow = static_cast<int>(std::wcstol(row, nullptr, 10));
    if (column)
        startColumn = static_cast<int>(std::wcstol(column, nullptr, 10));
    titleCells = vc_TokenString(vc_String(cells ? cells : L""), vc_String(L";"));
    reportObject = report;
    titleObject = title;
    zel_JetInterface::jetInter()->setExchangeImage(picture.asWChar());
    zel_JetInterface::jetInter()->setStartPosition(startRow, startColumn, noHeader);
}

void owu_XlsWriter::setHeader(const vc_String& text)
{
    header = vc_TokenString(text, header.token());
}
void owu_XlsWriter::clearObjects()
{
    objects.clear();
}

bool owu_XlsWriter::openDatabase()
{
    if (databaseOpen || fileName.wstr().empty() || tableName.wstr().empty())
        return false;
    tableIsNew = false;
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    int result = 1;
    try {
        if (isSpreadsheet()) {
            const std::wstring connect = driverActive() ? fileName.wstr() : L"Excel 8.0;DATABASE=" + fileName.wstr();
            result = jet->openDB(L"", true, false, connect.c_str());
        } else {
            zel_JetInterface::setDriver(settings::AdoProvider.text().asWChar());
            jet->closeDB();
            result = jet->openDB(fileName.asWChar(), true, false, nullptr);
            if (result != 0)
                zel_JetInterface::setDriver(nullptr);
        }
    } catch (...) {
        result = 1;
    }
    databaseOpen = result == 0;
    return databaseOpen;
}

bool owu_XlsWriter::createDatabase()
{
    if (databaseOpen || fileName.wstr().empty() || tableName.wstr().empty())
        return false;
    tableIsNew = false;
    std::wstring text = fileName.wstr();
    if (isSpreadsheet()) {
        if (!driverActive())
            text = L"Excel 8.0;DATABASE=" + text;
    } else {
        zel_JetInterface::setDriver(settings::AdoProvider.text().asWChar());
    }
    int result = 1;
    try {
        result = zel_JetInterface::jetInter()->createDB(text.c_str());
    } catch (...) {
        result = 1;
    }
    databaseOpen = result == 0;
    if (!databaseOpen) {
        zel_ReportScope report(false);
        if (report)
            report->showText(zel_LangInterface::langStr(vc_String(L"ERROR_CANNOTCREATEACCESSFILE")).asWChar());
    }
    return databaseOpen;
}

bool owu_XlsWriter::openTable()
{
    if (!databaseOpen || zel_JetInterface::jetInter()->openTable(tableName.asWChar()) != 0)
        return false;
    tableIsNew = false;
    return true;
}

bool owu_XlsWriter::newTable()
{
    if (!databaseOpen || zel_JetInterface::jetInter()->newTable(tableName.asWChar()) != 0)
        return false;
    tableIsNew = true;
    return true;
}

bool owu_XlsWriter::deleteTable()
{
    return databaseOpen && zel_JetInterface::jetInter()->deleteTable(tableName.asWChar()) == 0;
}

bool owu_XlsWriter::closeTable()
{
    if (!databaseOpen || zel_JetInterface::jetInter()->closeTable() != 0)
        return false;
    tableIsNew = false;
    return true;
}

void owu_XlsWriter::closeDatabase()
{
    // The file is written when it is closed: a failure there is the run's.
    if (databaseOpen)
        fileWriteFailed = zel_JetInterface::jetInter()->closeDB() != 0;
    databaseOpen = false;
}

void owu_XlsWriter::exportAsPdf(const wchar_t* file)
{
    // A PDF that could not be made is the run's failure, not a success.
    if (databaseOpen && zel_JetInterface::jetInter()->exportAsPDF(file) != 0)
        pdfFailed = true;
}

vc_String owu_XlsWriter::lastErrorText()
{
    return vc_String(zel_JetInterface::jetInter()->getLastError());
}
int owu_XlsWriter::lastErrorNumber()
{
    return zel_JetInterface::jetInter()->getLastErrorNumber();
}

std::vector<std::wstring> owu_XlsWriter::columnSet(std::uint32_t i) const
{
    return i < columnSets.count() && columnSets.at(i) ? xlsw::words(*columnSets.at(i)) : xlsw::Words();
}

vc_TokenString* owu_XlsWriter::standardSet() const
{
    for (std::uint32_t i = 0; i < columnSetNames.count() && i < columnSets.count(); ++i)
        if (columnSetNames.at(i) && columnSetNames.at(i)->wstr() == L"STANDARD")
            return columnSets.at(i);
    return columnSets.count() ? columnSets.at(0) : nullptr;
}

vc_TokenString* owu_XlsWriter::setFor(zel_PropertyObject* object) const
{
    if (object) {
        const std::wstring type = vc_String(object->type().asChar()).wstr();
        for (std::uint32_t i = 0; i < columnSetNames.count() && i < columnSets.count(); ++i)
            if (columnSetNames.at(i) && columnSetNames.at(i)->wstr() == type)
                return columnSets.at(i);
    }
    return standardSet();
}

int owu_XlsWriter::fieldCode(zel_Property* property) const
{
    // A magnitude is a number where it has a unit column of its own.
    return owu_JetHelper().columnType(property ? property->dataType() : 0, unitColumns);
}

int owu_XlsWriter::textLimit() const
{
    const wchar_t* driver = zel_JetInterface::getDriver();
    return driver && win::UpperCase(driver) == L"EXCEL" ? 20000 : 255;
}

std::vector<std::wstring> owu_XlsWriter::tableFields(int size)
{
    std::vector<wchar_t> buffer(static_cast<std::size_t>(size), 0);
    if (zel_JetInterface::jetInter()->getTableFields(buffer.data(), size) != 0)
        return {};
    return xlsw::words(vc_TokenString(vc_String(buffer.data()), vc_String(L";")));
}

void owu_XlsWriter::adoptExistingColumns()
{
    const xlsw::Words fields = tableFields(20000);
    if (fields.empty())
        return;
    owu_JetHelper names;
    xlsw::Words existing;
    for (const std::wstring& field : fields)
        existing.push_back(names.propertyName(vc_String(field.c_str())).wstr());
    const std::size_t m = existing.size();

    xlsw::Words titles = existing;
    for (const std::wstring& word : xlsw::words(header))
        titles.push_back(word);
    std::vector<xlsw::Words> sets;
    for (std::uint32_t s = 0; s < columnSets.count(); ++s) {
        xlsw::Words set = existing;
        for (const std::wstring& word : columnSet(s))
            set.push_back(word);
        sets.push_back(set);
    }
    const vc_TokenString* standard = standardSet();
    std::size_t standardIndex = 0;
    for (std::uint32_t s = 0; s < columnSets.count(); ++s)
        if (columnSets.at(s) == standard)
            standardIndex = s;

    // Each existing field found among the wanted columns takes that column's
    // place: the wanted column goes, counted in the columns still wanted.
    for (std::size_t i = 0; i < m; ++i) {
        const int f = xlsw::find(sets[standardIndex], existing[i], m);
        if (f < 0)
            continue;
        const std::size_t at = m + static_cast<std::size_t>(f);
        if (at < titles.size())
            titles.erase(titles.begin() + static_cast<std::ptrdiff_t>(at));
        for (xlsw::Words& set : sets) {
            if (at >= set.size())
                continue;
            if (set[at] != existing[i])
                set[i] = set[at];
            set.erase(set.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    header = xlsw::joined(titles, header.token());
    for (std::uint32_t s = 0; s < columnSets.count(); ++s)
        *columnSets.at(s) = xlsw::joined(sets[s], columnSets.at(s)->token());
}

void owu_XlsWriter::localiseHeader()
{
    if (!unitColumns || columnSets.count() == 0)
        return;
    adoptExistingColumns();
    const xlsw::Words standard = xlsw::words(*standardSet());
    std::vector<bool> bearsUnit(standard.size(), false);
    for (std::size_t k = 0; k < standard.size(); ++k) {
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            xlsw::Held value(objects.at(i), standard[k]);
            if (value) {
                bearsUnit[k] = value->dataType() == 3;
                break;
            }
        }
    }
    const std::wstring unit = win::UpperCase(zel_LangInterface::langStr(vc_String(L"NAME_UNIT")).wstr());
    const xlsw::Words titles = xlsw::words(header);
    xlsw::Words made;
    for (std::size_t j = 0; j < standard.size(); ++j) {
        const std::wstring& property = standard[j];
        std::wstring title = xlsw::wordAt(titles, j);
        if (title.empty() && property.empty()) {
            title = L"empty";
        } else {
            if (title.empty())
                title = property;
            if (title.find(L"(" + property + L")") == std::wstring::npos)
                title += L" (" + property + L")";
        }
        title = xlsw::cleanTitle(title);
        if (xlsw::find(made, title) >= 0)
            title += L" (" + std::to_wstring(j + 1) + L")";
        made.push_back(title);
        if (bearsUnit[j] && (alwaysUnitColumns || !xlsw::mentionsUnit(xlsw::wordAt(titles, j + 1), unit)))
            made.push_back(unit + L" (NAME_UNIT) (" + std::to_wstring(j + 1) + L")");
    }
    header = xlsw::joined(made, header.token());

    for (std::uint32_t s = 0; s < columnSets.count(); ++s) {
        const xlsw::Words set = columnSet(s);
        xlsw::Words rebuilt;
        for (std::size_t k = 0; k < set.size(); ++k) {
            rebuilt.push_back(set[k]);
            const bool unitHere = k < bearsUnit.size() && bearsUnit[k];
            if (unitHere && (alwaysUnitColumns || !xlsw::mentionsUnit(xlsw::wordAt(set, k + 1), unit)))
                rebuilt.push_back(unit + L" (NAME_UNIT) " + std::to_wstring(k + 1));
        }
        *columnSets.at(s) = xlsw::joined(rebuilt, columnSets.at(s)->token());
    }
}

bool owu_XlsWriter::createColumns()
{
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    if (!(noHeader && driverActive())) {
        const std::size_t present = tableFields(20000).size();
        const xlsw::Words titles = xlsw::words(header);
        owu_JetHelper names;
        for (std::size_t i = present; i < titles.size(); ++i) {
            int type = zel_JetInterface::Text;
            for (std::uint32_t o = 0; o < objects.count(); ++o) {
                const vc_TokenString* set = setFor(objects.at(o));
                xlsw::Held value(objects.at(o), set ? xlsw::wordAt(xlsw::words(*set), i) : std::wstring());
                if (value) {
                    type = fieldCode(value.get());
                    break;
                }
            }
            const vc_String name = names.columnName(vc_String(titles[i].c_str()));
            if (jet->createTableField(name.asWChar(), type, 255) != 0)
                return false;
        }
    }
    return (tableIsNew ? jet->writeTable() : jet->openTableRecord()) == 0;
}

bool owu_XlsWriter::writeRows()
{
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    const int limit = textLimit();
    owu_JetHelper names;
    const xlsw::Words fields = tableFields(20000);
    int loidColumn = -1;
    for (std::size_t i = 0; i < fields.size() && loidColumn < 0; ++i)
        if (names.propertyName(vc_String(fields[i].c_str())).wstr() == L"P_loid")
            loidColumn = static_cast<int>(i);
    ow_Database* database = getDatabaseMgr()->getDatabase();

    bool ok = true;
    const std::uint32_t first = firstObjectIsHeader && objects.count() ? 1 : 0;
    for (std::uint32_t n = first; n < objects.count(); ++n) {
        zel_PropertyObject* object = objects.at(n);
        if (!object)
            continue;
        if ((n + 1) % 100 == 0 && database && database->isSessionOpen())
            database->commit();
        int started = 1;
        if (tableIsNew || loidColumn < 0 || !database) {
            started = jet->newLine();
        } else {
            const std::wstring loid = vc_String(database->loidText(object).asChar()).wstr();
            started = jet->findRecord(loid.c_str(), loidColumn, -1) == 0 ? jet->editLine() : jet->newLine();
        }
        if (started != 0)
            continue;
        const vc_TokenString* chosen = setFor(object);
        const xlsw::Words set = chosen ? xlsw::words(*chosen) : xlsw::Words();
        for (std::size_t j = 0; j < set.size(); ++j) {
            const int column = static_cast<int>(j);
            xlsw::Held value(object, set[j]);
            int result = 0;
            if (!value) {
                if (set[j] != L"SKIP_CELL")
                    result = jet->setField(column, L"");
            } else if (value->dataType() == 3 && unitColumns) {
                // The unit the value is shown in: its view unit, else its
                // definition's (a number in the base unit beside no unit
                // would be read as the shown value).
                zel_UcString viewUnit = value->viewUnit();
                if (viewUnit.length() == 0)
                    viewUnit = value->definitionUnit();
                if (value->isEmpty()) {
                    result = jet->setField(column, xlsw::cut(value->formattedValue().asWChar(), limit).c_str(), 0);
                } else {
                    result = jet->setField(column, value->magnitude().valueIn(viewUnit));
                }
                if (j + 1 < set.size()) {
                    if (jet->setField(column + 1, xlsw::cut(viewUnit.asWChar(), limit).c_str(), 0) != 0)
                        result = 1;
                    ++j;
                }
            } else {
                const int code = fieldCode(value.get());
                if (code == zel_JetInterface::Number)
                    result = jet->setField(column, value->doubleValue());
                else
                    result = jet->setField(column, xlsw::cut(value->formattedValue().asWChar(), limit).c_str(), code);
            }
            if (result != 0)
                ok = false;
        }
        jet->writeLine();
    }
    return ok;
}

bool owu_XlsWriter::writeTitleCells()
{
    if (!driverActive() || !reportObject || !titleObject)
        return true;
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    for (const std::wstring& entry : xlsw::words(titleCells)) {
        const std::size_t colon = entry.find(L':');
        const std::wstring cell = entry.substr(0, colon);
        const std::wstring source = colon == std::wstring::npos ? std::wstring() : entry.substr(colon + 1);
        const std::size_t dot = source.find(L'.');
        const std::wstring prefix = source.substr(0, dot);
        const std::wstring rest = dot == std::wstring::npos ? std::wstring() : source.substr(dot + 1);
        zel_PropertyObject* owner = nullptr;
        std::wstring name = source;
        if (dot != std::wstring::npos && prefix == L"REPORT") {
            owner = reportObject;
            name = rest;
        } else if (dot != std::wstring::npos && prefix == L"PROJECT") {
            owner = reportObject->project();
            name = rest;
        } else if (firstObjectIsHeader) {
            owner = objects.count() ? objects.at(0) : nullptr;
        } else {
            owner = titleObject;
        }
        xlsw::Held value(owner, name);
        if (!value)
            jet->setCell(cell.c_str(), L"");
        else if (fieldCode(value.get()) == zel_JetInterface::Number)
            jet->setCell(cell.c_str(), value->doubleValue());
        else
            jet->setCell(cell.c_str(), value->formattedValue().asWChar());
    }
    return true;
}

bool owu_XlsWriter::writeTextRows(vc_Collection<vc_TokenString>& rows)
{
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    const int limit = textLimit();
    const std::size_t m = tableFields(10000).size();
    bool ok = true;
    for (std::uint32_t r = 0; r < rows.count(); ++r) {
        if (jet->newLine() != 0)
            continue;
        const xlsw::Words row = rows.at(r) ? xlsw::words(*rows.at(r)) : xlsw::Words();
        for (std::size_t j = 0; j < m; ++j) {
            const int column = static_cast<int>(j);
            if (j < row.size() && jet->setField(column, xlsw::cut(row[j], limit).c_str(), 0) == 0)
                continue;
            if (jet->setField(column, L"", 0) != 0 || j < row.size())
                ok = false;
        }
        jet->writeLine();
    }
    return ok;
}

bool owu_XlsWriter::write(bool replace, const wchar_t* pdfFile)
{
    fileWriteFailed = false;
    pdfFailed = false;
    if (!openDatabase() && !createDatabase())
        return false;
    ow_KernelState& kernel = ow_KernelState::instance();
    const bool setPlain = plainNumbers && !kernel.isPlainNumbers();
    if (setPlain)
        kernel.setPlainNumbers(true);
    bool ok = false;
    try {
        ow_UserManager::instance()->filterByAcl(objects);
        if (replace) {
            if (!driverActive() && openTable())
                deleteTable();
            newTable();
        } else if (!openTable()) {
            newTable();
        }
        localiseHeader();
        ok = createColumns() && writeRows() && writeTitleCells();
    } catch (...) {
        ok = false;
    }
    const bool closed = closeTable();
    if (pdfFile)
        exportAsPdf(pdfFile);
    closeDatabase();
    if (setPlain)
        kernel.setPlainNumbers(false);
    return ok && closed && !fileWriteFailed && !pdfFailed;
}
