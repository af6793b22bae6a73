// The list generator's small services: the caches in front of the document
// interface, the decoding of RTF umlaut escapes, the escaping of markup in XML
// output values, and the user's report container.

#include "zel_ListToRtf.h"

#include "ow_GlobalContext.h"
#include "ow_NamedContainer.h"
#include "project_test_support.h"
#include "rtfInterface.h"
#include "zel_TableLine.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace list_services_test {

// A document engine that answers from tables and records what it was asked.
class ServiceDocuments : public rtfInterface {
public:
    std::wstring getAllKeywords(bool contentOnly) override
    {
        calls.push_back(L"keywords " + active + (contentOnly ? L" content" : L" full"));
        return keywords[active + (contentOnly ? L"|c" : L"|f")];
    }
    std::wstring getActivDocName() override { return active; }
    std::wstring getCustomDocPropty(const std::wstring& name) override
    {
        calls.push_back(L"property " + active + L" " + name);
        return properties[active + L"|" + name];
    }

    std::wstring active;
    std::map<std::wstring, std::wstring> keywords;
    std::map<std::wstring, std::wstring> properties;
    std::vector<std::wstring> calls;
};

class ListServicesTest : public ::testing::Test {
protected:
    // The engine of the start-up is put back for the tests that follow.
    void SetUp() override { previous = rtfInterface::install(&documents); }
    void TearDown() override { rtfInterface::install(previous); }

    rtfInterface* previous = nullptr;

    ServiceDocuments documents;
    zel_ListToRtf generator;
};

std::wstring markupEscaped(const zel_ListToRtf& generator, const std::wstring& text)
{
    zel_UcTokenString value(text.c_str());
    generator.escapeMarkup(value);
    return value.asWChar();
}

}  // namespace list_services_test

using namespace list_services_test;

TEST_F(ListServicesTest, KeywordListsAreReadOncePerDocumentAndKind)
{
    documents.keywords[L"C:\\T\\Row.rtf|c"] = L"P_name$SUM$";
    documents.keywords[L"C:\\T\\Row.rtf|f"] = L"HEAD$P_name$SUM$";

    // A named document not read yet: the caller must open it first.
    EXPECT_EQ(generator.documentKeywordList(L"c:\\t\\row.rtf", true), nullptr);
    EXPECT_TRUE(documents.calls.empty());

    documents.active = L"C:\\T\\Row.rtf";
    const wchar_t* content = generator.documentKeywordList(nullptr, true);
    ASSERT_NE(content, nullptr);
    EXPECT_STREQ(content, L"P_name$SUM$");

    // Named in any case, the document's list now comes from the cache.
    documents.active = L"other.rtf";
    EXPECT_STREQ(generator.documentKeywordList(L"c:\\t\\ROW.RTF", true), L"P_name$SUM$");
    // The full list is another entry.
    EXPECT_EQ(generator.documentKeywordList(L"C:\\T\\Row.rtf", false), nullptr);
    documents.active = L"C:\\T\\Row.rtf";
    EXPECT_STREQ(generator.documentKeywordList(nullptr, false), L"HEAD$P_name$SUM$");
    EXPECT_STREQ(generator.documentKeywordList(nullptr, true), L"P_name$SUM$");

    const std::vector<std::wstring> expected = {L"keywords C:\\T\\Row.rtf content", L"keywords C:\\T\\Row.rtf full"};
    EXPECT_EQ(documents.calls, expected);
}

TEST_F(ListServicesTest, CustomPropertiesAreCachedByDocumentAndName)
{
    documents.active = L"a.docx";
    documents.properties[L"a.docx|reportProp_1"] = L"hasTableOnly";
    documents.properties[L"b.docx|reportProp_1"] = L"hasContentOnly";

    EXPECT_STREQ(generator.customDocumentProperty(L"reportProp_1"), L"hasTableOnly");
    documents.properties[L"a.docx|reportProp_1"] = L"changed";
    // Kept for the generator's life, whatever the letter case of the name.
    EXPECT_STREQ(generator.customDocumentProperty(L"REPORTPROP_1"), L"hasTableOnly");
    documents.active = L"b.docx";
    EXPECT_STREQ(generator.customDocumentProperty(L"reportProp_1"), L"hasContentOnly");
    EXPECT_STREQ(generator.customDocumentProperty(L"missing"), L"");
    EXPECT_EQ(documents.calls.size(), 3u);
}

TEST(ListUmlautsTest, SixEscapesAreDecodedAndNoOther)
{
    const struct {
        const wchar_t* text;
        const wchar_t* decoded;
    } cases[] = {
        {L"P_gr\\'fc\\'dfe", L"P_gr\u00FC\\'dfe"},
        {L"\\'c4\\'e4\\'d6\\'f6\\'dc\\'fc", L"\u00C4\u00E4\u00D6\u00F6\u00DC\u00FC"},
        {L"\\'fc\\'fc", L"\u00FC\u00FC"},
        {L"plain", L"plain"},
        {L"", L""},
        {L"\\'C4", L"\\'C4"},  // the escapes are lower case
    };
    for (const auto& c : cases)
        EXPECT_STREQ(zel_ListToRtf::decodeUmlauts(c.text), c.decoded) << c.text;
}

TEST(ListMarkupTest, ReferencesForMarkupAndCharactersOutsideAscii)
{
    zel_ListToRtf narrow;
    zel_ListToRtf unicode;
    unicode.setUnicodeOutput(true);
    const struct {
        std::wstring text;
        std::wstring narrowOutput;
        std::wstring unicodeOutput;
    } cases[] = {
        {L"plain text", L"plain text", L"plain text"},
        {L"a<b & c>d", L"a&lt;b &amp; c&gt;d", L"a&lt;b &amp; c&gt;d"},
        {L"\"x\" 'y'", L"&quot;x&quot; &apos;y&apos;", L"&quot;x&quot; &apos;y&apos;"},
        {L"a\r\nb\nc\rd\te", L"a&#10;b&#10;c\rd&#9;e", L"a&#10;b&#10;c\rd&#9;e"},
        {L"caf\u00E9 \u20AC", L"caf&#233; &#8364;", L"caf\u00E9 \u20AC"},
        {L"\u2018q\u2019", L"&lsquo;q&rsquo;", L"&lsquo;q&rsquo;"},
        {L"\r", L"\r", L"\r"},
        {L"", L"", L""},
        // An attribute value cannot be closed early by the data.
        {L"\" onload=\"x", L"&quot; onload=&quot;x", L"&quot; onload=&quot;x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(markupEscaped(narrow, c.text), c.narrowOutput);
        EXPECT_EQ(markupEscaped(unicode, c.text), c.unicodeOutput);
    }
}

TEST(ListMarkupTest, AnUnchangedTextKeepsItsSeparator)
{
    zel_ListToRtf generator;
    zel_UcTokenString value(L"a;b", L";");
    generator.escapeMarkup(value);
    EXPECT_EQ(value.wordNumber(), 2);
    zel_UcTokenString changed(L"a<;b", L";");
    generator.escapeMarkup(changed);
    EXPECT_STREQ(changed.asWChar(), L"a&lt;;b");
}

class ListReportContainerTest : public projecttest::ProjectTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setReportContainer(nullptr);
        ProjectTest::TearDown();
    }
};

TEST_F(ListReportContainerTest, ObjectsGoIntoTheRegisteredContainerOnly)
{
    zel_PropertyObject* a = world("ZEL-PIPE");
    zel_PropertyObject* b = world("ZEL-VALV");
    vc_Collection<zel_PropertyObject> list;
    list.append(a);
    list.append(b);

    // Nothing registered: nothing happens, also for no list.
    zel_ListToRtf::addToReportContainer(&list);
    zel_ListToRtf::addToReportContainer(nullptr);

    auto* container = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer();
    container->setType("CTN-REPO");
    ow_GlobalContext::instance().setReportContainer(container);
    zel_ListToRtf::addToReportContainer(nullptr);
    EXPECT_EQ(container->objects().size(), 0u);
    zel_ListToRtf::addToReportContainer(&list);
    vc_Collection<zel_PropertyObject> held;
    container->collectObjects(held);
    ASSERT_EQ(held.count(), 2u);
    EXPECT_EQ(held.at(0), a);
    EXPECT_EQ(held.at(1), b);
}
