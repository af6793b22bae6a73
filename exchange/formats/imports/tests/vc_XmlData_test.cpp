// The XML tree of the imports: an element's own text (text and CDATA, not
// that of its children), attributes, children in order, and what is never
// taken in: entities (outside or not) and nesting beyond the parser's limit.

#include "vc_XmlData.h"

#include <gtest/gtest.h>

#include <string>

namespace vc_XmlData_test {

TEST(XmlData, ElementsKeepTheirOwnTextAttributesAndChildren)
{
    vc_XmlData xml;
    ASSERT_TRUE(xml.readMemory("<A x='1' y=\"a &amp; b\">t<![CDATA[<c>]]><B>inner</B>u<C/></A>"));
    EXPECT_EQ(xml.getChild(vc_String(L"B")), nullptr);
    const vc_XmlElement* a = xml.getChild(vc_String(L"A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getElementValue().wstr(), L"t<c>u");
    ASSERT_NE(a->getAttribute(vc_String(L"y")), nullptr);
    EXPECT_EQ(a->getAttribute(vc_String(L"y"))->getAttribValue().wstr(), L"a & b");
    EXPECT_EQ(a->getAttribute(vc_String(L"X")), nullptr);
    ASSERT_EQ(a->getChildCount(), 2);
    EXPECT_EQ(a->getChildAt(0)->getElementName().wstr(), L"B");
    EXPECT_EQ(a->getChildAt(0)->getElementValue().wstr(), L"inner");
    EXPECT_EQ(a->getChildAt(1)->getElementName().wstr(), L"C");
    EXPECT_EQ(a->getChildAt(2), nullptr);
    EXPECT_EQ(a->getChildAt(-1), nullptr);
}

TEST(XmlData, EntitiesAreNeverSubstituted)
{
    vc_XmlData xml;
    ASSERT_TRUE(xml.readMemory("<!DOCTYPE A [<!ENTITY in \"inner\"><!ENTITY out SYSTEM \"/etc/hostname\">]>"
                               "<A>[&in;][&out;]</A>"));
    EXPECT_EQ(xml.root()->getElementValue().wstr(), L"[][]");
}

TEST(XmlData, DamagedOrTooDeepInputIsRefused)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<E>";
    for (int i = 0; i < 5000; ++i)
        deep += "</E>";
    for (const std::string& bytes : {std::string("<A><B></A>"), std::string("text"), std::string(), deep}) {
        SCOPED_TRACE(bytes.substr(0, 20));
        vc_XmlData xml;
        EXPECT_FALSE(xml.readMemory(bytes));
        EXPECT_EQ(xml.root(), nullptr);
        EXPECT_FALSE(xml.error().isEmpty());
    }
    vc_XmlData missing;
    EXPECT_FALSE(missing.read(vc_String(L"/nonexistent/folder/file.xml")));
    EXPECT_FALSE(missing.error().isEmpty());
}

}  // namespace vc_XmlData_test
