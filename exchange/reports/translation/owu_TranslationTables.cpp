// The "New_Words" and "Missing_Translations" tables of the project's
// "_Translations" folder: SpreadsheetML workbooks (the XML format of Excel
// 2003) that grow from run to run. Rows already in a file stay, with the
// translations users typed into them; new texts are added in sorted order.

#include "owu_ObjectTranslator.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_XmlParser.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"

#include <libxml/tree.h>

#include <cstdlib>
#include <string>

namespace owu_TranslationTables_cpp {

const char* const kSpreadsheetNs = "urn:schemas-microsoft-com:office:spreadsheet";
// Cells of every row: text, translation, two comments, user, database.
const std::size_t kTableColumns = 6;
// A table file larger than this is not one the translator wrote or a user
// extended by hand; it is taken as foreign.
const uint64_t kMaxTableBytes = 256u * 1024u * 1024u;

// --- writing ---------------------------------------------------------------------------------------

// Text as XML character data: the markup characters as references, line
// ends and tabs as character references (so that they survive reading
// back), and the control characters XML 1.0 cannot hold at all left out.
std::string escaped(const std::wstring& text, bool attribute)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += attribute ? L"&quot;" : L"\"";
            break;
        case L'\n':
            out += L"&#10;";
            break;
        case L'\r':
            out += L"&#13;";
            break;
        case L'\t':
            out += L"&#9;";
            break;
        default:
            if ((c >= 0 && c < 0x20) || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
                break;
            out += c;
        }
    }
    return win::wideToUtf8(out);
}

// A small writer of indented XML: an element started on a new line is
// indented by one blank per level; one started inline (the cells of a row)
// follows its parent's text on the same line.
class XmlWriter {
public:
    void header(const char* text) { m_out += std::string("<") + text + ">\r\n"; }
    void start(const char* name, bool newLine)
    {
        closeStartTag();
        if (newLine) {
            if (!m_out.empty() && m_out.back() != '\n')
                m_out += "\r\n";
            m_out.append(m_open.size(), ' ');
        }
        m_out += std::string("<") + name;
        m_open.push_back({name, newLine, false});
        m_tagOpen = true;
    }
    void attribute(const char* name, const std::wstring& value)
    {
        m_out += std::string(" ") + name + "=\"" + escaped(value, true) + "\"";
    }
    void text(const std::wstring& value)
    {
        closeStartTag();
        m_out += escaped(value, false);
    }
    void element(const char* name, const std::wstring& value)
    {
        start(name, true);
        text(value);
        end();
    }
    void end()
    {
        const Open open = m_open.back();
        m_open.pop_back();
        if (m_tagOpen) {
            m_out += "/>";
            m_tagOpen = false;
        } else {
            if (open.childOnNewLine) {
                m_out += "\r\n";
                m_out.append(m_open.size(), ' ');
            }
            m_out += "</" + open.name + ">";
        }
        if (!m_open.empty() && open.newLine)
            m_open.back().childOnNewLine = true;
        if (m_open.empty())
            m_out += "\r\n";
    }
    const std::string& bytes() const { return m_out; }

private:
    struct Open {
        std::string name;
        bool newLine;
        bool childOnNewLine;
    };
    void closeStartTag()
    {
        if (m_tagOpen) {
            m_out += ">";
            m_tagOpen = false;
        }
    }

    std::string m_out;
    std::vector<Open> m_open;
    bool m_tagOpen = false;
};

std::wstring number(std::size_t n)
{
    return std::to_wstring(n);
}

std::string workbook(const owu_ObjectTranslator::TableRows& rows)
{
    XmlWriter xml;
    xml.header("?xml version=\"1.0\"?");
    xml.header("?mso-application progid=\"Excel.Sheet\"?");
    xml.start("Workbook", true);
    xml.attribute("xmlns", L"urn:schemas-microsoft-com:office:spreadsheet");
    xml.attribute("xmlns:o", L"urn:schemas-microsoft-com:office:office");
    xml.attribute("xmlns:x", L"urn:schemas-microsoft-com:office:excel");
    xml.attribute("xmlns:ss", L"urn:schemas-microsoft-com:office:spreadsheet");
    xml.attribute("xmlns:html", L"http://www.w3.org/TR/REC-html40");

    xml.start("DocumentProperties", true);
    xml.attribute("xmlns", L"urn:schemas-microsoft-com:office:office");
    xml.element("Version", L"11.8122");
    xml.end();

    xml.start("Styles", true);
    xml.start("Style", true);
    xml.attribute("ss:ID", L"Default");
    xml.attribute("ss:Name", L"Normal");
    xml.start("Alignment", true);
    xml.attribute("ss:Vertical", L"Bottom");
    xml.end();
    for (const char* empty : {"Borders", "Font", "Interior", "NumberFormat", "Protection"}) {
        xml.start(empty, true);
        xml.end();
    }
    xml.end();
    xml.start("Style", true);
    xml.attribute("ss:ID", L"s21");
    xml.start("NumberFormat", true);
    xml.end();
    xml.end();
    xml.start("Style", true);
    xml.attribute("ss:ID", L"s22");
    xml.start("NumberFormat", true);
    xml.attribute("ss:Format", L"Short Date");
    xml.end();
    xml.end();
    xml.end();

    const std::size_t columns = rows.front().size();
    xml.start("Worksheet", true);
    xml.attribute("ss:Name", L"VOSKARE");
    xml.start("Table", true);
    xml.attribute("ss:ExpandedColumnCount", number(columns));
    // The rows written, the header row among them: what Excel counts.
    xml.attribute("ss:ExpandedRowCount", number(rows.size()));
    xml.attribute("x:FullColumns", L"1");
    xml.attribute("x:FullRows", L"1");
    xml.attribute("ss:DefaultColumnWidth", L"120");
    xml.start("Column", true);
    xml.attribute("ss:AutoFitWidth", L"0");
    xml.attribute("ss:Width", L"120");
    xml.end();
    for (const owu_ObjectTranslator::TableRow& row : rows) {
        xml.start("Row", true);
        for (std::size_t c = 0; c < columns; ++c) {
            xml.start("Cell", false);
            xml.start("Data", false);
            xml.attribute("ss:Type", L"String");
            xml.text(c < row.size() ? row[c].wstr() : std::wstring());
            xml.end();
            xml.end();
        }
        xml.end();
    }
    xml.end();
    xml.end();
    xml.end();
    return xml.bytes();
}

// --- reading ---------------------------------------------------------------------------------------

bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

const xmlNode* firstChild(const xmlNode* parent, const char* name)
{
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (named(child, name))
            return child;
    return nullptr;
}

// A spreadsheet attribute ("ss:Index" and the like): in the spreadsheet
// namespace, or without one; empty when the element lacks it.
std::wstring attributeOf(const xmlNode* node, const char* name)
{
    const xmlAttr* attribute = vc_XmlParser::findAttributeNs(node, name, kSpreadsheetNs);
    if (!attribute)
        attribute = vc_XmlParser::findAttributeNs(node, name, nullptr);
    return attribute ? win::utf8ToWide(vc_XmlParser::attributeText(attribute)) : std::wstring();
}

long integerOf(const std::wstring& text)
{
    return text.empty() ? 0 : std::wcstol(text.c_str(), nullptr, 10);
}

std::wstring contentOf(const xmlNode* node)
{
    return win::utf8ToWide(vc_XmlParser::text(node));
}

// Whether the document is a spreadsheet: its processing instruction
// "mso-application" names the program "Excel.Sheet".
bool isSpreadsheet(const xmlDoc* document)
{
    for (const xmlNode* node = document->children; node; node = node->next) {
        if (node->type != XML_PI_NODE || xmlStrcmp(node->name, BAD_CAST "mso-application") != 0)
            continue;
        const std::string content = node->content ? reinterpret_cast<const char*>(node->content) : "";
        for (const char quote : {'"', '\''}) {
            const std::string wanted = std::string("progid=") + quote + "Excel.Sheet" + quote;
            if (content.find(wanted) != std::string::npos)
                return true;
        }
        return false;
    }
    return false;
}

void readSpreadsheetRow(const xmlNode* row, owu_ObjectTranslator::TableRows& rows)
{
    owu_ObjectTranslator::TableRow cells;
    long column = 1;
    for (const xmlNode* cell = row->children; cell; cell = cell->next) {
        if (!named(cell, "Cell"))
            continue;
        const long index = integerOf(attributeOf(cell, "Index"));
        // A cell index far beyond the six columns is no translation table's.
        while (column < index && column <= static_cast<long>(kTableColumns) * 16) {
            cells.emplace_back();
            ++column;
        }
        ++column;
        const xmlNode* data = firstChild(cell, "Data");
        if (!data) {
            cells.emplace_back();
            continue;
        }
        std::wstring text = contentOf(data);
        if (attributeOf(data, "Type") == L"DateTime")
            text = text.substr(0, text.find(L'T'));
        cells.emplace_back(text);
    }
    while (cells.size() < kTableColumns)
        cells.emplace_back();
    rows.push_back(std::move(cells));
}

}  // namespace owu_TranslationTables_cpp

namespace tables_cpp = owu_TranslationTables_cpp;

vc_String owu_ObjectTranslator::translationTableFile(const vc_String& name) const
{
    vc_String source;
    vc_String target;
    fileLanguages(source, target);
    const std::wstring project = win::ToNativePath(vc_Environment::prjPath().wstr());
    if (project.empty())
        return vc_String();
    const std::wstring fileName = name.wstr() + L"_" + source.wstr() + L"_" + target.wstr() + L".xml";
    for (wchar_t c : fileName)
        if (win::IsPathSeparator(c) || c == L':' || c == 0)
            return vc_String();
    // The folder may not lead out of the project folder through a link.
    const std::wstring folder = win::ConfinePath(project, L"_Translations");
    if (folder.empty())
        return vc_String();
    const std::wstring path = win::ConfinePath(folder, fileName);
    return vc_String(path);
}

bool owu_ObjectTranslator::writeSpreadsheet(const vc_String& path, const TableRows& rows)
{
    const std::wstring file = win::ToNativePath(path.wstr());
    const std::size_t slash = file.find_last_of(L'/');
    if (slash != std::wstring::npos && slash != 0 && !win::CreateDirectories(file.substr(0, slash)))
        return false;
    // Never written through a link, whatever it leads to.
    if (ow_FileUtil::isSymbolicLink(vc_String(file)))
        return false;
    const std::string bytes = rows.empty() ? std::string() : tables_cpp::workbook(rows);
    return win::WriteFileAtomically(file, bytes);
}

void owu_ObjectTranslator::readSpreadsheet(const vc_String& path, TableRows& rows)
{
    clearRows(rows);
    const std::wstring file = win::ToNativePath(path.wstr());
    std::string bytes;
    if (ow_FileUtil::isSymbolicLink(vc_String(file)) || !win::ReadFileBytes(file, bytes, tables_cpp::kMaxTableBytes) ||
        bytes.empty())
        return;
    // Nothing outside the file is fetched, and a file with entities of its
    // own is not read (vc_XmlParser): it holds no table.
    std::wstring why;
    const vc_XmlDocument parsed = vc_XmlParser::parse(bytes, file, why);
    if (!parsed)
        return;
    const xmlDoc* document = parsed.get();
    const xmlNode* root = xmlDocGetRootElement(document);
    if (tables_cpp::isSpreadsheet(document) && root && tables_cpp::named(root, "Workbook")) {
        const xmlNode* table = tables_cpp::firstChild(tables_cpp::firstChild(root, "Worksheet"), "Table");
        if (table) {
            const long columns = tables_cpp::integerOf(tables_cpp::attributeOf(table, "ExpandedColumnCount"));
            const long rowCount = tables_cpp::integerOf(tables_cpp::attributeOf(table, "ExpandedRowCount"));
            if (columns >= 2 && rowCount >= 2)
                for (const xmlNode* row = table->children; row; row = row->next)
                    if (tables_cpp::named(row, "Row"))
                        tables_cpp::readSpreadsheetRow(row, rows);
        }
    }
}

int owu_ObjectTranslator::insertRowSorted(const TableRow& row, TableRows& rows, int first, int end)
{
    if (end == 0) {
        rows.push_back(row);
        return 1;
    }
    const vc_String key = row.empty() ? vc_String() : row.front();
    auto firstCell = [&rows](int position) { return rows[position].empty() ? vc_String() : rows[position].front(); };
    while (true) {
        if (first == end) {
            rows.insert(rows.begin() + first, row);
            return first;
        }
        if (end - first == 1) {
            const int order = firstCell(first).compare(key, 1);
            if (order == 0)
                return -first;
            const int at = order < 0 ? end : first;
            rows.insert(rows.begin() + at, row);
            return at;
        }
        const int middle = first + (end - first) / 2;
        const int order = firstCell(middle).compare(key, 1);
        if (order == 0)
            return -middle;
        if (order < 0)
            first = middle;
        else
            end = middle;
    }
}

void owu_ObjectTranslator::writeTranslationTable(const vc_String& name, const vc_Collection<vc_String>& texts,
                                                 const std::map<int, std::pair<vc_String, vc_String>>* infoTexts)
{
    const vc_String user = vc_Environment::userName();
    vc_String database;
    if (ow_GlobalContext::instance().currentProject())
        if (ow_Database* db = getDatabaseMgr()->getDatabase())
            database = db->projectDbName();
    if (infoTexts && infoTexts->size() != texts.count())
        infoTexts = nullptr;

    const vc_String path = translationTableFile(name);
    if (path.isEmpty())
        return;
    TableRows rows;
    readSpreadsheet(path, rows);
    if (!rows.empty())
        rows.erase(rows.begin());
    vc_String source;
    vc_String target;
    fileLanguages(source, target);
    rows.insert(rows.begin(), TableRow{source, target, vc_String(L"INFO_") + source, vc_String(L"INFO_ENGLISH"),
                                       vc_String(L"Name"), vc_String(L"Database")});
    const std::size_t before = rows.size();
    for (uint32_t i = 0; i < texts.count(); ++i) {
        TableRow row{*texts.at(i), vc_String(), vc_String(), vc_String(), user, database};
        if (infoTexts) {
            const auto found = infoTexts->find(static_cast<int>(i));
            if (found != infoTexts->end()) {
                row[2] = found->second.first;
                row[3] = found->second.second;
            }
        }
        insertRowSorted(row, rows, 1, static_cast<int>(rows.size()));
    }
    if (rows.size() != before)
        writeSpreadsheet(path, rows);
    clearRows(rows);
}
