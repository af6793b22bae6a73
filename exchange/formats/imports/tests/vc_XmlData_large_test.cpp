// A large database export through the file road of the XML imports: a file
// of more than 10 MB of long elements in Latin-1 (as the export writes it)
// is read whole, every element with its attributes and text.

#include "vc_XmlData.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vc_XmlData_large_test {

TEST(XmlDataLarge, AnExportOfMoreThanTenMegabytesOfLongElementsIsRead)
{
    wintest::TempDir dir;
    const std::string file = dir.file("export.xml");
    const std::string value(2000, 'v');
    std::string text;
    for (int i = 0; i < 480; ++i)
        text += "some text ";
    constexpr int kObjects = 1800;
    {
        std::ofstream out(file, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<DATABASE name=\"Gr\xF6\xDF"
               "e\">\n";
        for (int i = 0; i < kObjects; ++i)
            out << "<OBJECT xmlid=\"" << i << "\" NAME=\"" << value << "\">" << text << "</OBJECT>\n";
        out << "</DATABASE>\n";
    }
    ASSERT_GT(std::filesystem::file_size(file), 10u * 1000 * 1000);
    vc_XmlData xml;
    ASSERT_TRUE(xml.read(vc_String(file.c_str()))) << xml.error().copyAsUTF8();
    const vc_XmlElement* database = xml.getChild(vc_String(L"DATABASE"));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->getAttribute(vc_String(L"name"))->getAttribValue().wstr(), L"Gr\u00f6\u00dfe");
    ASSERT_EQ(database->getChildCount(), kObjects);
    const vc_XmlElement* last = database->getChildAt(kObjects - 1);
    EXPECT_EQ(last->getAttribute(vc_String(L"xmlid"))->getAttribValue().wstr(), std::to_wstring(kObjects - 1));
    EXPECT_EQ(last->getAttribute(vc_String(L"NAME"))->getAttribValue().copyAsUTF8(), value);
    EXPECT_EQ(last->getElementValue().copyAsUTF8(), text);
}

}  // namespace vc_XmlData_large_test
