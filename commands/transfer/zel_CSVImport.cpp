// The CSV import (source unit zel_CSVImport): the command's steps, the
// checking pass and the writing and collecting passes.
#include "zel_CSVImport.h"

#include "cm_TableText.h"

#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "win_path.h"
#include "win_system.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <memory>

#include <sys/stat.h>

namespace zel_CSVImport_cpp {

constexpr int kMagnitude = 3;
constexpr int kMemo = 7;
constexpr int kQuickLink = 6;
constexpr int kQuickCompLink = 8;
constexpr int kMajorQuickLink = 17;
constexpr int kComposite = 4;
constexpr int kStructure = 8;

zel_CSVImport::XmlImportFactory& xmlImportFactory()
{
    static zel_CSVImport::XmlImportFactory factory;
    return factory;
}

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The records of a file, of its lines read whole however long (a quoted
// cell that holds line breaks joins its lines); false when it cannot be
// opened or when a line holds a NUL character, whose number (from 1) is then
// in nulLine: the text after it would be lost without a word.
bool readRecords(const vc_String& path, std::vector<cm_TableText::Record>& records, std::size_t& nulLine)
{
    nulLine = 0;
    zel_FileReader reader(zel_UcString(path.wstr().c_str()));
    if (!reader.isOpen())
        return false;
    std::vector<std::wstring> lines;
    std::wstring line;
    while (reader.readWholeLine(line)) {
        if (line.find(L'\0') != std::wstring::npos) {
            nulLine = lines.size() + 1;
            return false;
        }
        lines.push_back(std::move(line));
    }
    records = cm_TableText::records(lines);
    return true;
}

std::wstring withoutQuotes(std::wstring text)
{
    text.erase(std::remove(text.begin(), text.end(), L'"'), text.end());
    return text;
}

std::wstring withoutApostrophe(const std::wstring& text)
{
    return !text.empty() && text.front() == L'\'' ? text.substr(1) : text;
}

// A failure report: the unit, the line and the message (a language key with
// its text when it is short).
void reportFailure(int line, const std::wstring& key, const std::wstring& detail)
{
    zel_ReportScope scope;
    if (!scope)
        return;
    const std::wstring text = L"zel_CSVImport.cpp (line " + std::to_wstring(line) + L") . [" + key + L"]  " +
                              lang(key.c_str()) + L" " + detail;
    scope->report(zel_UcString(text.c_str()));
}

// "AVOID_DB_QUERY" is "ON" while a pass runs (when it is set to something
// else); the old value comes back afterwards.
class AvoidQueries {
public:
    AvoidQueries()
    {
        m_old = settings::AvoidDbQuery.text().wstr();
        m_switched = !m_old.empty() && !settings::AvoidDbQuery.on();
        if (m_switched)
            win::SetEnvironmentVariable(settings::AvoidDbQuery.key(), L"ON");
    }
    ~AvoidQueries()
    {
        if (m_switched)
            win::SetEnvironmentVariable(settings::AvoidDbQuery.key(), m_old);
    }
    AvoidQueries(const AvoidQueries&) = delete;
    AvoidQueries& operator=(const AvoidQueries&) = delete;

private:
    std::wstring m_old;
    bool m_switched = false;
};

}  // namespace zel_CSVImport_cpp

using namespace zel_CSVImport_cpp;

struct zel_CSVImport::Progress::Scope {
    zel_ReportScope scope{false};
};

zel_CSVImport::Progress::Progress() : m_scope(std::make_unique<Scope>())
{
    if (m_scope->scope)
        m_scope->scope->beginWait(L"");
}

zel_CSVImport::Progress::~Progress()
{
    if (m_scope->scope)
        m_scope->scope->waitText(L"");
}

void zel_CSVImport::Progress::step(int n, int count, const wchar_t* key)
{
    if (!m_scope->scope)
        return;
    const std::wstring text = std::to_wstring(n) + L" / " + std::to_wstring(count) + L"    " + lang(key);
    m_scope->scope->waitProgress(text.c_str(), count > 0 ? n * 15 / count : 0);
}

std::wstring zel_CSVImport::importLogName(const vc_String& file, std::time_t when, const wchar_t* extension)
{
    const std::wstring path = file.wstr();
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring stem = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = stem.rfind(L'.');
    stem = dot == std::wstring::npos ? std::wstring() : stem.substr(0, dot);
    std::tm local{};
    localtime_r(&when, &local);
    wchar_t stamp[32];
    std::wcsftime(stamp, 32, L"%Y_%m_%d_%H_%M_%S", &local);
    return L"ImportLog_" + stem + L"_" + stamp + extension;
}

std::wstring zel_CSVImport::importLogPath(const vc_String& file, std::time_t when, const wchar_t* extension,
                                          std::wstring& name, const wchar_t* captionKey)
{
    constexpr int kNames = 99;
    const std::wstring folder = vc_Environment::ownTempPath().wstr();
    const std::wstring first = importLogName(file, when, L"");
    name.clear();
    for (int n = 1; !folder.empty() && n <= kNames; ++n) {
        const std::wstring candidate = first + (n == 1 ? std::wstring() : L"_" + std::to_wstring(n)) + extension;
        struct stat seen {};
        if (::lstat(win::ToOsPath(folder + L"/" + candidate).c_str(), &seen) == 0 || errno != ENOENT)
            continue;
        name = candidate;
        return folder + L"/" + candidate;
    }
    importLogFailed(folder.empty() ? first + extension : folder + L"/" + first + extension, captionKey);
    return std::wstring();
}

void zel_CSVImport::importLogFailed(const std::wstring& path, const wchar_t* captionKey)
{
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->errorBoxCaption(lang(captionKey).c_str(), lang(L"ERROR_CSVNOIMPORTLOG").c_str(), path);
}

bool zel_CSVImport::hasXmlImportFactory()
{
    return static_cast<bool>(xmlImportFactory());
}

void zel_CSVImport::setXmlImportFactory(XmlImportFactory factory)
{
    xmlImportFactory() = std::move(factory);
}

void zel_CSVImport::errorBox(const wchar_t* captionKey, const wchar_t* textKey)
{
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->errorBoxCaption(lang(captionKey).c_str(), std::wstring(lang(textKey)).c_str(), zel_MessageArgs());
}

int zel_CSVImport::step()
{
    switch (m_step) {
    case 1:
        // A caller that names the file (setFileName) is not asked again.
        if (!m_fileName.isEmpty())
            return 0;
        return chooseFile() ? 0 : 1;
    case 2: {
        const std::wstring path = m_fileName.wstr();
        const std::size_t slash = path.find_last_of(L"\\/");
        const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
        const std::size_t dot = name.rfind(L'.');
        std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
        for (wchar_t& c : extension)
            c = static_cast<wchar_t>(std::towlower(c));
        if (extension != L".xml")
            return 0;
        if (xmlImportFactory()) {
            std::unique_ptr<zel_Command> xml(xmlImportFactory()(m_fileName));
            if (xml)
                xml->run();
        } else {
            errorBox(L"TITLE_ERROR_CSVNOOPENFILE", L"ERROR_CSVNOXMLIMPORT");
        }
        return 1;
    }
    case 3:
        return readFile() ? 0 : 1;
    case 4: {
        if (m_foundCount == 0)
            return 0;
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        const int answer =
            view != nullptr
                ? view->messageBoxButtons(lang(L"lt4007").c_str(), lang(L"YESNO_TITLE_CSVIMPORT").c_str(),
                                          lang(L"lt4008").c_str(), lang(L"lt4009").c_str(), lang(L"lt901").c_str(), 0)
                : 0;
        if (answer == 1)
            return verifyChanges() ? 0 : 1;
        return answer == 2 ? 0 : 1;
    }
    case 5:
        applyFile();
        return 1;
    default:
        return 1;
    }
}

bool zel_CSVImport::chooseFile()
{
    vc_String path;
    if (!giu_GuiContext::instance().chooseFile(true, zel_LangInterface::langStr(vc_String(L"TITLE_SELECTCSVFILE")),
                                               vc_String(L"*.csv"), vc_String(L"*.csv|*.csv|*.xml|*.xml|*.*|*.*||"),
                                               path))
        return false;
    m_fileName = path;
    return !path.isEmpty();
}

zel_PropertyObject* zel_CSVImport::findObject(const std::wstring& cell, bool collect)
{
    // The cell as split (the quotes around it gone); the collect pass takes
    // out the quotes left inside too.
    std::wstring text = collect ? withoutQuotes(cell) : cell;
    std::string narrow = vc_String(text.c_str()).asChar();
    if (!narrow.empty() && narrow.front() == '\'')
        narrow.erase(0, 1);
    if (narrow.empty())
        return nullptr;
    const PLink link = theDatabase().linkFromLoid(narrow.c_str());
    auto* object = link.as<zel_PropertyObject>();
    if (object == nullptr)
        return nullptr;
    // Only the current project's objects: a LOID of a user, a network entry
    // or another project's object is no object of this import.
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (current == nullptr)
        return nullptr;
    if (object == current)
        return object;
    return object->project() == current ? object : nullptr;
}

bool zel_CSVImport::splitHeader(const std::wstring& line, std::vector<std::wstring>& names,
                                std::vector<std::wstring>& cells)
{
    names.clear();
    cells = cm_TableText::splitLine(line);
    bool all = true;
    for (const std::wstring& cell : cells) {
        names.push_back(cm_TableText::headerName(cell));
        all = all && !names.back().empty();
    }
    return all;
}

void zel_CSVImport::resolveHeaderByLabels(const std::vector<std::wstring>& cells, std::vector<std::wstring>& names,
                                          zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    vc_Collection<zel_Property> properties;
    object->getProperties(properties, 255);
    std::vector<std::wstring> resolved;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i < names.size() && !names[i].empty()) {
            resolved.push_back(names[i]);
            continue;
        }
        if (cells[i] == L"Einheit" || cells[i] == L"Unit") {
            resolved.emplace_back(L"NAME_UNIT");
            continue;
        }
        std::wstring found;
        for (std::uint32_t p = 0; p < properties.count(); ++p) {
            zel_Property* property = properties.at(p);
            if (property != nullptr && std::wstring(property->label().asWChar()) == cells[i]) {
                found = vc_String(property->name().asChar()).wstr();
                break;
            }
        }
        resolved.push_back(found);
    }
    names = resolved;
    object->deletePropertyList(properties);
}

bool zel_CSVImport::readFile()
{
    std::vector<cm_TableText::Record> lines;
    std::size_t nulLine = 0;
    if (!readRecords(m_fileName, lines, nulLine)) {
        m_errorsFound = true;
        if (nulLine == 0) {
            errorBox(L"TITLE_ERROR_CSVNOOPENFILE", L"ERROR_CSVNOOPENFILE");
        } else if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
            view->errorBoxCaption(lang(L"TITLE_ERROR_CSVNOOPENFILE").c_str(), lang(L"ERROR_CSVNULINLINE").c_str(),
                                  static_cast<int>(nulLine));
        }
        return false;
    }
    m_lineCount = static_cast<int>(lines.size());
    if (m_lineCount < 2) {
        m_errorsFound = true;
        errorBox(L"TITLE_ERROR_CSVNOOPENFILE", L"ERROR_CSVNOLINES");
        return false;
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    std::wstring errors;
    int n = 0;
    bool header = true;
    {
        Progress progress;
        for (const auto& [line, index] : lines) {
            progress.step(n, m_lineCount, L"TEXT_ANALYSECSVFILE");
            // The message names the line of the file where the record begins.
            const std::size_t p = index + 1;
            if (line.empty())
                continue;
            if (header) {
                header = false;
                splitHeader(line, m_headerNames, m_headerCells);
                ++n;
                const std::wstring first = m_headerNames.empty() ? std::wstring() : m_headerNames.front();
                const std::wstring firstCell = m_headerCells.empty() ? std::wstring() : m_headerCells.front();
                if (first != L"P_loid" && lang(firstCell.c_str()) != lang(L"P_loid")) {
                    m_errorsFound = true;
                    const bool goOn = view != nullptr &&
                                      view->askYesNoDefaultNo(lang(L"TITLE_ERROR_CSVNOLOIDONFIRSTROW").c_str(),
                                                              std::wstring(lang(L"ERROR_CSVNOLOIDONFIRSTROW")).c_str(),
                                                              zel_MessageArgs());
                    if (!goOn)
                        return false;
                }
                continue;
            }
            ++n;
            try {
                if (findObject(cm_TableText::splitLine(line).front(), false) != nullptr) {
                    ++m_foundCount;
                } else {
                    m_errorsFound = true;
                    errors += lang(L"ERROR_CSVNOOBJECTINLINE") + std::to_wstring(p) + L"\n";
                }
            } catch (...) {
                // The line is passed over, neither counted nor reported.
            }
        }
        if (m_errorsFound) {
            const std::wstring text = lang(L"ERROR_CSVNOOBJECT") + L"\n\n" + errors;
            if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
                updates->flushPending();
            const bool goOn =
                view != nullptr && view->askYesNo(true, nullptr, std::wstring(text).c_str(), zel_MessageArgs());
            if (!goOn)
                return false;
        }
    }
    return true;
}

bool zel_CSVImport::applyFile()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    const std::wstring lineBreak = settings::ConvertNewlineOnImport.on() ? L"\n" : L"\r\n";
    if (m_errorsFound) {
        const bool goOn =
            view != nullptr && view->askYesNo(false, lang(L"TITLE_ASK_CSVCONTINUE").c_str(),
                                              std::wstring(lang(L"ASK_CSVCONTINUE")).c_str(), zel_MessageArgs());
        if (!goOn)
            return false;
    }
    std::vector<cm_TableText::Record> lines;
    std::size_t nulLine = 0;
    if (!readRecords(m_fileName, lines, nulLine))
        return false;
    if (m_applyMode) {
        m_writeFailures = 0;
        m_appliedObjects = 0;
    }
    {
        Progress progress;
        AvoidQueries avoid;
        std::vector<std::wstring> names;
        std::vector<std::wstring> headerCells;
        bool header = true;
        int n = 0;
        for (const auto& [line, index] : lines) {
            progress.step(n, m_lineCount, L"TEXT_IMPORTVCSFILE");
            if (line.empty())
                continue;
            if (header) {
                header = false;
                splitHeader(line, names, headerCells);
                ++n;
                continue;
            }
            ++n;
            const std::vector<std::wstring> cells = cm_TableText::splitLine(line);
            zel_PropertyObject* object = nullptr;
            try {
                object = findObject(cells.front(), !m_applyMode);
            } catch (...) {
                object = nullptr;
            }
            if (object == nullptr)
                continue;
            if (m_applyMode)
                ++m_appliedObjects;
            CsvImportRow row;
            const bool collect = !m_applyMode && !object->isDeleted();
            if (collect) {
                m_objects.push_back(object);
                m_loids.push_back(cells.front());
                row.values.push_back(cells.front());
                row.magnitude.push_back(false);
            }
            // A header cell without parentheses is read as a property's
            // label (or as "Unit"): resolved before the cells so that a unit
            // column is known as such when the magnitude before it is read.
            if (std::find(names.begin() + 1, names.end(), std::wstring()) != names.end())
                resolveHeaderByLabels(headerCells, names, object);
            const std::size_t cols = names.size();
            for (std::size_t j = 1; j < cols; ++j) {
                if (names[j].empty())
                    resolveHeaderByLabels(headerCells, names, object);
                const std::wstring name = j < names.size() ? names[j] : std::wstring();
                if (m_applyMode && name == L"NAME_UNIT")
                    continue;
                // A short line changes only the cells it has.
                if (j >= cells.size())
                    break;
                const bool unitFollows = j + 1 < cols && j + 1 < names.size() && names[j + 1] == L"NAME_UNIT";
                const zel_OwnedProperty property(
                    object, name.empty() ? nullptr : object->getProperty(zel_UcString(name.c_str())));
                std::wstring cell = cells[j];
                // A line break a quoted cell held is stored as the memos' "\n" is.
                if (lineBreak != L"\n")
                    for (std::size_t at = cell.find(L'\n'); at != std::wstring::npos; at = cell.find(L'\n', at + 2))
                        cell.replace(at, 1, lineBreak);
                if (property && property->dataType() == kMemo) {
                    for (std::size_t at = cell.find(L"\\n"); at != std::wstring::npos;
                         at = cell.find(L"\\n", at + lineBreak.size()))
                        cell.replace(at, 2, lineBreak);
                } else if (property && property->dataType() == kMagnitude) {
                    if (!cell.empty() && cell.front() == L'"')
                        cell.front() = L' ';
                    cell.erase(0, cell.find_first_not_of(L' ') == std::wstring::npos ? cell.size()
                                                                                     : cell.find_first_not_of(L' '));
                }
                if (m_applyMode && property) {
                    const std::wstring unit =
                        unitFollows && j + 1 < cells.size() ? withoutApostrophe(cells[j + 1]) : std::wstring();
                    writeCell(object, property.get(), cell, unitFollows ? &unit : nullptr, name);
                }
                if (collect) {
                    row.values.push_back(cell);
                    row.magnitude.push_back(property && property->dataType() == kMagnitude);
                }
            }
            if (collect)
                m_rows.emplace(cells.front(), std::move(row));
        }
    }
    if (m_applyMode && m_showLogMessage && view != nullptr) {
        view->infoBox(nullptr, lang(L"lt4010").c_str(), m_logFileName);
    } else if (m_applyMode && view != nullptr) {
        // Imported at once, without the review's log: the user is told what
        // the import did, as the review's closing box does.
        const std::wstring path = m_fileName.wstr();
        const std::size_t slash = path.find_last_of(L"\\/");
        std::wstring text = lang(L"INFO_CSVIMPORT_DONE");
        if (m_writeFailures > 0)
            text += L"\n" + lang(L"INFO_CSVIMPORT_NOTWRITTEN");
        view->infoBox(nullptr, text.c_str(), slash == std::wstring::npos ? path : path.substr(slash + 1),
                      m_appliedObjects, m_writeFailures);
    }
    return m_writeFailures == 0;
}

void zel_CSVImport::writeCell(zel_PropertyObject* object, zel_Property* property, const std::wstring& rawCell,
                              const std::wstring* unit, const std::wstring& name)
{
    if (writeValue(object, property, rawCell, unit, name) < 0)
        ++m_writeFailures;
}

int zel_CSVImport::writeValue(zel_PropertyObject* object, zel_Property* property, const std::wstring& rawCell,
                              const std::wstring* unit, const std::wstring& name)
{
    if (property->isReadOnly())
        return 0;
    // The cell as split: the export's "'text" and a spreadsheet's quoted
    // cell have lost their quotes there.
    const std::wstring& cell = rawCell;
    const bool apostrophe = !cell.empty() && cell.front() == L'\'';
    const std::wstring plain = apostrophe ? cell.substr(1) : cell;
    bool differs = false;
    if (unit == nullptr) {
        differs =
            std::wstring(property->value().asWChar()) != cell && std::wstring(property->value().asWChar()) != plain;
    } else {
        differs = property->magnitude() != zel_Magnitude(zel_UcString(plain.c_str()), zel_UcString(unit->c_str()));
    }
    if (!differs)
        return 0;
    zel_Property copy(*property);
    if (unit != nullptr)
        copy.setMagnitudeValue(zel_Magnitude(zel_UcString(plain.c_str()), zel_UcString(unit->c_str())));
    else if (property->dataType() == kMagnitude)
        copy.setMagnitudeValue(zel_Magnitude(zel_UcString(plain.c_str())));
    else
        copy.setValue(plain.c_str());
    if (copy.storedUcValue() == property->storedUcValue())
        return 0;
    // The change is announced first, as the object dialog and the edit line
    // over a cell do: a plant object stores a value as its own internal
    // write, which leaves the stamps of its last change to the announcement.
    // The object may still refuse the value (rights, locks, a formula): the
    // user hears of it instead of a silent loss.
    if (!object->prepareChange() || object->setProperty(&copy, true) != zel_PropertyObject::SET_STORED) {
        reportFailure(__LINE__, L"ERROR_CSVVALUENOTSTORED", name + L" = " + plain);
        return -1;
    }
    const int access = property->accessType();
    if (access == kQuickLink || access == kQuickCompLink || access == kMajorQuickLink)
        quickLink(object, copy);
    return 1;
}

void zel_CSVImport::quickLink(zel_PropertyObject* object, zel_Property& written)
{
    const int access = written.accessType();
    std::vector<std::wstring> parts = vc_split(written.resolvedFormula().asWChar(), L'.');
    zel_PropertyObject* anchor = nullptr;
    if (access == kMajorQuickLink) {
        const std::wstring codes = parts.front();
        vc_Collection<zel_PropertyObject> majors;
        const zel_TokenString list(vc_String(codes.c_str()).asChar(), ",");
        object->collectMajorObjectsBySpec(majors, kStructure, list, list);
        anchor = majors.count() > 0 ? majors.at(0) : nullptr;
        parts.erase(parts.begin());
    } else {
        anchor = object->project();
    }
    if (anchor == nullptr || parts.size() < 2)
        return;
    std::wstring types;
    for (const std::wstring& word : vc_split(parts[0], L':', vc_Pieces::nonEmpty))
        types += (types.empty() ? L"" : L",") + word;
    const std::wstring key = parts[1].substr(0, parts[1].find(L','));
    vc_Collection<zel_PropertyObject> candidates;
    for (const wchar_t* walk : {L"name;SUB;STRUCTURE;;", L"name;SUB;COMPOSITE;;"}) {
        const std::wstring spec = std::wstring(walk) + types + L";" + types + L";;";
        anchor->collectObjectsBySpec(candidates, zel_TokenString(vc_String(spec.c_str()).asChar(), ";"), 0);
    }
    const std::wstring wanted = written.value().asWChar();
    zel_PropertyObject* match = nullptr;
    int matches = 0;
    for (std::uint32_t i = 0; i < candidates.count() && matches < 2; ++i) {
        zel_PropertyObject* candidate = candidates.at(i);
        if (candidate == nullptr)
            continue;
        zel_OwnedProperty property(candidate, zel_UcString(key.c_str()));
        if (property.get() != nullptr && std::wstring(property->value().asWChar()) == wanted) {
            match = candidate;
            ++matches;
        }
    }
    if (matches == 1)
        match->addSubObject(object, access == kQuickCompLink ? kComposite : kStructure);
}
