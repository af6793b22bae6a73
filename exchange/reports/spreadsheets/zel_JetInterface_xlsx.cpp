// zel_JetInterface's .xlsx workbooks: read within the limits of what they
// may inflate to, and written whole.

#include "zel_JetInterface_detail.h"

#include "vc_Settings.h"
#include "vc_XmlParser.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"

#include <libxml/tree.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zel_JetInterface_cpp {

// --- reading an .xlsx file ----------------------------------------------------------------------
//
// A workbook is a ZIP archive of XML parts. The reader takes in only what it
// needs: the shared strings, the workbook's relations, the workbook and each
// sheet the workbook lists. It trusts none of the sizes the archive
// declares: a part is read in pieces up to the most it may take, which is
// the least of
//   - XLSX_MAX_ENTRY_MB for one part (default 256),
//   - what XLSX_MAX_TOTAL_MB (default 1024) leaves of all parts read,
//   - XLSX_MAX_RATIO (default 100) times its compressed size, for parts
//     beyond kRatioFreeBytes (small parts of repeated markup pack tightly),
// and a part that declares more, inflates to more, or ends short of what it
// declares is an error. So is every part the workbook needs that is missing
// or does not parse (vc_XmlParser: no part with entities of its own is
// read), and a cell that names a shared string the workbook does not hold.
// The reading fails whole or not at all: a damaged workbook is never read
// as one with fewer texts or sheets.

constexpr uint64_t kMegabyte = 1024 * 1024;
constexpr uint64_t kRatioFreeBytes = kMegabyte;
constexpr std::size_t kReadPiece = 64 * 1024;

struct WorkbookLimits {
    uint64_t partBytes;
    uint64_t totalBytes;
    uint64_t ratio;
};

WorkbookLimits workbookLimits()
{
    return {static_cast<uint64_t>(settings::XlsxMaxEntryMb.read()) * kMegabyte,
            static_cast<uint64_t>(settings::XlsxMaxTotalMb.read()) * kMegabyte,
            static_cast<uint64_t>(settings::XlsxMaxRatio.read())};
}

std::wstring zipReason(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::wstring text = win::utf8ToWide(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

class WorkbookArchive {
public:
    explicit WorkbookArchive(const std::wstring& file) : m_file(file), m_limits(workbookLimits()) {}
    ~WorkbookArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    WorkbookArchive(const WorkbookArchive&) = delete;
    WorkbookArchive& operator=(const WorkbookArchive&) = delete;

    // Only a regular file is opened (win::OpenFileToRead: a FIFO is not
    // waited for), and the archive is read through that same descriptor.
    bool open(std::wstring& error)
    {
        std::wstring why;
        const int fd = win::OpenFileToRead(m_file, win::kReadFileLimit, &why);
        if (fd < 0) {
            error = L"The workbook cannot be opened: " + why;
            return false;
        }
        int code = 0;
        m_zip = zip_fdopen(fd, ZIP_RDONLY, &code);
        if (!m_zip) {
            ::close(fd);
            error = L"The workbook cannot be opened: " + m_file + L" is no ZIP archive (" + zipReason(code) + L")";
            return false;
        }
        return true;
    }

    enum class Part { Read, Missing, Failed };

    // The part's bytes; Missing when the archive has no part of that name,
    // Failed (with the reason in error) when it cannot be read whole within
    // the limits.
    Part read(const std::string& name, std::string& bytes, std::wstring& error)
    {
        bytes.clear();
        const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
        if (index < 0)
            return Part::Missing;
        const std::wstring part = what(name);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
            error = part + L" cannot be read: " + win::utf8ToWide(zip_strerror(m_zip));
            return Part::Failed;
        }
        std::wstring limit;
        const uint64_t most = mostFor(st, limit);
        if ((st.valid & ZIP_STAT_SIZE) && st.size > most) {
            error = part + L" declares " + std::to_wstring(st.size) + L" bytes, more than " + limit + L".";
            return Part::Failed;
        }
        zip_file_t* entry = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
        if (!entry) {
            error = part + L" cannot be read: " + win::utf8ToWide(zip_strerror(m_zip));
            return Part::Failed;
        }
        std::string piece(kReadPiece, '\0');
        for (;;) {
            const zip_int64_t got = zip_fread(entry, piece.data(), piece.size());
            if (got < 0) {
                error = part + L" is damaged: " + win::utf8ToWide(zip_file_strerror(entry));
                zip_fclose(entry);
                bytes.clear();
                return Part::Failed;
            }
            if (got == 0)
                break;
            if (bytes.size() + static_cast<uint64_t>(got) > most) {
                error = part + L" inflates to more than " + limit + L".";
                zip_fclose(entry);
                bytes.clear();
                return Part::Failed;
            }
            bytes.append(piece.data(), static_cast<std::size_t>(got));
        }
        const int closed = zip_fclose(entry);
        if (closed != 0) {
            error = part + L" is damaged: " + zipReason(closed);
            bytes.clear();
            return Part::Failed;
        }
        if ((st.valid & ZIP_STAT_SIZE) && bytes.size() != st.size) {
            error = part + L" ends after " + std::to_wstring(bytes.size()) + L" of the " + std::to_wstring(st.size) +
                    L" bytes it declares.";
            bytes.clear();
            return Part::Failed;
        }
        m_used += bytes.size();
        return Part::Read;
    }

    // The part read and parsed; null with the reason in error when it is
    // missing, cannot be read or does not parse.
    vc_XmlDocument document(const std::string& name, std::wstring& error)
    {
        std::string bytes;
        switch (read(name, bytes, error)) {
        case Part::Missing:
            error = what(name) + L" is missing.";
            return {};
        case Part::Failed:
            return {};
        case Part::Read:
            break;
        }
        return vc_XmlParser::parse(bytes, what(name), error, true);
    }

    std::wstring what(const std::string& name) const { return m_file + L": " + win::utf8ToWide(name); }

private:
    // The most the part may take and the words for the limit that sets it.
    uint64_t mostFor(const zip_stat_t& st, std::wstring& limit) const
    {
        const auto megabytes = [](uint64_t bytes) { return std::to_wstring(bytes / kMegabyte) + L" MB"; };
        uint64_t most = m_limits.partBytes;
        limit = L"the " + megabytes(most) + L" a part may hold (XLSX_MAX_ENTRY_MB)";
        const uint64_t left = m_limits.totalBytes > m_used ? m_limits.totalBytes - m_used : 0;
        if (left < most) {
            most = left;
            limit = L"the " + std::to_wstring(left) + L" bytes left of the " + megabytes(m_limits.totalBytes) +
                    L" all parts may hold (XLSX_MAX_TOTAL_MB)";
        }
        if (st.valid & ZIP_STAT_COMP_SIZE) {
            const uint64_t packed = std::max<uint64_t>(st.comp_size, 1);
            const uint64_t byRatio = packed > std::numeric_limits<uint64_t>::max() / m_limits.ratio
                                         ? std::numeric_limits<uint64_t>::max()
                                         : std::max(packed * m_limits.ratio, kRatioFreeBytes);
            if (byRatio < most) {
                most = byRatio;
                limit = std::to_wstring(byRatio) + L" bytes, the most a part of " + std::to_wstring(st.comp_size) +
                        L" compressed bytes may inflate to (XLSX_MAX_RATIO " + std::to_wstring(m_limits.ratio) + L")";
            }
        }
        return most;
    }

    std::wstring m_file;
    WorkbookLimits m_limits;
    zip_t* m_zip = nullptr;
    uint64_t m_used = 0;
};

bool named(xmlNodePtr node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

std::string attribute(xmlNodePtr node, const char* name)
{
    return vc_XmlParser::attribute(node, name);
}

// The relationship id attribute of a sheet element ("r:id").
std::string relationId(xmlNodePtr node)
{
    for (xmlAttrPtr a = node->properties; a; a = a->next)
        if (xmlStrcmp(a->name, BAD_CAST "id") == 0 && a->ns)
            return vc_XmlParser::attributeText(a);
    return {};
}

// The text of every "t" element below the node, in order.
void collectText(xmlNodePtr node, std::string& text)
{
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (named(c, "t"))
            text += vc_XmlParser::text(c);
        else if (c->type == XML_ELEMENT_NODE && !named(c, "rPh"))
            collectText(c, text);
    }
}

// The cells of a sheet's part into the sheet; false (with the reason) when
// a cell names a shared string that is not there.
bool readSheetCells(xmlDocPtr doc, const std::vector<std::wstring>& shared, const std::wstring& part, Sheet& sheet,
                    std::wstring& error)
{
    for (xmlNodePtr d = xmlDocGetRootElement(doc)->children; d; d = d->next) {
        if (!named(d, "sheetData"))
            continue;
        for (xmlNodePtr row = d->children; row; row = row->next) {
            if (!named(row, "row"))
                continue;
            for (xmlNodePtr c = row->children; c; c = c->next) {
                if (!named(c, "c"))
                    continue;
                int r = 0, col = 0;
                if (!zel_JetInterface::cellPosition(win::utf8ToWide(attribute(c, "r")), r, col))
                    continue;
                const std::string type = attribute(c, "t");
                std::string value;
                bool hasValue = false;
                for (xmlNodePtr v = c->children; v; v = v->next) {
                    if (named(v, "v")) {
                        value = vc_XmlParser::text(v);
                        hasValue = true;
                    } else if (named(v, "is")) {
                        collectText(v, value);
                        hasValue = true;
                    }
                }
                if (!hasValue)
                    continue;
                Cell cell;
                if (type == "s") {
                    char* end = nullptr;
                    const long index = std::strtol(value.c_str(), &end, 10);
                    if (end == value.c_str() || index < 0 || static_cast<std::size_t>(index) >= shared.size()) {
                        error = part + L": the cell " + win::utf8ToWide(attribute(c, "r")) +
                                L" names the shared string " + win::utf8ToWide(value) +
                                L", which the workbook does not hold.";
                        return false;
                    }
                    cell.text = shared[static_cast<std::size_t>(index)];
                } else if (type == "str" || type == "inlineStr" || type == "e") {
                    cell.text = win::utf8ToWide(value);
                } else if (type == "b") {
                    cell.text = value == "1" ? L"TRUE" : L"FALSE";
                } else {
                    cell.isNumber = true;
                    cell.number = std::strtod(value.c_str(), nullptr);
                    cell.text = win::utf8ToWide(value);
                }
                sheet.cells[{r, col}] = cell;
            }
        }
    }
    return true;
}

bool readXlsx(const std::wstring& file, std::vector<Sheet>& sheets, std::wstring& error)
{
    WorkbookArchive archive(file);
    if (!archive.open(error))
        return false;
    // The shared strings: a workbook without any has no such part.
    std::vector<std::wstring> shared;
    std::string bytes;
    switch (archive.read("xl/sharedStrings.xml", bytes, error)) {
    case WorkbookArchive::Part::Failed:
        return false;
    case WorkbookArchive::Part::Missing:
        break;
    case WorkbookArchive::Part::Read: {
        const vc_XmlDocument doc = vc_XmlParser::parse(bytes, archive.what("xl/sharedStrings.xml"), error, true);
        if (!doc)
            return false;
        for (xmlNodePtr si = xmlDocGetRootElement(doc.get())->children; si; si = si->next)
            if (named(si, "si")) {
                std::string text;
                collectText(si, text);
                shared.push_back(win::utf8ToWide(text));
            }
        break;
    }
    }
    std::map<std::string, std::string> targets;
    switch (archive.read("xl/_rels/workbook.xml.rels", bytes, error)) {
    case WorkbookArchive::Part::Failed:
        return false;
    case WorkbookArchive::Part::Missing:
        break;
    case WorkbookArchive::Part::Read: {
        const vc_XmlDocument doc = vc_XmlParser::parse(bytes, archive.what("xl/_rels/workbook.xml.rels"), error, true);
        if (!doc)
            return false;
        for (xmlNodePtr r = xmlDocGetRootElement(doc.get())->children; r; r = r->next)
            if (named(r, "Relationship"))
                targets[attribute(r, "Id")] = attribute(r, "Target");
        break;
    }
    }
    const vc_XmlDocument book = archive.document("xl/workbook.xml", error);
    if (!book) {
        error = L"The file is no workbook: " + error;
        return false;
    }
    std::vector<Sheet> read;
    for (xmlNodePtr n = xmlDocGetRootElement(book.get())->children; n; n = n->next) {
        if (!named(n, "sheets"))
            continue;
        for (xmlNodePtr s = n->children; s; s = s->next) {
            if (!named(s, "sheet"))
                continue;
            Sheet sheet;
            sheet.name = win::utf8ToWide(attribute(s, "name"));
            const auto relation = targets.find(relationId(s));
            if (relation == targets.end()) {
                error = archive.what("xl/workbook.xml") + L": the sheet \"" + sheet.name +
                        L"\" names no part of the workbook.";
                return false;
            }
            std::string target = relation->second;
            if (target.rfind("/", 0) == 0)
                target = target.substr(1);
            else
                target = "xl/" + target;
            sheet.part = target;
            const vc_XmlDocument doc = archive.document(target, error);
            if (!doc || !readSheetCells(doc.get(), shared, archive.what(target), sheet, error))
                return false;
            read.push_back(std::move(sheet));
        }
    }
    for (Sheet& sheet : read)
        sheets.push_back(std::move(sheet));
    return true;
}

bool writeXlsx(const std::string& path, const std::vector<Sheet>& sheets, std::wstring& error)
{
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) {
        error = L"The workbook cannot be written.";
        return false;
    }
    std::set<std::wstring> used;
    bool ok = true;
    for (const Sheet& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, zel_XlsxTemplate::sheetName(sheet.name, used).c_str());
        if (!ws) {
            ok = false;
            continue;
        }
        for (const auto& [at, cell] : sheet.cells) {
            if (at.first >= LXW_ROW_MAX || at.second >= LXW_COL_MAX)
                continue;
            if (cell.isNumber)
                worksheet_write_number(ws, at.first, static_cast<lxw_col_t>(at.second), cell.number, nullptr);
            else if (!cell.text.empty())
                worksheet_write_string(ws, at.first, static_cast<lxw_col_t>(at.second),
                                       win::wideToUtf8(cell.text).c_str(), nullptr);
        }
        if (!sheet.image.empty() && fs::is_regular_file(win::ToOsPath(sheet.image)))
            worksheet_insert_image(ws, static_cast<lxw_row_t>(sheet.imageRow),
                                   static_cast<lxw_col_t>(sheet.imageColumn), win::ToOsPath(sheet.image).c_str());
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        ok = false;
    if (!ok)
        error = L"The workbook cannot be written.";
    return ok;
}

}  // namespace zel_JetInterface_cpp
