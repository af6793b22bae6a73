// The XML parsing every reader shares: documents with entities of their own
// are refused whatever the kind and wherever used, with a reason naming the
// input; predefined entities and character references read as their
// characters in text and attributes; an outside DTD or entity is never
// read; damaged documents are refused; texts and attributes are read
// across their pieces.

#include "vc_HostileXml.h"
#include "vc_XmlParser.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace vc_XmlParser_test {

std::string document(const hostilexml::Case& c)
{
    return "<?xml version=\"1.0\"?>\n" + c.prolog + "<R v=\"" + c.value + "\">" + c.text + "</R>";
}

// The first line of the outside file, which no reading may show.
std::string outsideSecret()
{
    std::ifstream in(hostilexml::kOutsideFile);
    std::string line;
    std::getline(in, line);
    return line.size() >= 3 ? line : std::string();
}

TEST(XmlParser, HostileDocumentsAreRefusedAndPredefinedEntitiesRead)
{
    const std::string secret = outsideSecret();
    for (const hostilexml::Case& c : hostilexml::cases()) {
        SCOPED_TRACE(c.name);
        std::wstring error;
        const vc_XmlDocument parsed = vc_XmlParser::parse(document(c), L"case.xml", error);
        if (c.refused) {
            EXPECT_EQ(parsed, nullptr);
            EXPECT_EQ(error.rfind(L"case.xml ", 0), 0u) << "the reason names the input";
            EXPECT_NE(error.find(L"entity"), std::wstring::npos);
            continue;
        }
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(error, L"");
        const xmlNode* root = xmlDocGetRootElement(parsed.get());
        EXPECT_EQ(vc_XmlParser::text(root), c.readText);
        EXPECT_EQ(vc_XmlParser::attribute(root, "v"), c.readValue);
        if (!secret.empty()) {
            EXPECT_EQ(vc_XmlParser::text(root).find(secret), std::string::npos);
        }
    }
}

TEST(XmlParser, DamagedDocumentsAreRefusedWithTheParsersReason)
{
    for (const std::string& bytes : {std::string("<A><B></A>"), std::string("text"), std::string(),
                                     std::string("<?xml version=\"1.0\"?>"), std::string("<A>&nobody;</A>")}) {
        SCOPED_TRACE(bytes);
        std::wstring error;
        EXPECT_EQ(vc_XmlParser::parse(bytes, L"part.xml", error), nullptr);
        EXPECT_EQ(error.rfind(L"part.xml ", 0), 0u) << "the reason names the input";
    }
    std::wstring error;
    vc_XmlParser::parse("<A>\n<B>\n</A>", L"part.xml", error);
    EXPECT_NE(error.find(L"line 3"), std::wstring::npos) << "the line of the fault";
}

TEST(XmlParser, TextsAndAttributesAreReadAcrossTheirPieces)
{
    std::wstring error;
    const vc_XmlDocument parsed =
        vc_XmlParser::parse("<A xmlns:s='urn:s' s:x='in s' x='plain' y='a&#10;b'>one<B>two<C>three</C></B>"
                            "<![CDATA[<four>]]><!-- no --><?pi no?>five</A>",
                            L"pieces.xml", error);
    ASSERT_NE(parsed, nullptr) << std::string(error.begin(), error.end());
    const xmlNode* root = xmlDocGetRootElement(parsed.get());
    EXPECT_EQ(vc_XmlParser::text(root), "onetwothree<four>five");
    EXPECT_EQ(vc_XmlParser::text(root->children), "one") << "a text node's own text";
    EXPECT_EQ(vc_XmlParser::attribute(root, "x"), "in s") << "the first of that name, whatever its namespace";
    EXPECT_EQ(vc_XmlParser::attributeText(vc_XmlParser::findAttributeNs(root, "x", nullptr)), "plain");
    EXPECT_EQ(vc_XmlParser::attributeText(vc_XmlParser::findAttributeNs(root, "x", "urn:s")), "in s");
    EXPECT_EQ(vc_XmlParser::findAttributeNs(root, "y", "urn:s"), nullptr);
    EXPECT_EQ(vc_XmlParser::attribute(root, "y"), "a\nb");
    EXPECT_EQ(vc_XmlParser::attribute(root, "missing"), "");

    const vc_XmlDocument blanks = vc_XmlParser::parse("<A>\n  <B> </B>\n</A>", L"blanks.xml", error, true);
    ASSERT_NE(blanks, nullptr);
    EXPECT_EQ(vc_XmlParser::text(xmlDocGetRootElement(blanks.get())), " ")
        << "blanks between elements dropped, an element's only text kept";
}

}  // namespace vc_XmlParser_test
