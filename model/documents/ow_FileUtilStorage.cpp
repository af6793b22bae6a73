// The user-defined properties of compound document files (OLE structured storage), through libgsf.
//
// libgsf reads and writes compound files but does not change one in place: the file is copied stream by
// stream (storages with their class ids) into a new file beside it, with the document summary information
// written anew, and the new file takes the old one's place only once it is whole.

#include "ow_FileUtil.h"

#include "vc_Collection.h"
#include "win_file.h"
#include "win_path.h"

#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-docprop-vector.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char kDocumentSummary[] = "\005DocumentSummaryInformation";

template <class T>
struct GObjectRef {
    T* p = nullptr;
    explicit GObjectRef(T* object) : p(object) {}
    ~GObjectRef()
    {
        if (p)
            g_object_unref(p);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
};

bool copyStream(GsfInput* in, GsfOutput* out)
{
    guint8 buffer[65536];
    for (gsf_off_t left = gsf_input_remaining(in); left > 0;) {
        const gsf_off_t piece = left < gsf_off_t(sizeof buffer) ? left : gsf_off_t(sizeof buffer);
        if (!gsf_input_read(in, size_t(piece), buffer) || !gsf_output_write(out, size_t(piece), buffer))
            return false;
        left -= piece;
    }
    return true;
}

// Copies every child of a storage; the document summary of the root is left out (written anew).
bool copyStorage(GsfInfile* in, GsfOutfile* out, bool root)
{
    bool ok = true;
    const int count = gsf_infile_num_children(in);
    for (int i = 0; i < count && ok; ++i) {
        const char* name = gsf_infile_name_by_index(in, i);
        if (!name || (root && std::strcmp(name, kDocumentSummary) == 0))
            continue;
        GObjectRef<GsfInput> child(gsf_infile_child_by_index(in, i));
        if (!child.p)
            return false;
        const bool isStorage = GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0;
        GObjectRef<GsfOutput> target(gsf_outfile_new_child(out, name, isStorage));
        if (!target.p)
            return false;
        if (isStorage) {
            guint8 clsid[16];
            if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child.p), clsid))
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(target.p), clsid);
            ok = copyStorage(GSF_INFILE(child.p), GSF_OUTFILE(target.p), false);
        } else {
            ok = copyStream(child.p, target.p);
        }
        ok = gsf_output_close(target.p) && ok;
    }
    return ok;
}

bool writeProperties(const std::wstring& file, const std::vector<std::pair<std::string, std::string>>& properties)
{
    static const bool initialised = (gsf_init(), true);
    (void)initialised;
    const std::string path = win::ToOsPath(file);
    if (path.empty() || properties.empty() || !win::FileExists(file))
        return false;
    GError* error = nullptr;
    GObjectRef<GsfInput> input(gsf_input_stdio_new(path.c_str(), &error));
    if (error)
        g_error_free(error), error = nullptr;
    if (!input.p)
        return false;
    GObjectRef<GsfInfile> storage(gsf_infile_msole_new(input.p, &error));
    if (error)
        g_error_free(error), error = nullptr;
    if (!storage.p)
        return false;

    GObjectRef<GsfDocMetaData> meta(gsf_doc_meta_data_new());
    if (GsfInput* summary = gsf_infile_child_by_name(storage.p, kDocumentSummary)) {
        if (GError* readError = gsf_doc_meta_data_read_from_msole(meta.p, summary))
            g_error_free(readError);
        g_object_unref(summary);
    }
    for (const auto& [name, value] : properties) {
        GValue* text = g_new0(GValue, 1);
        g_value_init(text, G_TYPE_STRING);
        g_value_set_string(text, value.c_str());
        gsf_doc_meta_data_insert(meta.p, g_strdup(name.c_str()), text);
    }

    // The rewritten file keeps the old one's permissions; libgsf writes (and seeks) through a stream of its
    // own over the new file's descriptor, which it closes.
    win::ReplaceOptions options;
    options.link = win::ReplaceOptions::Link::Replace;
    options.refuseWriteProtected = false;
    win::FileReplacement replacement;
    if (!replacement.Begin(file, options))
        return false;
    const int fd = ::dup(replacement.Descriptor());
    std::FILE* stream = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!stream) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    bool ok = false;
    {
        GObjectRef<GsfOutput> output(gsf_output_stdio_new_FILE(path.c_str(), stream, FALSE));
        if (!output.p)
            std::fclose(stream);
        if (output.p) {
            GObjectRef<GsfOutfile> target(gsf_outfile_msole_new(output.p));
            guint8 clsid[16];
            if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(storage.p), clsid))
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(target.p), clsid);
            ok = copyStorage(storage.p, target.p, true);
            GObjectRef<GsfOutput> summary(gsf_outfile_new_child(target.p, kDocumentSummary, FALSE));
            ok = ok && summary.p && gsf_doc_meta_data_write_to_msole(meta.p, summary.p, TRUE);
            ok = summary.p && gsf_output_close(summary.p) && ok;
            ok = gsf_output_close(GSF_OUTPUT(target.p)) && ok;
            ok = (gsf_output_is_closed(output.p) || gsf_output_close(output.p)) && ok;
        }
    }
    return ok && replacement.Commit();
}

std::string utf8(const wchar_t* text)
{
    return vc_String(text).copyAsUTF8();
}

}  // namespace

bool ow_FileUtil::writeCustomProperty(const wchar_t* file, const wchar_t* name, const wchar_t* value)
{
    if (!file || !name || !value || !*name)
        return false;
    return writeProperties(file, {{utf8(name), utf8(value)}});
}

bool ow_FileUtil::writeCustomProperties(const wchar_t* file, const vc_Collection<vc_String>& names,
                                        const vc_Collection<vc_String>& values)
{
    if (!file || names.count() == 0 || names.count() != values.count())
        return false;
    std::vector<std::pair<std::string, std::string>> properties;
    for (uint32_t i = 0; i < names.count(); ++i) {
        if (!names.at(i) || !values.at(i) || names.at(i)->isEmpty())
            return false;
        properties.emplace_back(names.at(i)->copyAsUTF8(), values.at(i)->copyAsUTF8());
    }
    return writeProperties(file, properties);
}
