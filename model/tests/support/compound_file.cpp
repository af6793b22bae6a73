// OLE compound document files for tests, made and read back with libgsf.

#include "compound_file.h"

#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <gtest/gtest.h>

namespace compoundfile {

std::string body()
{
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += "stream " + std::to_string(i) + ";";
    return bytes;
}

void makeCompoundFile(const std::string& path)
{
    gsf_init();
    GError* error = nullptr;
    GsfOutput* out = gsf_output_stdio_new(path.c_str(), &error);
    ASSERT_NE(out, nullptr);
    GsfOutfile* root = gsf_outfile_msole_new(out);
    GsfOutput* stream = gsf_outfile_new_child(root, "WordDocument", FALSE);
    const std::string bytes = body();
    gsf_output_write(stream, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    gsf_output_close(stream);
    g_object_unref(stream);
    GsfOutput* pool = gsf_outfile_new_child(root, "ObjectPool", TRUE);
    GsfOutput* inner = gsf_outfile_new_child(GSF_OUTFILE(pool), "inner", FALSE);
    gsf_output_write(inner, 5, reinterpret_cast<const guint8*>("inner"));
    gsf_output_close(inner);
    g_object_unref(inner);
    gsf_output_close(pool);
    g_object_unref(pool);
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(out);
}

std::string Read::property(const char* name) const
{
    auto it = properties.find(name);
    return it == properties.end() ? "<none>" : it->second;
}

Read readBack(const std::string& path)
{
    Read read;
    GError* error = nullptr;
    GsfInput* input = gsf_input_stdio_new(path.c_str(), &error);
    if (!input)
        return read;
    GsfInfile* root = gsf_infile_msole_new(input, &error);
    if (root) {
        if (GsfInput* stream = gsf_infile_child_by_name(root, "WordDocument")) {
            const gsf_off_t size = gsf_input_size(stream);
            read.wordDocument.resize(size_t(size));
            gsf_input_read(stream, size_t(size), reinterpret_cast<guint8*>(read.wordDocument.data()));
            g_object_unref(stream);
        }
        if (GsfInput* inner = gsf_infile_child_by_vname(root, "ObjectPool", "inner", nullptr)) {
            read.inner.resize(size_t(gsf_input_size(inner)));
            gsf_input_read(inner, read.inner.size(), reinterpret_cast<guint8*>(read.inner.data()));
            g_object_unref(inner);
        }
        if (GsfInput* summary = gsf_infile_child_by_name(root, "\005DocumentSummaryInformation")) {
            GsfDocMetaData* meta = gsf_doc_meta_data_new();
            if (GError* e = gsf_doc_meta_data_read_from_msole(meta, summary))
                g_error_free(e);
            gsf_doc_meta_data_foreach(
                meta,
                [](gpointer key, gpointer value, gpointer user) {
                    auto* out = static_cast<std::map<std::string, std::string>*>(user);
                    GValue const* v = gsf_doc_prop_get_val(static_cast<GsfDocProp*>(value));
                    if (v && G_VALUE_HOLDS_STRING(v))
                        (*out)[static_cast<const char*>(key)] = g_value_get_string(v);
                },
                &read.properties);
            g_object_unref(meta);
            g_object_unref(summary);
        }
        g_object_unref(root);
    }
    g_object_unref(input);
    return read;
}

}  // namespace compoundfile
