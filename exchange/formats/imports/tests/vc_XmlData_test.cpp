// The XML tree of the imports: an element's own text (text and CDATA, not
// that of its children), attributes, children in order, and what is never
// taken in: documents with entities of their own (outside or not), nesting
// beyond the parser's limit, and anything but a regular file.

#include "vc_HostileXml.h"
#include "vc_StringPrint.h"
#include "vc_XmlData.h"
#include "win_codepage.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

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

// Every hostile document through the file road of both XML imports: refused
// with a reason naming the file, or read with the predefined entities and
// character references as their characters, in text and attributes alike.
TEST(XmlData, DocumentsWithEntitiesOfTheirOwnAreRefusedNamingTheFile)
{
    wintest::TempDir dir;
    for (const hostilexml::Case& c : hostilexml::cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("case.xml");
        wintest::writeBytes(path,
                            "<?xml version=\"1.0\"?>\n" + c.prolog + "<R v=\"" + c.value + "\">" + c.text + "</R>");
        vc_XmlData xml;
        const bool read = xml.read(vc_String(path.c_str()));
        if (c.refused) {
            EXPECT_FALSE(read);
            EXPECT_EQ(xml.root(), nullptr);
            EXPECT_NE(xml.error().wstr().find(vc_String(path.c_str()).wstr()), std::wstring::npos)
                << xml.error().asChar();
            EXPECT_NE(xml.error().wstr().find(L"entity"), std::wstring::npos) << xml.error().asChar();
            continue;
        }
        ASSERT_TRUE(read) << xml.error().asChar();
        const vc_String text(win::utf8ToWide(c.readText));
        const vc_String value(win::utf8ToWide(c.readValue));
        EXPECT_EQ(xml.root()->getElementValue(), text);
        ASSERT_NE(xml.root()->getAttribute(vc_String(L"v")), nullptr);
        EXPECT_EQ(xml.root()->getAttribute(vc_String(L"v"))->getAttribValue(), value);
    }
}

// A FIFO in the file's place is refused at once, neither waited for nor
// read without end.
TEST(XmlData, OnlyRegularFilesAreRead)
{
    wintest::TempDir dir;
    const std::string fifo = dir.file("pipe.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    vc_XmlData xml;
    bool read = true;
    EXPECT_TRUE(hostilexml::returnsOnFifo(fifo, [&] { read = xml.read(vc_String(fifo.c_str())); }));
    EXPECT_FALSE(read);
    EXPECT_NE(xml.error().wstr().find(L"pipe.xml"), std::wstring::npos) << xml.error().asChar();
    EXPECT_FALSE(xml.read(vc_String(dir.path().c_str()))) << "a folder";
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
