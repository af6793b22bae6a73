// Large documents: more than 10 MB of long elements (as a database export
// is) are read in every encoding, while what one element may hold stays
// bounded (a text, an attribute value or a name over libxml2's limits, a
// nesting over its depth) and entities stay refused in a large document too.

#include "vc_HostileXml.h"
#include "vc_XmlParser.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <string>

namespace vc_XmlParser_large_test {

// The element values (long, with a letter outside ASCII; Latin-1) and texts
// (long runs of ASCII, which libxml2 read in one piece from memory beyond
// its lookup limit of 10 MB).
const std::string kValue = hostilexml::repeated("v\xE9", 1000);
const std::string kText = hostilexml::repeated("some text ", 480);
constexpr int kElements = 2000;  // 2000 elements of about 6 KB: 12 MB

std::string latin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    for (const char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (b >> 6));
            utf8 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return utf8;
}

std::string latin1ToUtf16le(const std::string& latin1)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : latin1) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// The export as Latin-1 text, before its encoding.
std::string exportText(const std::string& declaration, const std::string& prolog = "")
{
    std::string text = declaration + "\n" + prolog + "<DB>\n";
    text.reserve(kElements * (kValue.size() + kText.size() + 40) + 200);
    for (int i = 0; i < kElements; ++i)
        text += "<O id=\"" + std::to_string(i) + "\" value=\"" + kValue + "\">" + kText + "</O>\n";
    return text + "</DB>\n";
}

struct Encoding {
    const char* name;
    std::string (*encode)(const std::string& prolog);  // the export with that prolog
};

const Encoding kEncodings[] = {
    {"UTF-8",
     [](const std::string& prolog) {
         return latin1ToUtf8(exportText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", prolog));
     }},
    {"ISO-8859-1",
     [](const std::string& prolog) { return exportText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", prolog); }},
    {"UTF-16",
     [](const std::string& prolog) {
         return latin1ToUtf16le(exportText("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", prolog));
     }},
};

TEST(XmlParserLarge, MoreThanTenMegabytesOfLongElementsAreReadInEveryEncoding)
{
    for (const Encoding& encoding : kEncodings) {
        SCOPED_TRACE(encoding.name);
        const std::string bytes = encoding.encode("");
        ASSERT_GT(bytes.size(), 10u * 1000 * 1000);
        std::wstring error;
        const vc_XmlDocument parsed = vc_XmlParser::parse(bytes, L"export.xml", error, true);
        ASSERT_NE(parsed, nullptr) << std::string(error.begin(), error.end());
        EXPECT_EQ(error, L"");
        const xmlNode* root = xmlDocGetRootElement(parsed.get());
        int count = 0;
        const xmlNode* last = nullptr;
        for (const xmlNode* child = root->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE) {
                ++count;
                last = child;
            }
        EXPECT_EQ(count, kElements);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(vc_XmlParser::attribute(last, "id"), std::to_string(kElements - 1));
        EXPECT_EQ(vc_XmlParser::attribute(last, "value"), latin1ToUtf8(kValue));
        EXPECT_EQ(vc_XmlParser::text(last), latin1ToUtf8(kText));
    }
}

TEST(XmlParserLarge, WhatOneElementMayHoldStaysBounded)
{
    const std::string huge(11 * 1000 * 1000, 'x');
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<D>";
    for (int i = 0; i < 300; ++i)
        deep += "</D>";
    const struct {
        const char* what;
        std::string document;
    } cases[] = {
        {"a text of 11 M characters", "<A>" + huge + "</A>"},
        {"an attribute value of 11 M characters", "<A v=\"" + huge + "\"/>"},
        {"a name of 60000 characters", "<A" + std::string(60000, 'n') + "/>"},
        {"300 levels of elements", "<A>" + deep + "</A>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool latin1 : {false, true}) {
            const std::string declaration =
                latin1 ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" : "<?xml version=\"1.0\"?>\n";
            std::wstring error;
            EXPECT_EQ(vc_XmlParser::parse(declaration + c.document, L"big.xml", error), nullptr);
            EXPECT_EQ(error.rfind(L"big.xml is over the XML reader's limits (", 0), 0u)
                << std::string(error.begin(), error.end());
        }
    }
}

TEST(XmlParserLarge, EntitiesAreRefusedInALargeDocumentToo)
{
    // The entity used in the last element, after 12 MB (the small documents of every hostile case are tried by
    // the parser's own test).
    for (const char* name : {"billion laughs in text", "outside entity in text", "inner entity in an attribute"}) {
        SCOPED_TRACE(name);
        const hostilexml::Case* found = nullptr;
        for (const hostilexml::Case& c : hostilexml::cases())
            if (c.name == std::string(name))
                found = &c;
        ASSERT_NE(found, nullptr);
        std::string bytes = kEncodings[1].encode(found->prolog);
        bytes.resize(bytes.size() - std::string("</DB>\n").size());
        bytes += "<O>" + found->text + "</O><P v=\"" + found->value + "\"/></DB>";
        std::wstring error;
        EXPECT_EQ(vc_XmlParser::parse(bytes, L"export.xml", error), nullptr);
        EXPECT_EQ(error.rfind(L"export.xml ", 0), 0u);
        EXPECT_NE(error.find(L"entity"), std::wstring::npos) << std::string(error.begin(), error.end());
    }
}

}  // namespace vc_XmlParser_large_test
