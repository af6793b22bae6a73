// The template reference of a list field: the objects grouped by row
// template, each group sorted and summed by its row template's own fields,
// the whole list ordered by the field's sort clause; row templates read once
// through the document interface and never from outside their folder.

#include "list_test_world.h"

#include "ow_GlobalContext.h"
#include "rtfInterface.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace list_reference_test {

// Documents by full name (compared without regard to case), their keyword
// lists, and the names opened.
class ReferenceDocuments : public rtfInterface {
public:
    int openRtfFile(const std::wstring& name, bool, bool) override
    {
        opened.push_back(name);
        for (const auto& document : keywords)
            if (lower(document.first) == lower(name)) {
                active = name;
                return 0;
            }
        return -1;
    }
    int closeRtfFile(bool save) override
    {
        closedWithSave = closedWithSave || save;
        active.clear();
        return 0;
    }
    std::wstring getAllKeywords(bool) override
    {
        for (const auto& document : keywords)
            if (lower(document.first) == lower(active))
                return document.second;
        return L"";
    }
    std::wstring getActivDocName() override { return active; }

    static std::wstring lower(std::wstring text)
    {
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towlower(c));
        return text;
    }

    std::map<std::wstring, std::wstring> keywords;
    std::vector<std::wstring> opened;
    std::wstring active;
    bool closedWithSave = false;
};

struct ResolvedReference {
    std::vector<std::wstring> names;
    std::vector<std::wstring> groups;
    std::wstring finalList;
    std::size_t sumLines = 0;
    bool fileReference = false;
};

class ListReferenceTest : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        define("TPL", "ZEL-PIPE", 0);
        define("TAG", "ZEL-PIPE", 0);
        previousEngine = rtfInterface::install(&documents);
        rtfInterface::setDriver(L"test");
        if (!ow_GlobalContext::instance().errorManager()) {
            errors = std::make_unique<zel_ErrorManager>();
            ow_GlobalContext::instance().setErrorManager(errors.get());
        }
    }
    void TearDown() override
    {
        rtfInterface::setDriver(nullptr);
        rtfInterface::install(previousEngine);
        if (errors)
            ow_GlobalContext::instance().setErrorManager(nullptr);
        errors.reset();
        for (zel_PropertyObject* line : lines)
            delete line;
        ListTest::TearDown();
    }

    zel_WorldObject* pipe(const wchar_t* name, const wchar_t* tpl, const wchar_t* tag = nullptr)
    {
        zel_WorldObject* made = make("ZEL-PIPE", name);
        if (tpl)
            set(made, "TPL", tpl);
        if (tag)
            set(made, "TAG", tag);
        return made;
    }
    // The row templates' folder, with the closing separator of folders.
    std::wstring folder() const { return vc_String(reportFolder().c_str()).wstr() + L"/"; }

    ResolvedReference resolve(const wchar_t* expression, const std::vector<zel_PropertyObject*>& objects,
                              const wchar_t* attached = L"")
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* o : objects)
            list.append(o);
        vc_Collection<vc_String> names;
        vc_Collection<vc_Collection<zel_PropertyObject>> groups;
        vc_Collection<zel_PropertyObject> sumLines;
        vc_Collection<zel_PropertyObject> finalList;
        ResolvedReference r;
        lister().resolveTemplateReference(zel_UcString(expression), zel_UcString(attached), vc_String(folder()), list,
                                          names, groups, sumLines, finalList, r.fileReference);
        for (std::uint32_t i = 0; i < names.count(); ++i)
            r.names.push_back(names.at(i)->wstr());
        for (std::uint32_t i = 0; i < groups.count(); ++i)
            r.groups.push_back(namesOf(*groups.at(i)));
        for (std::uint32_t i = 0; i < finalList.count(); ++i) {
            zel_PropertyObject* o = finalList.at(i);
            zel_Property* sum = o->getProperty(zel_UcString("SUM"));
            r.finalList += (i ? L"," : L"") + (sum ? L"sum" + textOf(sum) : std::wstring(o->name().asWChar()));
        }
        r.sumLines = sumLines.count();
        for (std::uint32_t i = 0; i < sumLines.count(); ++i)
            lines.push_back(sumLines.at(i));
        names.clearAndDestroy();
        groups.clearAndDestroy();
        return r;
    }

    ReferenceDocuments documents;
    std::unique_ptr<zel_ErrorManager> errors;
    rtfInterface* previousEngine = nullptr;
    std::vector<zel_PropertyObject*> lines;
};

}  // namespace list_reference_test

using namespace list_reference_test;

TEST_F(ListReferenceTest, FileReferencesGroupByTemplateInOrderOfFirstAppearance)
{
    zel_WorldObject* a = pipe(L"a", L"x");
    zel_WorldObject* b = pipe(L"b", L"Y.rtf");
    zel_WorldObject* c = pipe(L"c", L"X");
    zel_WorldObject* none = pipe(L"n", nullptr);
    for (const wchar_t* kind : {L"FILEREFERENCE", L"fileReference"}) {
        const std::wstring expression = L"P_treeobjects.x<" + std::wstring(kind) + L":TPL>";
        const ResolvedReference r = resolve(expression.c_str(), {a, b, c, none});
        EXPECT_TRUE(r.fileReference);
        EXPECT_EQ(r.names, (std::vector<std::wstring>{folder() + L"x.rtf", folder() + L"Y.rtf", folder() + L".rtf"}));
        EXPECT_EQ(r.groups, (std::vector<std::wstring>{L"a,c", L"b", L"n"}));
        EXPECT_EQ(r.finalList, L"a,c,b,n");
    }
}

TEST_F(ListReferenceTest, WithoutReferenceOneGroupNamedByTheAttachedText)
{
    zel_WorldObject* a = pipe(L"a", L"x");
    zel_WorldObject* b = pipe(L"b", L"y");
    const ResolvedReference r = resolve(L"P_treeobjects.x", {a, b}, L"row.rtf");
    EXPECT_FALSE(r.fileReference);
    EXPECT_EQ(r.names, std::vector<std::wstring>{L"row.rtf"});
    EXPECT_EQ(r.groups, std::vector<std::wstring>{L"a,b"});
    EXPECT_EQ(r.finalList, L"a,b");
}

TEST_F(ListReferenceTest, SortClauseOrdersTheWholeListAcrossGroups)
{
    zel_WorldObject* a = pipe(L"a", L"x", L"1");
    zel_WorldObject* b = pipe(L"b", L"y", L"3");
    zel_WorldObject* c = pipe(L"c", L"x", L"2");
    const struct {
        const wchar_t* expression;
        const wchar_t* order;
    } cases[] = {
        {L"P_treeobjects.x<FILEREFERENCE:TPL>[SORT:TAG,DSC]", L"b,c,a"},
        {L"P_treeobjects.x<FILEREFERENCE:TPL>[SORT:TAG;ASC]", L"a,c,b"},
        {L"P_treeobjects.x<FILEREFERENCE:TPL>[sort:TAG,DSC]", L"a,c,b"},
        {L"P_treeobjects.x<FILEREFERENCE:TPL>[SORTED:TAG,DSC]", L"a,c,b"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(resolve(one.expression, {a, b, c}).finalList, one.order) << one.expression;
}

// The sort clause reads its keys under their exchange names for the
// objects' type, as the row templates' sort fields do.
TEST_F(ListReferenceTest, TheSortClauseReadsKeysUnderTheirExchangeNames)
{
    writeFile(cfgFolder() + "/ranks.aex", "REPORT;*;ZEL-PIPE;RANK;TAG\r\n");
    set(project, "ATTEXCHANGE", L"ranks");
    zel_WorldObject* a = pipe(L"a", L"x", L"2");
    zel_WorldObject* b = pipe(L"b", L"y", L"1");
    zel_WorldObject* c = pipe(L"c", L"x", L"3");
    // Grouped by template the list is a,c,b; keys that read nothing would
    // leave it in no particular order.
    EXPECT_EQ(resolve(L"P_treeobjects.x<FILEREFERENCE:TPL>[SORT:RANK,ASC]", {a, b, c}).finalList, L"b,a,c");
    EXPECT_EQ(resolve(L"P_treeobjects.x<FILEREFERENCE:TPL>[SORT:RANK,DSC]", {a, b, c}).finalList, L"c,a,b");
}

TEST_F(ListReferenceTest, RowTemplatesSortTheirGroupAndSumItIntoLines)
{
    documents.keywords[folder() + L"sorted.rtf"] = L"P_name$SORT(P_name,DSC)$";
    documents.keywords[folder() + L"summed.rtf"] = L"TAG$SUM$";
    zel_WorldObject* s1 = pipe(L"s1", L"sorted");
    zel_WorldObject* u1 = pipe(L"u1", L"summed", L"A");
    zel_WorldObject* s2 = pipe(L"s2", L"sorted");
    zel_WorldObject* u2 = pipe(L"u2", L"summed", L"A");
    zel_WorldObject* u3 = pipe(L"u3", L"summed", L"B");
    const ResolvedReference r = resolve(L"P_treeobjects.x<FILEREFERENCE:TPL>", {s1, u1, s2, u2, u3});
    EXPECT_EQ(r.finalList, L"s2,s1,sum2,sum1");
    EXPECT_EQ(r.sumLines, 2u);
    // The summed group now holds its (unnamed) sum lines.
    EXPECT_EQ(r.groups, (std::vector<std::wstring>{L"s2,s1", L","}));
}

TEST_F(ListReferenceTest, ADocumentReadOnceIsNotOpenedAgain)
{
    documents.keywords[folder() + L"row.rtf"] = L"P_name$SORT(P_name,DSC)$";
    zel_WorldObject* a = pipe(L"a", L"row");
    zel_WorldObject* b = pipe(L"b", L"ROW");
    EXPECT_EQ(resolve(L"x<FILEREFERENCE:TPL>", {a, b}).finalList, L"b,a");
    EXPECT_EQ(resolve(L"x<FILEREFERENCE:TPL>", {a, b}).finalList, L"b,a");
    ASSERT_EQ(documents.opened.size(), 1u);
    // Row template names are looked up without regard to case.
    EXPECT_EQ(ReferenceDocuments::lower(documents.opened[0]), ReferenceDocuments::lower(folder() + L"row.rtf"));
    EXPECT_FALSE(documents.closedWithSave);
}

TEST_F(ListReferenceTest, AFailedDocumentIsReportedWithItsNameAsText)
{
    zel_WorldObject* a = pipe(L"b", L"missing%s%n");
    zel_WorldObject* b = pipe(L"a", L"missing%s%n");
    testing::internal::CaptureStdout();
    const ResolvedReference r = resolve(L"x<FILEREFERENCE:TPL>", {a, b});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string name = vc_String(ReferenceDocuments::lower(folder()).c_str()).copyAsUTF8() + "missing%s%n.rtf";
    EXPECT_NE(out.find("Failed to access report template '" + name + "'."), std::string::npos) << out;
    // Unsorted, without sums, still listed.
    EXPECT_EQ(r.finalList, L"b,a");
    EXPECT_EQ(lister().getStatus(), zel_ListToRtf::Ready);
}

TEST_F(ListReferenceTest, NamesFromObjectDataStayInsideTheirFolder)
{
    documents.keywords[folder() + L"../outside.rtf"] = L"P_name$SORT(P_name,DSC)$";
    zel_WorldObject* a = pipe(L"a", L"../outside");
    zel_WorldObject* b = pipe(L"b", L"../outside");
    testing::internal::CaptureStdout();
    ResolvedReference r = resolve(L"x<FILEREFERENCE:TPL>", {a, b});
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(documents.opened.empty());
    EXPECT_EQ(r.finalList, L"a,b");

    // Without documents the template is not read from there either, and the
    // run stops as for a template that cannot be opened.
    rtfInterface::setDriver(nullptr);
    listtest::ListTest::writeFile(reportFolder() + "/../outside.rtf", "$SORT(P_name,DSC)$\n");
    testing::internal::CaptureStdout();
    r = resolve(L"x<FILEREFERENCE:TPL>", {a, b});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.finalList, L"a,b");
    EXPECT_EQ(lister().getStatus(), zel_ListToRtf::CannotOpenTemplateFile);
}

TEST_F(ListReferenceTest, WithoutDocumentsTheTemplateFileIsRead)
{
    rtfInterface::setDriver(nullptr);
    zel_ListToRtf probe;
    testing::internal::CaptureStdout();
    probe.openTemplateFile(L"/nonexistent/row.rtf");
    testing::internal::GetCapturedStdout();
    if (probe.getStatus() != zel_ListToRtf::CannotOpenTemplateFile)
        GTEST_SKIP() << "template files are not opened by this build";

    listtest::ListTest::writeFile(reportFolder() + "/row.rtf", "{\\rtf1 $P_name$ $SORT(P_name,DSC)$\n$SUM$ }\n");
    zel_WorldObject* a = pipe(L"a", L"row");
    zel_WorldObject* b = pipe(L"b", L"row");
    const ResolvedReference r = resolve(L"x<FILEREFERENCE:TPL>", {a, b});
    EXPECT_EQ(r.finalList, L"sum1,sum1");
    EXPECT_EQ(r.sumLines, 2u);
    EXPECT_EQ(lister().getStatus(), zel_ListToRtf::Ready);
}
