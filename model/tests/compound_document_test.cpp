// The user-defined properties of compound document files, written through the file utilities and read back
// with libgsf: the properties arrive, earlier ones stay, and every other stream keeps its bytes.

#include "ow_FileUtil.h"

#include "db_test_support.h"

#include "vc_Collection.h"
#include "win_path.h"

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

#include <map>
#include <string>

namespace compounddocumenttest {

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

// The text of a user-defined property, and the bytes of a stream, as libgsf reads the file.
struct Read {
    std::string property(const char* name) const
    {
        auto it = properties.find(name);
        return it == properties.end() ? "<none>" : it->second;
    }
    std::map<std::string, std::string> properties;
    std::string wordDocument;
    std::string inner;
};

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

TEST(CompoundDocumentTest, UserDefinedPropertiesAreWrittenAndEveryStreamStays)
{
    dbtest::TempDir dir;
    const std::string path = dir.file("report.doc");
    makeCompoundFile(path);
    const std::wstring file = vc_String(path.c_str()).wstr();

    EXPECT_TRUE(ow_FileUtil().writeCustomProperty(file.c_str(), L"Project", L"P-100 \u00fcber"));
    vc_Collection<vc_String> names;
    vc_Collection<vc_String> values;
    names.append(new vc_String(L"Drawing"));
    values.append(new vc_String(L"D-7"));
    names.append(new vc_String(L"Revision"));
    values.append(new vc_String(L"C"));
    EXPECT_TRUE(ow_FileUtil().writeCustomProperties(file.c_str(), names, values));

    const Read read = readBack(path);
    EXPECT_EQ(read.property("Project"), "P-100 \xc3\xbc" "ber");
    EXPECT_EQ(read.property("Drawing"), "D-7");
    EXPECT_EQ(read.property("Revision"), "C");
    EXPECT_EQ(read.wordDocument, body());
    EXPECT_EQ(read.inner, "inner");

    // Refused: an empty name, lists of different lengths, a file that is no compound document.
    EXPECT_FALSE(ow_FileUtil().writeCustomProperty(file.c_str(), L"", L"x"));
    values.append(new vc_String(L"extra"));
    EXPECT_FALSE(ow_FileUtil().writeCustomProperties(file.c_str(), names, values));
    names.clearAndDestroy();
    values.clearAndDestroy();
    const std::string text = dir.file("plain.txt");
    dbtest::writeBytes(text, "no compound document");
    EXPECT_FALSE(ow_FileUtil().writeCustomProperty(vc_String(text.c_str()).wstr().c_str(), L"A", L"B"));
    EXPECT_EQ(dbtest::readBytes(text), "no compound document");
}

}  // namespace compounddocumenttest
