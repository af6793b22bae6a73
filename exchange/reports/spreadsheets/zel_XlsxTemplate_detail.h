#pragma once
// What the sources of zel_XlsxTemplate share (zel_XlsxTemplate.cpp,
// zel_XlsxTemplate_*.cpp): the names of the package, the helpers of its
// XML and part names, the archive with its relations and content types, and
// the fills of a sheet's cells and of the exchange image.

#include "zel_XlsxTemplate.h"

#include "vc_XmlParser.h"
#include "win_file.h"
#include "win_path.h"

#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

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

uint64_t partLimit();
bool named(xmlNodePtr node, const char* name);
xmlNodePtr child(xmlNodePtr node, const char* name);
xmlNodePtr descendant(xmlNodePtr node, const char* name);
std::string attribute(xmlNodePtr node, const char* name);
std::string relationAttribute(xmlNodePtr node, const char* name);
xmlNsPtr relationNs(xmlDocPtr doc, xmlNodePtr root);
std::string serialized(xmlDocPtr doc);
std::string cellName(int row, int column);
std::string relsOf(const std::string& part);
std::string resolved(const std::string& source, const std::string& target);
std::string relativeTarget(const std::string& source, const std::string& part);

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
            error = L"The template is no workbook: " + what + L" is no ZIP archive (" +
                    win::utf8ToWide(zip_error_strerror(&why)) + L").";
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
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
            ((st.valid & ZIP_STAT_SIZE) && st.size > most)) {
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
            if (named(r, "Relationship") && ((type && attribute(r, "Type") == type) ||
                                             (!part.empty() && resolved(m_source, attribute(r, "Target")) == part))) {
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
            if (named(d, "Default") &&
                win::UpperCase(win::utf8ToWide(attribute(d, "Extension"))) == win::UpperCase(win::utf8ToWide(ext)))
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

// The cells of a sheet (zel_XlsxTemplate_cells.cpp).
void fillCells(xmlDocPtr doc, const Sheet* read, const Sheet& sheet, bool& formulaRemoved);

// The exchange image (zel_XlsxTemplate_image.cpp).
bool placeImage(Package& package, ContentTypes& types, const std::string& sheetPart, xmlDocPtr sheetDoc,
                Relations& sheetRels, const Sheet& sheet, std::wstring& error);

}  // namespace zel_XlsxTemplate_cpp
