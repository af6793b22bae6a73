// Lists made end to end: one generator run after another sees the objects as
// they are then, and a list in the second language shows the values the
// project's dictionary translates, each object translated once.

#include "list_test_world.h"

#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>

namespace list_end_to_end_test {

std::wstring wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

class ListEndToEnd : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        writeFile(reportFolder() + "/main.csv",
                  std::string("Pipe;Description\n$") + listtest::kChildren + "<row.csv>$");
        writeFile(reportFolder() + "/row.csv", "$P_name$;$DESCRIPTION$\n");
    }
    std::string run(zel_ListToRtf& generator)
    {
        generator.generate(PL, zel_UcString(wide(reportFolder() + "/main.csv").c_str()),
                           zel_UcString(wide(reportFolder()).c_str()),
                           zel_UcString(wide(outFolder() + "/list.csv").c_str()));
        return readFile(outFolder() + "/list.csv");
    }
};

TEST_F(ListEndToEnd, ASecondRunSeesTheValuesAsTheyAreThen)
{
    zel_ListToRtf& generator = newLister();
    generator.setRecalcAnswer(0);
    EXPECT_EQ(run(generator), "Pipe;Description\nPIPE-1;Feed line\nPIPE-2;Return line\n\n");
    EXPECT_EQ(generator.cachedObjectCount(), 0u) << "the run releases its values";

    set(P1, "DESCRIPTION", L"Feed line, renewed");
    set(P2, "DESCRIPTION", L"");
    EXPECT_EQ(run(generator), "Pipe;Description\nPIPE-1;\"Feed line, renewed\"\nPIPE-2;\n\n");
}

TEST_F(ListEndToEnd, AListInTheSecondLanguageShowsTheTranslatedValues)
{
    writeFile(cfgFolder() + "/pipes.dic", "German;English\r\nZulauf;Feed line (en)\r\nRuecklauf;Return line (en)\r\n");
    writeFile(cfgFolder() + "/pipes.cts", "ZEL-PIPE;DESCRIPTION;DESCRIPTION_EN\r\n");
    // The translation goes into the target property the objects have.
    define("DESCRIPTION_EN", "ZEL-PIPE", 0);
    set(P1, "DESCRIPTION_EN", L"");
    set(P2, "DESCRIPTION_EN", L"");
    set(project, "LANGUAGE", L"German");
    set(project, "LANGUAGE2", L"English");
    set(project, "DICTIONARYFILE", L"pipes");
    set(project, "CTSFILE", L"pipes");
    set(P1, "DESCRIPTION", L"Zulauf");
    set(P2, "DESCRIPTION", L"Ruecklauf");

    zel_ListToRtf& generator = newLister();
    generator.setRecalcAnswer(0);
    generator.setLanguageMode(0);
    EXPECT_EQ(run(generator), "Pipe;Description\nPIPE-1;Feed line (en)\nPIPE-2;Return line (en)\n\n");
    EXPECT_EQ(valueOf(P1, "DESCRIPTION_EN"), L"Feed line (en)") << "the translation is stored in the object";

    // Each object is translated once for the generator: a second run reads
    // the translation it made, not a new one of the changed text.
    set(P1, "DESCRIPTION", L"Ruecklauf");
    EXPECT_EQ(run(generator), "Pipe;Description\nPIPE-1;Feed line (en)\nPIPE-2;Return line (en)\n\n");
    // A new generator translates again, but overwrites no translation a
    // target holds: only an emptied one is written anew.
    set(P2, "DESCRIPTION_EN", L"");
    set(P2, "DESCRIPTION", L"Zulauf");
    zel_ListToRtf& next = newLister();
    next.setRecalcAnswer(0);
    next.setLanguageMode(0);
    EXPECT_EQ(run(next), "Pipe;Description\nPIPE-1;Feed line (en)\nPIPE-2;Feed line (en)\n\n");
}

}  // namespace list_end_to_end_test
