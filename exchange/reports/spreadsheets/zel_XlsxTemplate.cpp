// zel_XlsxTemplate: a workbook written by filling its template in place.
// Here the helpers of the parts' names and XML and the fill of the package
// sheet by sheet; the archive, its relations and content types are in
// zel_XlsxTemplate_detail.h, the cells of a sheet filled in
// zel_XlsxTemplate_cells.cpp, the exchange image placed in
// zel_XlsxTemplate_image.cpp.

#include "zel_XlsxTemplate_detail.h"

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

std::string attribute(xmlNodePtr node, const char* name)
{
    return vc_XmlParser::attribute(node, name);
}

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

std::string cellName(int row, int column)
{
    return columnName(column) + std::to_string(row + 1);
}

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

// --- the workbook -------------------------------------------------------------------------------

bool fillPackage(Package& package, const std::vector<Sheet>& read, const std::vector<Sheet>& book, std::wstring& error)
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
                error =
                    L"The template is no workbook: " + (error.empty() ? package.what(part) + L" is missing." : error);
                return false;
            }
        } else {
            part = package.unusedName("xl/worksheets/sheet", ".xml");
            package.reserve(part);
            const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                                "<worksheet xmlns=\"") +
                                    kMainNs + "\" xmlns:r=\"" + kRelNs + "\"><sheetData/></worksheet>";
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
        ok =
            package.open(made, templateFile, error) && fillPackage(package, read, book, error) && package.commit(error);
    }
    if (!ok)
        fs::remove(fs::path(made), ec);
    return ok;
}
