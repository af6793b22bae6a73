// Lists made as documents through the RTF document interface: table-only and
// content-only row templates, read back from the written RTF.

#include "list_test_world.h"

#include "../../documents/tests/rtf_recording_engine.h"
#include "rtfInterface.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>

namespace list_document_test {

std::wstring wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

const char* const kHeader = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";

std::string userProps(const char* kind)
{
    return std::string("{\\*\\userprops {\\propname reportProp_1}\\proptype30{\\staticval ") + kind + "}}\n";
}

class ListDocument : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        rtfInterface::setDriver(L"RTF");
        writeFile(reportFolder() + "/main.rtf", std::string(kHeader) + "\\pard Plant $P_name$\\par $" +
                                                    listtest::kChildren + "<row.rtf>$\\pard End\\par}");
    }
    void TearDown() override
    {
        rtfInterface::setDriver(nullptr);
        ListTest::TearDown();
    }
    void run()
    {
        zel_ListToRtf& generator = newLister();
        generator.setRecalcAnswer(0);
        generator.generate(PL, zel_UcString(wide(reportFolder() + "/main.rtf").c_str()),
                           zel_UcString(wide(reportFolder()).c_str()),
                           zel_UcString(wide(outFolder() + "/list.rtf").c_str()));
        EXPECT_EQ(generator.getStatus(), 0);
    }
    std::wstring written() { return rtfText::readFile(wide(outFolder() + "/list.rtf")); }
    rtftest::RecordingEngine engine;
};

TEST_F(ListDocument, ATableOnlyRowTemplateRepeatsItsTableRowPerObject)
{
    zel_WorldObject* third = make("ZEL-PIPE", L"PIPE-3");
    link(PL, third);
    set(third, "DESCRIPTION", L"Drain {line}");
    writeFile(reportFolder() + "/row.rtf",
              std::string(kHeader) + userProps("hasTableOnly") +
                  "\\trowd\\cellx2000\\cellx4000\\intbl Pipe\\cell Text\\cell\\row\n"
                  "\\trowd\\cellx2000\\cellx4000\\intbl $P_name$\\cell $DESCRIPTION$\\cell\\row\n}");
    run();
    // The row is there once and repeated twice more: three repetitions.
    EXPECT_EQ(engine.calls(L"initPropertyTable"), std::vector<std::wstring>{L"initPropertyTable(2)"});
    const std::vector<std::wstring> fills = {
        L"replaceTableText(3,0,$P_name$,PIPE-1)", L"replaceTableText(3,0,$DESCRIPTION$,Feed line)",
        L"replaceTableText(3,1,$P_name$,PIPE-2)", L"replaceTableText(3,1,$DESCRIPTION$,Return line)",
        L"replaceTableText(3,2,$P_name$,PIPE-3)", L"replaceTableText(3,2,$DESCRIPTION$,Drain {line})"};
    EXPECT_EQ(engine.calls(L"replaceTableText"), fills);
    EXPECT_EQ(engine.calls(L"releasePropertyTable").size(), 1u);
    const std::vector<std::vector<std::wstring>> rows = {
        {L"Pipe", L"Text"}, {L"PIPE-1", L"Feed line"}, {L"PIPE-2", L"Return line"}, {L"PIPE-3", L"Drain {line}"}};
    EXPECT_EQ(rtfText::tableRows(written()), rows) << "the braces of a value are text of the cell";
    EXPECT_EQ(rtfText::plainText(written()).substr(0, 13), L"Plant PLANT-1");
    EXPECT_EQ(engine.openCount(), 0u) << "every document of the run is closed";
}

TEST_F(ListDocument, AContentOnlyRowTemplateRepeatsItsContentPerObject)
{
    writeFile(reportFolder() + "/row.rtf",
              std::string(kHeader) + userProps("hasContentOnly") + "\\pard - $P_name$: $DESCRIPTION$\\par }");
    run();
    EXPECT_EQ(engine.calls(L"initDocContent"), std::vector<std::wstring>{L"initDocContent(1)"});
    const std::vector<std::wstring> fills = {
        L"replace($P_name$,PIPE-1,false,false)", L"replace($DESCRIPTION$,Feed line,false,false)",
        L"replace($P_name$,PIPE-2,false,false)", L"replace($DESCRIPTION$,Return line,false,false)"};
    std::vector<std::wstring> seen;
    for (const auto& call : engine.calls(L"replace($"))
        if (call.find(L"$P_name$,PIPE") != std::wstring::npos || call.find(L"$DESCRIPTION$") != std::wstring::npos)
            seen.push_back(call);
    EXPECT_EQ(seen, fills);
    EXPECT_EQ(rtfText::plainText(written()), L"Plant PLANT-1\n- PIPE-1: Feed line\n- PIPE-2: Return line\nEnd\n");
}

// A row of a table-only template lists its own objects by a template each
// names; such a template that declares itself content-only is still filled
// as a whole (it was expanded with the force flag) and appended as it is,
// not repeated over the nested list.
TEST_F(ListDocument, AReferencedRowTemplateInATableCellIsAppendedEvenWhenItDeclaresAKind)
{
    zel_WorldObject* child = make("ZEL-PIPE", L"C-1");
    set(child, "TPL", L"inner");
    link(P1, child);
    writeFile(reportFolder() + "/row.rtf", std::string(kHeader) + userProps("hasTableOnly") +
                                               "\\trowd\\cellx2000\\cellx4000\\intbl $P_name$\\cell $" +
                                               listtest::kChildren + "<FILEREFERENCE:TPL>$\\cell\\row\n}");
    writeFile(reportFolder() + "/inner.rtf",
              std::string(kHeader) + userProps("hasContentOnly") + "\\pard <$P_name$>\\par }");
    run();
    EXPECT_EQ(engine.calls(L"initPropertyTable"), std::vector<std::wstring>{L"initPropertyTable(1)"});
    EXPECT_EQ(engine.calls(L"initDocContent"), std::vector<std::wstring>{}) << "the nested row is not repeated";
    EXPECT_NE(rtfText::plainText(written()).find(L"<C-1>"), std::wstring::npos) << rtfText::plainText(written());
    EXPECT_EQ(engine.openCount(), 0u) << "every document of the run is closed";
}

TEST_F(ListDocument, APlainRowTemplateIsFilledOncePerObjectAndAFailureIsSeen)
{
    writeFile(reportFolder() + "/row.rtf", std::string(kHeader) + "\\pard [$P_name$]\\par }");
    run();
    EXPECT_EQ(rtfText::plainText(written()), L"Plant PLANT-1\n[PIPE-1]\n[PIPE-2]\nEnd\n");

    // A main template the document interface cannot open: the run fails
    // visibly instead of looking successful.
    writeFile(reportFolder() + "/main.doc", "not a document");
    zel_ListToRtf& generator = newLister();
    generator.setRecalcAnswer(0);
    generator.generate(PL, zel_UcString(wide(reportFolder() + "/main.doc").c_str()),
                       zel_UcString(wide(reportFolder()).c_str()), zel_UcString(wide(outFolder() + "/x.doc").c_str()));
    EXPECT_NE(generator.getStatus(), 0);
    EXPECT_EQ(rtfInterface::getDriver(), nullptr);
}

// A report object names the properties its document is to carry; the names
// keep their order, and the placeholders of the list are skipped.
TEST_F(ListDocument, TheDocumentTakesTheReportObjectsNamedPropertiesAndAnRtfFileStaysAsWritten)
{
    set(P1, "PROP_DOCUPDATE", L"DESCRIPTION:---:COUNT:999999999::MISSING");
    vc_Collection<vc_String> names;
    vc_Collection<vc_String> values;
    zel_ListToRtf::documentUpdateProperties(P1, names, values);
    std::vector<std::wstring> pairs;
    for (std::uint32_t i = 0; i < names.count(); ++i)
        pairs.push_back(names.at(i)->wstr() + L"=" + values.at(i)->wstr());
    names.clearAndDestroy();
    values.clearAndDestroy();
    EXPECT_EQ(pairs, (std::vector<std::wstring>{L"DESCRIPTION=Feed line", L"COUNT=3", L"MISSING="}));
    zel_ListToRtf::documentUpdateProperties(nullptr, names, values);
    zel_ListToRtf::documentUpdateProperties(P2, names, values);
    EXPECT_EQ(names.count(), 0u);

    // RTF is no compound document: the file is the one the generator wrote.
    writeFile(reportFolder() + "/row.rtf", std::string(kHeader) + "\\pard [$P_name$]\\par }");
    run();
    const std::wstring plain = written();
    set(PL, "PROP_DOCUPDATE", L"DESCRIPTION");
    zel_ListToRtf& generator = newLister();
    generator.setRecalcAnswer(0);
    generator.setReportObject(PL);
    generator.generate(PL, zel_UcString(wide(reportFolder() + "/main.rtf").c_str()),
                       zel_UcString(wide(reportFolder()).c_str()),
                       zel_UcString(wide(outFolder() + "/list.rtf").c_str()));
    EXPECT_EQ(generator.getStatus(), 0);
    EXPECT_EQ(written(), plain);
}

// "HIDESEARCH_OFF" keeps the fields in hidden text out of the run's
// searches until "HIDESEARCH_ON" or the run's end; without it they are
// filled like any other.
TEST_F(ListDocument, HiddenFieldsStayWhileTheTemplateSwitchesTheHiddenSearchOff)
{
    const struct {
        const char* what;
        const char* body;
        bool hiddenFilled;
    } cases[] = {
        {"switched off", "\\pard $HIDESEARCH_OFF${\\v [$DESCRIPTION$]} [$P_name$]\\par}", false},
        {"the next run searches it again", "\\pard {\\v [$DESCRIPTION$]} [$P_name$]\\par}", true},
        {"switched on again", "\\pard $HIDESEARCH_OFF$$HIDESEARCH_ON${\\v [$DESCRIPTION$]} [$P_name$]\\par}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(reportFolder() + "/hidden.rtf", std::string(kHeader) + c.body);
        zel_ListToRtf& generator = newLister();
        generator.setRecalcAnswer(0);
        generator.generate(PL, zel_UcString(wide(reportFolder() + "/hidden.rtf").c_str()),
                           zel_UcString(wide(reportFolder()).c_str()),
                           zel_UcString(wide(outFolder() + "/list.rtf").c_str()));
        EXPECT_EQ(generator.getStatus(), 0);
        const std::wstring text = written();
        EXPECT_NE(text.find(L"[PLANT-1]"), std::wstring::npos) << "the shown field is filled";
        EXPECT_EQ(text.find(L"{\\v [Water plant]}") != std::wstring::npos, c.hiddenFilled);
        EXPECT_EQ(text.find(L"{\\v [$DESCRIPTION$]}") != std::wstring::npos, !c.hiddenFilled);
        EXPECT_EQ(text.find(L"HIDESEARCH"), std::wstring::npos);
    }
}

}  // namespace list_document_test
