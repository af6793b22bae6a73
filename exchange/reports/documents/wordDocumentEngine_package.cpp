// The Word document engine's package: the parts of a DOCX or DOCM archive
// read within their limit, and the archive written again with the parts that
// changed.

#include "wordDocumentEngine_detail.h"

#include "vc_Settings.h"
#include "win_codepage.h"
#include "win_path.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace wordDocumentEngine_cpp {

bool isPackageName(const std::wstring& name)
{
    const std::wstring ext = win::LowerExtension(name);
    return ext == L".docx" || ext == L".docm";
}

// The most one part of a package may inflate to.
uint64_t partLimit()
{
    return static_cast<uint64_t>(settings::DocxMaxPartMb.read()) * kMegabyte;
}

// --- the package --------------------------------------------------------------------------------

// A part of the archive held in memory; false when missing (error empty) or
// not readable whole within the limit (error set).
bool readPart(const std::string& archive, const std::string& name, std::string& bytes, std::wstring& error)
{
    bytes.clear();
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &ze);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
    if (!zip) {
        if (source)
            zip_source_free(source);
        error = L"it is no ZIP archive (" + win::utf8ToWide(zip_error_strerror(&ze)) + L")";
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    bool ok = false;
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index >= 0) {
        const uint64_t most = partLimit();
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t* file = nullptr;
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) == 0 && !((st.valid & ZIP_STAT_SIZE) && st.size > most) &&
            (file = zip_fopen_index(zip, zip_uint64_t(index), 0)) != nullptr) {
            std::string piece(64 * 1024, '\0');
            ok = true;
            for (;;) {
                const zip_int64_t got = zip_fread(file, piece.data(), piece.size());
                if (got < 0 || bytes.size() + uint64_t(std::max<zip_int64_t>(got, 0)) > most) {
                    ok = false;
                    break;
                }
                if (got == 0)
                    break;
                bytes.append(piece.data(), std::size_t(got));
            }
            if (zip_fclose(file) != 0 || ((st.valid & ZIP_STAT_SIZE) && bytes.size() != st.size))
                ok = false;
        }
        if (!ok) {
            bytes.clear();
            error = L"its part " + win::utf8ToWide(name) + L" is damaged or larger than DOCX_MAX_PART_MB allows";
        }
    }
    zip_discard(zip);
    return ok;
}

// The names of the archive's parts; empty when it is no archive.
std::vector<std::string> partNames(const std::string& archive)
{
    std::vector<std::string> names;
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &ze);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &ze) : nullptr;
    zip_error_fini(&ze);
    if (!zip) {
        if (source)
            zip_source_free(source);
        return names;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        if (const char* name = zip_get_name(zip, zip_uint64_t(i), 0))
            names.emplace_back(name);
    zip_discard(zip);
    return names;
}

bool isMarginPart(const std::string& name)
{
    for (const char* kind : {"word/header", "word/footer"}) {
        const std::size_t n = std::strlen(kind);
        if (name.compare(0, n, kind) != 0 || name.size() < n + 4 || name.compare(name.size() - 4, 4, ".xml") != 0)
            continue;
        const std::string number = name.substr(n, name.size() - n - 4);
        if (number.find_first_not_of("0123456789") == std::string::npos)
            return true;
    }
    return false;
}

// The archive with the parts put in (added or replaced); false with the
// reason when it cannot be made.
bool repack(const std::string& archive, const std::map<std::string, std::string>& parts, std::string& out,
            std::wstring& error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // The archive's own copy: writing replaces (and frees) the source's data.
    void* data = archive.empty() ? nullptr : std::malloc(archive.size());
    if (data)
        std::memcpy(data, archive.data(), archive.size());
    zip_source_t* source = zip_source_buffer_create(data, data ? archive.size() : 0, 1, &ze);
    if (!source)
        std::free(data);
    zip_t* zip = source ? zip_open_from_source(source, archive.empty() ? ZIP_CREATE | ZIP_TRUNCATE : 0, &ze) : nullptr;
    if (!zip) {
        if (source)
            zip_source_free(source);
        error = L"The document cannot be written: " + win::utf8ToWide(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    zip_source_keep(source);
    bool ok = true;
    for (const auto& [name, bytes] : parts) {
        void* copy = std::malloc(std::max<std::size_t>(bytes.size(), 1));
        if (!copy) {
            ok = false;
            break;
        }
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* part = zip_source_buffer(zip, copy, bytes.size(), 1);
        if (!part) {
            std::free(copy);
            ok = false;
            break;
        }
        if (zip_file_add(zip, name.c_str(), part, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            ok = false;
            break;
        }
    }
    if (!ok) {
        error = L"The document cannot be written: " + win::utf8ToWide(zip_strerror(zip));
        zip_discard(zip);
        zip_source_free(source);
        return false;
    }
    if (zip_close(zip) != 0) {
        error = L"The document cannot be written: " + win::utf8ToWide(zip_strerror(zip));
        zip_discard(zip);
        zip_source_free(source);
        return false;
    }
    out.clear();
    if (zip_source_open(source) == 0) {
        std::string piece(64 * 1024, '\0');
        for (;;) {
            const zip_int64_t got = zip_source_read(source, piece.data(), piece.size());
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            out.append(piece.data(), std::size_t(got));
        }
        zip_source_close(source);
    } else {
        ok = false;
    }
    zip_source_free(source);
    if (!ok)
        error = L"The document cannot be written.";
    return ok;
}

std::string serialized(xmlDocPtr doc)
{
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &memory, &size, "UTF-8");
    std::string bytes(reinterpret_cast<const char*>(memory), std::size_t(std::max(size, 0)));
    xmlFree(memory);
    return bytes;
}

// A part as it is now: changed, else as read.
bool currentPart(const Document& document, const std::string& name, std::string& bytes, std::wstring& error)
{
    if (auto it = document.parts.find(name); it != document.parts.end()) {
        bytes = it->second;
        return true;
    }
    return !document.package.empty() && readPart(document.package, name, bytes, error);
}

}  // namespace wordDocumentEngine_cpp
