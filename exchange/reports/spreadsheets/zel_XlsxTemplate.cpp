#include "zel_XlsxTemplate.h"

#include "vc_Settings.h"
#include "vc_XmlParser.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"

#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace zel_XlsxTemplate_cpp {

namespace fs = std::filesystem;
using Cell = zel_JetInterface::Cell;
using Sheet = zel_JetInterface::Sheet;

const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const char* const kDrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const kSheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* const kDrawingType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
const char* const kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char* const kCalcChainType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
const char* const kSheetContent = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* const kDrawingContent = "application/vnd.openxmlformats-officedocument.drawing+xml";

constexpr uint64_t kMegabyte = 1024 * 1024;
// The picture of an exchange image is read up to this size.
constexpr uint64_t kImageLimit = 64 * kMegabyte;

// The most one part of the template may inflate to (XLSX_MAX_ENTRY_MB, as
// the reader of workbooks takes it).
uint64_t partLimit()
{
    return static_cast<uint64_t>(settings::XlsxMaxEntryMb.read()) * kMegabyte;
}

bool named(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

xmlNodePtr child(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (named(c, name))
            return c;
    return nullptr;
}

// The first element of that local name below the node, at any depth.
xmlNodePtr descendant(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next) {
        if (named(c, name))
            return c;
        if (xmlNodePtr found = descendant(c, name))
            return found;
    }
    return nullptr;
}

std::string attribute(xmlNodePtr node, const char* name) { return vc_XmlParser::attribute(node, name); }

// The attribute of that local name in the relationships namespace ("r:id").
std::string relationAttribute(xmlNodePtr node, const char* name)
{
    const xmlAttr* a = vc_XmlParser::findAttributeNs(node, name, kRelNs);
    return a ? vc_XmlParser::attributeText(a) : std::string();
}

xmlNsPtr relationNs(xmlDocPtr doc, xmlNodePtr root)
{
    xmlNsPtr ns = xmlSearchNsByHref(doc, root, BAD_CAST kRelNs);
    return ns ? ns : xmlNewNs(root, BAD_CAST kRelNs, BAD_CAST "r");
}

std::string serialized(xmlDocPtr doc)
{
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &memory, &size, "UTF-8");
    std::string bytes(reinterpret_cast<const char*>(memory), static_cast<std::size_t>(std::max(size, 0)));
    xmlFree(memory);
    return bytes;
}

std::string columnName(int column)
{
    std::string name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

std::string cellName(int row, int column) { return columnName(column) + std::to_string(row + 1); }

// The folder part of a part name ("xl/worksheets/sheet1.xml" -> "xl/worksheets/").
std::string folderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The relationships part of a part.
std::string relsOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folderOf(part) + "_rels/" + file + ".rels";
}

// A relationship's target as a part name: absolute ("/xl/...") or relative
// to the folder of its source part, ".." taken back.
std::string resolved(const std::string& source, const std::string& target)
{
    std::string path = target.rfind('/', 0) == 0 ? target.substr(1) : folderOf(source) + target;
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string piece = path.substr(from, slash - from);
        if (piece == "..") {
            if (!pieces.empty())
                pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        from = slash + 1;
    }
    std::string out;
    for (const std::string& piece : pieces)
        out += (out.empty() ? "" : "/") + piece;
    return out;
}

// A target for a relationship from the source part to the part.
std::string relativeTarget(const std::string& source, const std::string& part)
{
    std::string from = folderOf(source);
    std::string prefix;
    while (!from.empty() && part.rfind(from, 0) != 0) {
        from.pop_back();
        const std::size_t slash = from.rfind('/');
        from = slash == std::string::npos ? std::string() : from.substr(0, slash + 1);
        prefix += "../";
    }
    return prefix + part.substr(from.size());
}

// --- the archive --------------------------------------------------------------------------------

class Package {
public:
    ~Package()
    {
        if (m_zip)
            zip_discard(m_zip);
    }

    // Opens the copy for editing; the template it was copied from names it in errors.
    bool open(const std::string& copy, const std::wstring& what, std::wstring& error)
    {
        m_what = what;
        int code = 0;
        m_zip = zip_open(copy.c_str(), ZIP_CHECKCONS, &code);
        if (!m_zip) {
            zip_error_t why;
            zip_error_init_with_code(&why, code);
            error = L"The template is no workbook: " + what + L" is no ZIP archive ("
                    + win::utf8ToWide(zip_error_strerror(&why)) + L").";
            zip_error_fini(&why);
            return false;
        }
        return true;
    }

    bool has(const std::string& name) const
    {
        return m_added.count(name) || (!m_deleted.count(name) && zip_name_locate(m_zip, name.c_str(), 0) >= 0);
    }

    // The part's bytes; false when it is missing (error empty) or cannot be
    // read whole (error set).
    bool read(const std::string& name, std::string& bytes, std::wstring& error)
    {
        bytes.clear();
        if (auto it = m_added.find(name); it != m_added.end()) {
            bytes = it->second;
            return true;
        }
        const zip_int64_t index = m_deleted.count(name) ? -1 : zip_name_locate(m_zip, name.c_str(), 0);
        if (index < 0)
            return false;
        zip_stat_t st;
        zip_stat_init(&st);
        const uint64_t most = partLimit();
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0
            || ((st.valid & ZIP_STAT_SIZE) && st.size > most)) {
            error = what(name) + L" cannot be read or is larger than XLSX_MAX_ENTRY_MB allows.";
            return false;
        }
        zip_file_t* entry = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
        if (!entry) {
            error = what(name) + L" cannot be read: " + win::utf8ToWide(zip_strerror(m_zip));
            return false;
        }
        std::string piece(64 * 1024, '\0');
        for (;;) {
            const zip_int64_t got = zip_fread(entry, piece.data(), piece.size());
            if (got < 0 || bytes.size() + static_cast<uint64_t>(std::max<zip_int64_t>(got, 0)) > most) {
                error = what(name) + L" is damaged or larger than XLSX_MAX_ENTRY_MB allows.";
                zip_fclose(entry);
                bytes.clear();
                return false;
            }
            if (got == 0)
                break;
            bytes.append(piece.data(), static_cast<std::size_t>(got));
        }
        if (zip_fclose(entry) != 0 || ((st.valid & ZIP_STAT_SIZE) && bytes.size() != st.size)) {
            error = what(name) + L" is damaged.";
            bytes.clear();
            return false;
        }
        return true;
    }

    // The part parsed; null when missing (error empty) or damaged (error set).
    vc_XmlDocument document(const std::string& name, std::wstring& error)
    {
        std::string bytes;
        if (!read(name, bytes, error))
            return {};
        return vc_XmlParser::parse(bytes, what(name), error, false);
    }

    void put(const std::string& name, std::string bytes)
    {
        m_deleted.erase(name);
        m_added[name] = std::move(bytes);
    }
    void remove(const std::string& name)
    {
        m_added.erase(name);
        m_deleted.insert(name);
    }

    // A part name not in use: prefix N suffix, N from 1.
    std::string unusedName(const std::string& prefix, const std::string& suffix) const
    {
        for (int n = 1;; ++n) {
            const std::string name = prefix + std::to_string(n) + suffix;
            if (!has(name) && !m_reserved.count(name))
                return name;
        }
    }
    void reserve(const std::string& name) { m_reserved.insert(name); }

    // Puts the changes into the archive and writes it.
    bool commit(std::wstring& error)
    {
        for (const std::string& name : m_deleted) {
            const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
            if (index >= 0)
                zip_delete(m_zip, static_cast<zip_uint64_t>(index));
        }
        for (const auto& [name, bytes] : m_added) {
            void* copy = std::malloc(std::max<std::size_t>(bytes.size(), 1));
            if (!copy) {
                error = L"Not enough memory to write the workbook.";
                return false;
            }
            std::memcpy(copy, bytes.data(), bytes.size());
            zip_source_t* source = zip_source_buffer(m_zip, copy, bytes.size(), 1);
            if (!source) {
                std::free(copy);
                error = L"The workbook cannot be written: " + win::utf8ToWide(zip_strerror(m_zip));
                return false;
            }
            if (zip_file_add(m_zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(source);
                error = L"The workbook cannot be written: " + win::utf8ToWide(zip_strerror(m_zip));
                return false;
            }
        }
        if (zip_close(m_zip) != 0) {
            error = L"The workbook cannot be written: " + win::utf8ToWide(zip_strerror(m_zip));
            return false;
        }
        m_zip = nullptr;
        return true;
    }

    std::wstring what(const std::string& name) const { return m_what + L": " + win::utf8ToWide(name); }

private:
    zip_t* m_zip = nullptr;
    std::wstring m_what;
    std::map<std::string, std::string> m_added;
    std::set<std::string> m_deleted;
    std::set<std::string> m_reserved;
};

// --- relationships and content types ------------------------------------------------------------

class Relations {
public:
    // The relationships of the part (none yet when it has no such part).
    bool load(Package& package, const std::string& source, std::wstring& error)
    {
        m_source = source;
        m_part = relsOf(source);
        error.clear();
        m_doc = package.document(m_part, error);
        if (!m_doc) {
            if (!error.empty())
                return false;
            m_doc.reset(xmlNewDoc(BAD_CAST "1.0"));
            xmlNodePtr root = xmlNewDocNode(m_doc.get(), nullptr, BAD_CAST "Relationships", nullptr);
            xmlNewNs(root, BAD_CAST kPackageRelNs, nullptr);
            xmlSetNs(root, root->nsDef);
            xmlDocSetRootElement(m_doc.get(), root);
            m_doc->standalone = 1;
        }
        return true;
    }

    // The part the relationship names; empty when there is none.
    std::string target(const std::string& id) const
    {
        for (xmlNodePtr r = root()->children; r; r = r->next)
            if (named(r, "Relationship") && attribute(r, "Id") == id && attribute(r, "TargetMode") != "External")
                return resolved(m_source, attribute(r, "Target"));
        return {};
    }

    // The id of a new relationship to the part.
    std::string add(const char* type, const std::string& part)
    {
        std::set<std::string> used;
        for (xmlNodePtr r = root()->children; r; r = r->next)
            if (named(r, "Relationship"))
                used.insert(attribute(r, "Id"));
        std::string id;
        for (int n = 1; id.empty() || used.count(id); ++n)
            id = "rId" + std::to_string(n);
        xmlNodePtr r = xmlNewChild(root(), root()->ns, BAD_CAST "Relationship", nullptr);
        xmlNewProp(r, BAD_CAST "Id", BAD_CAST id.c_str());
        xmlNewProp(r, BAD_CAST "Type", BAD_CAST type);
        xmlNewProp(r, BAD_CAST "Target", BAD_CAST relativeTarget(m_source, part).c_str());
        m_changed = true;
        return id;
    }

    // Removes the relationships to the part, or of the type when part is empty.
    void drop(const std::string& part, const char* type = nullptr)
    {
        for (xmlNodePtr r = root()->children; r;) {
            xmlNodePtr next = r->next;
            if (named(r, "Relationship")
                && ((type && attribute(r, "Type") == type)
                    || (!part.empty() && resolved(m_source, attribute(r, "Target")) == part))) {
                xmlUnlinkNode(r);
                xmlFreeNode(r);
                m_changed = true;
            }
            r = next;
        }
    }

    void store(Package& package) const
    {
        if (m_changed)
            package.put(m_part, serialized(m_doc.get()));
    }

private:
    xmlNodePtr root() const { return xmlDocGetRootElement(m_doc.get()); }

    std::string m_source;
    std::string m_part;
    vc_XmlDocument m_doc;
    bool m_changed = false;
};

class ContentTypes {
public:
    bool load(Package& package, std::wstring& error)
    {
        error.clear();
        m_doc = package.document("[Content_Types].xml", error);
        if (!m_doc) {
            if (error.empty())
                error = package.what("[Content_Types].xml") + L" is missing.";
            error = L"The template is no workbook: " + error;
            return false;
        }
        return true;
    }

    void override(const std::string& part, const char* type)
    {
        xmlNodePtr root = xmlDocGetRootElement(m_doc.get());
        xmlNodePtr o = xmlNewChild(root, root->ns, BAD_CAST "Override", nullptr);
        xmlNewProp(o, BAD_CAST "PartName", BAD_CAST("/" + part).c_str());
        xmlNewProp(o, BAD_CAST "ContentType", BAD_CAST type);
        m_changed = true;
    }

    void extension(const std::string& ext, const std::string& type)
    {
        xmlNodePtr root = xmlDocGetRootElement(m_doc.get());
        for (xmlNodePtr d = root->children; d; d = d->next)
            if (named(d, "Default") && win::UpperCase(win::utf8ToWide(attribute(d, "Extension")))
                                           == win::UpperCase(win::utf8ToWide(ext)))
                return;
        xmlNodePtr d = xmlNewDocNode(m_doc.get(), root->ns, BAD_CAST "Default", nullptr);
        xmlNewProp(d, BAD_CAST "Extension", BAD_CAST ext.c_str());
        xmlNewProp(d, BAD_CAST "ContentType", BAD_CAST type.c_str());
        // Defaults come before the overrides.
        if (root->children)
            xmlAddPrevSibling(root->children, d);
        else
            xmlAddChild(root, d);
        m_changed = true;
    }

    void drop(const std::string& part)
    {
        xmlNodePtr root = xmlDocGetRootElement(m_doc.get());
        for (xmlNodePtr o = root->children; o;) {
            xmlNodePtr next = o->next;
            if (named(o, "Override") && attribute(o, "PartName") == "/" + part) {
                xmlUnlinkNode(o);
                xmlFreeNode(o);
                m_changed = true;
            }
            o = next;
        }
    }

    void store(Package& package) const
    {
        if (m_changed)
            package.put("[Content_Types].xml", serialized(m_doc.get()));
    }

private:
    vc_XmlDocument m_doc;
    bool m_changed = false;
};

// --- the cells of a sheet -----------------------------------------------------------------------

// Text as XML 1.0 takes it: control characters other than tab and line
// ends have no place in it.
std::string xmlText(const std::wstring& text)
{
    std::wstring clean;
    clean.reserve(text.size());
    for (wchar_t c : text)
        if (c >= 0x20 || c == L'\t' || c == L'\n' || c == L'\r')
            clean += c;
    return win::wideToUtf8(clean);
}

bool sameValue(const Cell& a, const Cell& b)
{
    if (a.isNumber != b.isNumber)
        return false;
    return a.isNumber ? a.number == b.number : a.text == b.text;
}

bool hasValue(const Cell& cell) { return cell.isNumber || !cell.text.empty(); }

class SheetCells {
public:
    SheetCells(xmlDocPtr doc, xmlNodePtr sheetData) : m_doc(doc), m_data(sheetData)
    {
        int last = -1;
        for (xmlNodePtr row = m_data->children; row; row = row->next) {
            if (!named(row, "row"))
                continue;
            const std::string r = attribute(row, "r");
            int number = r.empty() ? last + 1 : std::atoi(r.c_str()) - 1;
            if (number < 0)
                number = last + 1;
            if (r.empty())
                xmlSetProp(row, BAD_CAST "r", BAD_CAST std::to_string(number + 1).c_str());
            m_rows[number] = row;
            last = number;
        }
    }

    // Sets the cell's value (none: the value goes, the cell and its style stay).
    void set(int row, int column, const Cell* value)
    {
        xmlNodePtr c = cell(row, column, value != nullptr);
        if (!c)
            return;
        for (xmlNodePtr v = c->children; v;) {
            xmlNodePtr next = v->next;
            if (named(v, "v") || named(v, "is") || named(v, "f")) {
                if (named(v, "f"))
                    formulaRemoved = true;
                xmlUnlinkNode(v);
                xmlFreeNode(v);
            }
            v = next;
        }
        xmlUnsetProp(c, BAD_CAST "t");
        if (!value)
            return;
        xmlNodePtr extension = child(c, "extLst");
        xmlNodePtr added = nullptr;
        if (value->isNumber) {
            char number[40];
            std::snprintf(number, sizeof number, "%.17g", value->number);
            added = xmlNewDocNode(m_doc, c->ns, BAD_CAST "v", nullptr);
            xmlNodeAddContent(added, BAD_CAST number);
        } else {
            xmlSetProp(c, BAD_CAST "t", BAD_CAST "inlineStr");
            added = xmlNewDocNode(m_doc, c->ns, BAD_CAST "is", nullptr);
            const std::string text = xmlText(value->text);
            xmlNodePtr t = xmlNewChild(added, c->ns, BAD_CAST "t", nullptr);
            xmlNodeAddContent(t, BAD_CAST text.c_str());
            if (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.find('\n') != std::string::npos))
                xmlNodeSetSpacePreserve(t, 1);
        }
        if (extension)
            xmlAddPrevSibling(extension, added);
        else
            xmlAddChild(c, added);
    }

    // The range the sheet's cells cover ("A1" when none).
    std::string dimension()
    {
        int top = -1, bottom = -1, left = -1, right = -1;
        for (auto& [number, row] : m_rows)
            for (auto& [column, c] : cellsOf(number, row)) {
                (void)c;
                top = top < 0 ? number : std::min(top, number);
                bottom = std::max(bottom, number);
                left = left < 0 ? column : std::min(left, column);
                right = std::max(right, column);
            }
        if (top < 0)
            return "A1";
        const std::string from = cellName(top, left);
        const std::string to = cellName(bottom, right);
        return from == to ? from : from + ":" + to;
    }

    bool formulaRemoved = false;

private:
    std::map<int, xmlNodePtr>& cellsOf(int number, xmlNodePtr row)
    {
        auto found = m_cells.find(number);
        if (found != m_cells.end())
            return found->second;
        std::map<int, xmlNodePtr>& cells = m_cells[number];
        int last = -1;
        for (xmlNodePtr c = row->children; c; c = c->next) {
            if (!named(c, "c"))
                continue;
            int r = 0, column = last + 1;
            if (!zel_JetInterface::cellPosition(win::utf8ToWide(attribute(c, "r")), r, column) || r != number)
                column = last + 1;
            xmlSetProp(c, BAD_CAST "r", BAD_CAST cellName(number, column).c_str());
            cells[column] = c;
            last = column;
        }
        return cells;
    }

    xmlNodePtr cell(int number, int column, bool make)
    {
        auto rowAt = m_rows.find(number);
        if (rowAt == m_rows.end()) {
            if (!make)
                return nullptr;
            xmlNodePtr row = xmlNewDocNode(m_doc, m_data->ns, BAD_CAST "row", nullptr);
            xmlNewProp(row, BAD_CAST "r", BAD_CAST std::to_string(number + 1).c_str());
            auto after = m_rows.upper_bound(number);
            if (after != m_rows.end())
                xmlAddPrevSibling(after->second, row);
            else
                xmlAddChild(m_data, row);
            rowAt = m_rows.emplace(number, row).first;
        }
        std::map<int, xmlNodePtr>& cells = cellsOf(number, rowAt->second);
        auto found = cells.find(column);
        if (found != cells.end())
            return found->second;
        if (!make)
            return nullptr;
        // The row's "spans" only hints at its cells; one that no longer
        // holds them would mislead a reader.
        xmlUnsetProp(rowAt->second, BAD_CAST "spans");
        xmlNodePtr c = xmlNewDocNode(m_doc, m_data->ns, BAD_CAST "c", nullptr);
        xmlNewProp(c, BAD_CAST "r", BAD_CAST cellName(number, column).c_str());
        auto after = cells.upper_bound(column);
        if (after != cells.end())
            xmlAddPrevSibling(after->second, c);
        else if (xmlNodePtr extension = child(rowAt->second, "extLst"))
            xmlAddPrevSibling(extension, c);
        else
            xmlAddChild(rowAt->second, c);
        cells[column] = c;
        return c;
    }

    xmlDocPtr m_doc;
    xmlNodePtr m_data;
    std::map<int, xmlNodePtr> m_rows;
    std::map<int, std::map<int, xmlNodePtr>> m_cells;
};

// Puts the book's values of the sheet into its XML where they differ from
// what was read.
void fillCells(xmlDocPtr doc, const Sheet* read, const Sheet& sheet, bool& formulaRemoved)
{
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr data = child(root, "sheetData");
    if (!data) {
        data = xmlNewDocNode(doc, root->ns, BAD_CAST "sheetData", nullptr);
        // sheetData follows the sheet's views, formats and columns.
        xmlNodePtr before = nullptr;
        for (xmlNodePtr c = root->children; c && !before; c = c->next)
            if (c->type == XML_ELEMENT_NODE && !named(c, "sheetPr") && !named(c, "dimension")
                && !named(c, "sheetViews") && !named(c, "sheetFormatPr") && !named(c, "cols"))
                before = c;
        if (before)
            xmlAddPrevSibling(before, data);
        else
            xmlAddChild(root, data);
    }
    SheetCells cells(doc, data);
    static const std::map<std::pair<int, int>, Cell> kNone;
    const auto& was = read ? read->cells : kNone;
    for (const auto& [at, cell] : sheet.cells) {
        const auto old = was.find(at);
        const bool had = old != was.end() && hasValue(old->second);
        if (!hasValue(cell)) {
            if (had)
                cells.set(at.first, at.second, nullptr);
        } else if (!had || !sameValue(old->second, cell)) {
            cells.set(at.first, at.second, &cell);
        }
    }
    for (const auto& [at, cell] : was)
        if (hasValue(cell) && !sheet.cells.count(at))
            cells.set(at.first, at.second, nullptr);
    if (xmlNodePtr dimension = child(root, "dimension"))
        xmlSetProp(dimension, BAD_CAST "ref", BAD_CAST cells.dimension().c_str());
    formulaRemoved = formulaRemoved || cells.formulaRemoved;
}

// --- the exchange image -------------------------------------------------------------------------

struct Picture {
    std::string bytes;
    std::string extension;    // "png", "jpeg", "gif", "bmp"
    std::string contentType;
    long width = 0, height = 0;  // pixels, 0 when unknown
};

uint32_t bigEndian(const std::string& b, std::size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

uint32_t littleEndian(const std::string& b, std::size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The picture of the file, its kind and size read from its own header.
bool readPicture(const std::wstring& file, Picture& picture, std::wstring& error)
{
    std::wstring why;
    if (!win::ReadFileBytes(win::ToNativePath(file), picture.bytes, kImageLimit, &why)) {
        error = L"The exchange image cannot be read: " + why;
        return false;
    }
    const std::string& b = picture.bytes;
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        picture.extension = "png";
        picture.width = bigEndian(b, 16, 4);
        picture.height = bigEndian(b, 20, 4);
    } else if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8) {
        picture.extension = "jpeg";
        for (std::size_t i = 2; i + 9 < b.size();) {
            if (static_cast<unsigned char>(b[i]) != 0xFF)
                break;
            const unsigned marker = static_cast<unsigned char>(b[i + 1]);
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                picture.height = bigEndian(b, i + 5, 2);
                picture.width = bigEndian(b, i + 7, 2);
                break;
            }
            i += 2 + bigEndian(b, i + 2, 2);
        }
    } else if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0)) {
        picture.extension = "gif";
        picture.width = littleEndian(b, 6, 2);
        picture.height = littleEndian(b, 8, 2);
    } else if (b.size() >= 26 && b.compare(0, 2, "BM") == 0) {
        picture.extension = "bmp";
        picture.width = static_cast<long>(littleEndian(b, 18, 4));
        picture.height = std::labs(static_cast<int32_t>(littleEndian(b, 22, 4)));
    } else {
        error = L"The exchange image is no PNG, JPEG, GIF or BMP picture: " + file;
        return false;
    }
    picture.contentType = "image/" + picture.extension;
    return true;
}

bool isExchangePicture(xmlNodePtr pic)
{
    xmlNodePtr properties = descendant(pic, "cNvPr");
    for (const char* name : {"name", "descr"})
        if (win::UpperCase(win::utf8ToWide(attribute(properties, name))) == L"EXCHANGE_IMAGE")
            return true;
    return false;
}

// A new anchor holding the picture at the cell, parsed in a document of its own.
vc_XmlDocument anchorDocument(int row, int column, const Picture& picture, const std::string& relation, int id)
{
    // Pixels at 96 per inch; 9525 EMU each.
    const long cx = (picture.width > 0 ? picture.width : 96) * 9525L;
    const long cy = (picture.height > 0 ? picture.height : 96) * 9525L;
    const std::string size = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
    const std::string xml =
        std::string("<xdr:wsDr xmlns:xdr=\"") + kDrawingNs + "\" xmlns:a=\"" + kDrawingMainNs + "\" xmlns:r=\""
        + kRelNs + "\"><xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(column)
        + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row)
        + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext " + size
        + "/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(id)
        + "\" name=\"EXCHANGE_IMAGE\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
          "<xdr:blipFill><a:blip r:embed=\""
        + relation
        + "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
        + size
        + "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>"
          "</xdr:oneCellAnchor></xdr:wsDr>";
    std::wstring error;
    return vc_XmlParser::parse(xml, L"exchange image", error, false);
}

int largestShapeId(xmlNodePtr node)
{
    int most = 0;
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (named(c, "cNvPr"))
            most = std::max(most, std::atoi(attribute(c, "id").c_str()));
        if (c->type == XML_ELEMENT_NODE)
            most = std::max(most, largestShapeId(c));
    }
    return most;
}

// The elements that follow "drawing" in a worksheet.
bool followsDrawing(xmlNodePtr node)
{
    for (const char* name : {"legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls",
                             "webPublishItems", "tableParts", "extLst"})
        if (named(node, name))
            return true;
    return false;
}

bool placeImage(Package& package, ContentTypes& types, const std::string& sheetPart, xmlDocPtr sheetDoc,
                Relations& sheetRels, const Sheet& sheet, std::wstring& error)
{
    Picture picture;
    if (!readPicture(sheet.image, picture, error))
        return false;
    types.extension(picture.extension, picture.contentType);
    const std::string media = package.unusedName("xl/media/image", "." + picture.extension);
    package.put(media, picture.bytes);

    xmlNodePtr root = xmlDocGetRootElement(sheetDoc);
    xmlNodePtr drawingElement = child(root, "drawing");
    std::string drawingPart;
    vc_XmlDocument drawing;
    if (drawingElement) {
        drawingPart = sheetRels.target(relationAttribute(drawingElement, "id"));
        error.clear();
        drawing = drawingPart.empty() ? vc_XmlDocument() : package.document(drawingPart, error);
        if (!drawing) {
            if (error.empty())
                error = package.what(sheetPart) + L": the drawing of the sheet is missing.";
            return false;
        }
    } else {
        drawingPart = package.unusedName("xl/drawings/drawing", ".xml");
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                            "<xdr:wsDr xmlns:xdr=\"")
                                + kDrawingNs + "\" xmlns:a=\"" + kDrawingMainNs + "\"/>";
        drawing = vc_XmlParser::parse(xml, L"drawing", error, false);
        if (!drawing)
            return false;
        types.override(drawingPart, kDrawingContent);
        const std::string id = sheetRels.add(kDrawingType, drawingPart);
        xmlNodePtr element = xmlNewDocNode(sheetDoc, root->ns, BAD_CAST "drawing", nullptr);
        xmlNewNsProp(element, relationNs(sheetDoc, root), BAD_CAST "id", BAD_CAST id.c_str());
        xmlNodePtr before = nullptr;
        for (xmlNodePtr c = root->children; c && !before; c = c->next)
            if (followsDrawing(c))
                before = c;
        if (before)
            xmlAddPrevSibling(before, element);
        else
            xmlAddChild(root, element);
    }
    Relations drawingRels;
    if (!drawingRels.load(package, drawingPart, error))
        return false;
    const std::string relation = drawingRels.add(kImageType, media);
    xmlNodePtr drawingRoot = xmlDocGetRootElement(drawing.get());

    xmlNodePtr placeholder = nullptr;
    for (xmlNodePtr anchor = drawingRoot->children; anchor && !placeholder; anchor = anchor->next) {
        xmlNodePtr pic = anchor->type == XML_ELEMENT_NODE ? descendant(anchor, "pic") : nullptr;
        if (pic && isExchangePicture(pic))
            placeholder = pic;
    }
    if (placeholder) {
        xmlNodePtr blip = descendant(placeholder, "blip");
        if (!blip) {
            error = package.what(drawingPart) + L": the exchange image of the template shows no picture.";
            return false;
        }
        xmlSetNsProp(blip, relationNs(drawing.get(), blip), BAD_CAST "embed", BAD_CAST relation.c_str());
        // The picture it showed may be shown elsewhere too: its relationship stays.
    } else {
        const vc_XmlDocument fragment = anchorDocument(sheet.imageRow, sheet.imageColumn, picture, relation,
                                                       largestShapeId(drawingRoot) + 1);
        if (!fragment) {
            error = L"The exchange image cannot be placed.";
            return false;
        }
        xmlNodePtr anchor = xmlDocCopyNode(xmlDocGetRootElement(fragment.get())->children, drawing.get(), 1);
        xmlAddChild(drawingRoot, anchor);
        xmlReconciliateNs(drawing.get(), anchor);
    }
    package.put(drawingPart, serialized(drawing.get()));
    drawingRels.store(package);
    return true;
}

// --- the workbook -------------------------------------------------------------------------------

bool fillPackage(Package& package, const std::vector<Sheet>& read, const std::vector<Sheet>& book,
                 std::wstring& error)
{
    ContentTypes types;
    if (!types.load(package, error))
        return false;
    const std::string bookPart = "xl/workbook.xml";
    error.clear();
    vc_XmlDocument workbook = package.document(bookPart, error);
    if (!workbook) {
        error = L"The template is no workbook: " + (error.empty() ? package.what(bookPart) + L" is missing." : error);
        return false;
    }
    Relations bookRels;
    if (!bookRels.load(package, bookPart, error))
        return false;
    xmlNodePtr bookRoot = xmlDocGetRootElement(workbook.get());
    xmlNodePtr sheets = child(bookRoot, "sheets");
    if (!sheets) {
        error = L"The template is no workbook: " + package.what(bookPart) + L" lists no sheets.";
        return false;
    }

    std::set<std::string> kept;
    for (const Sheet& sheet : book)
        if (!sheet.part.empty())
            kept.insert(sheet.part);

    // Sheets that went away lose their entry, their part and what names them.
    bool bookChanged = false;
    std::set<std::wstring> usedNames;
    int index = 0;
    int largestId = 0;
    xmlNodePtr names = child(bookRoot, "definedNames");
    for (xmlNodePtr s = sheets->children; s;) {
        xmlNodePtr next = s->next;
        if (!named(s, "sheet")) {
            s = next;
            continue;
        }
        largestId = std::max(largestId, std::atoi(attribute(s, "sheetId").c_str()));
        const std::string part = bookRels.target(relationAttribute(s, "id"));
        if (part.empty() || kept.count(part)) {
            usedNames.insert(win::UpperCase(win::utf8ToWide(attribute(s, "name"))));
            ++index;
            s = next;
            continue;
        }
        for (xmlNodePtr d = names ? names->children : nullptr; d;) {
            xmlNodePtr nextName = d->next;
            const std::string local = named(d, "definedName") ? attribute(d, "localSheetId") : std::string();
            if (!local.empty()) {
                const int at = std::atoi(local.c_str());
                if (at == index) {
                    xmlUnlinkNode(d);
                    xmlFreeNode(d);
                } else if (at > index) {
                    xmlSetProp(d, BAD_CAST "localSheetId", BAD_CAST std::to_string(at - 1).c_str());
                }
            }
            d = nextName;
        }
        xmlUnlinkNode(s);
        xmlFreeNode(s);
        bookRels.drop(part);
        types.drop(part);
        package.remove(part);
        package.remove(relsOf(part));
        package.reserve(part);
        bookChanged = true;
        s = next;
    }

    bool formulaRemoved = false;
    for (const Sheet& sheet : book) {
        std::string part = sheet.part;
        vc_XmlDocument doc;
        const Sheet* before = nullptr;
        if (!part.empty()) {
            for (const Sheet& r : read)
                if (r.part == part)
                    before = &r;
            error.clear();
            doc = package.document(part, error);
            if (!doc) {
                error = L"The template is no workbook: "
                        + (error.empty() ? package.what(part) + L" is missing." : error);
                return false;
            }
        } else {
            part = package.unusedName("xl/worksheets/sheet", ".xml");
            package.reserve(part);
            const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                                "<worksheet xmlns=\"")
                                    + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"><sheetData/></worksheet>";
            doc = vc_XmlParser::parse(xml, L"sheet", error, false);
            if (!doc)
                return false;
            types.override(part, kSheetContent);
            const std::string id = bookRels.add(kSheetType, part);
            xmlNodePtr entry = xmlNewChild(sheets, sheets->ns, BAD_CAST "sheet", nullptr);
            xmlNewProp(entry, BAD_CAST "name", BAD_CAST zel_XlsxTemplate::sheetName(sheet.name, usedNames).c_str());
            xmlNewProp(entry, BAD_CAST "sheetId", BAD_CAST std::to_string(++largestId).c_str());
            xmlNewNsProp(entry, relationNs(workbook.get(), bookRoot), BAD_CAST "id", BAD_CAST id.c_str());
            bookChanged = true;
        }
        fillCells(doc.get(), before, sheet, formulaRemoved);
        Relations sheetRels;
        if (!sheetRels.load(package, part, error))
            return false;
        if (!sheet.image.empty() && !placeImage(package, types, part, doc.get(), sheetRels, sheet, error))
            return false;
        sheetRels.store(package);
        package.put(part, serialized(doc.get()));
    }

    // A formula that went makes the calculation chain wrong; without one
    // the spreadsheet program builds it anew.
    if (formulaRemoved && package.has("xl/calcChain.xml")) {
        bookRels.drop(std::string(), kCalcChainType);
        types.drop("xl/calcChain.xml");
        package.remove("xl/calcChain.xml");
    }
    if (bookChanged) {
        // The active and first shown sheet must be one that is there.
        int count = 0;
        for (xmlNodePtr s = sheets->children; s; s = s->next)
            count += named(s, "sheet") ? 1 : 0;
        if (xmlNodePtr view = descendant(bookRoot, "workbookView"))
            for (const char* name : {"activeTab", "firstSheet"})
                if (std::atoi(attribute(view, name).c_str()) >= count)
                    xmlSetProp(view, BAD_CAST name, BAD_CAST "0");
        package.put(bookPart, serialized(workbook.get()));
    }
    bookRels.store(package);
    types.store(package);
    return true;
}

}  // namespace zel_XlsxTemplate_cpp

std::string zel_XlsxTemplate::sheetName(const std::wstring& name, std::set<std::wstring>& used)
{
    std::wstring clean;
    for (wchar_t c : name)
        clean += std::wstring(L"[]:*?/\\").find(c) == std::wstring::npos ? c : L'_';
    if (clean.empty())
        clean = L"Sheet";
    clean = clean.substr(0, 31);
    std::wstring candidate = clean;
    for (int n = 2; used.count(win::UpperCase(candidate)); ++n) {
        const std::wstring suffix = L"(" + std::to_wstring(n) + L")";
        candidate = clean.substr(0, 31 - suffix.size()) + suffix;
    }
    used.insert(win::UpperCase(candidate));
    return win::wideToUtf8(candidate);
}

bool zel_XlsxTemplate::fill(const std::wstring& templateFile, const std::vector<zel_JetInterface::Sheet>& read,
                            const std::vector<zel_JetInterface::Sheet>& book, const std::string& made,
                            std::wstring& error)
{
    using namespace zel_XlsxTemplate_cpp;
    std::error_code ec;
    // The template is copied only when it is a regular file (no FIFO is waited for).
    std::string bytes;
    std::wstring why;
    if (!win::ReadFileBytes(templateFile, bytes, win::kReadFileLimit, &why)) {
        error = L"The template cannot be read: " + why;
        return false;
    }
    if (!win::WriteFileAtomically(win::FromOsPath(made), bytes, 0600)) {
        error = L"The workbook cannot be written.";
        return false;
    }
    bool ok = false;
    {
        Package package;
        ok = package.open(made, templateFile, error) && fillPackage(package, read, book, error)
             && package.commit(error);
    }
    if (!ok)
        fs::remove(fs::path(made), ec);
    return ok;
}
