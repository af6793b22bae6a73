// The user-defined properties of compound document files, written through the file utilities and read back
// with libgsf: the properties arrive, earlier ones stay, and every other stream keeps its bytes.

#include "ow_FileUtil.h"

#include "compound_file.h"
#include "db_test_support.h"

#include "vc_Collection.h"
#include "win_path.h"

#include <gtest/gtest.h>

#include <string>

namespace compounddocumenttest {

using compoundfile::body;
using compoundfile::makeCompoundFile;
using compoundfile::Read;
using compoundfile::readBack;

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
    EXPECT_EQ(read.property("Project"), "P-100 \xc3\xbc"
                                        "ber");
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
