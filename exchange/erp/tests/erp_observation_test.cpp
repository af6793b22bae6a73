// The observation file of the change manager: observed field lists (the
// general list first, the last FIELDS line counting), the watch field,
// rollback words added line by line, the protected fields and the warning
// condition only when the caller asks for them; a missing file or a
// declined question leaves every output as it was.

#include "erp_file_test_support.h"

#include "zel_LangInterface.h"

#include <string>
#include <vector>

namespace erp_observation_test {

using erpfiletest::ErpFileTest;

// The outputs of one read, with what a caller may already hold in them.
struct Observation {
    vc_Collection<vc_String> observed;
    vc_TokenString watch{vc_String(L"seed-watch")};
    vc_TokenString rollback{vc_String(L"R00")};
    vc_TokenString rollbackCopy;
    vc_Collection<vc_String> noOverwrite;
    vc_TokenString warning{vc_String(L"seed-warning")};

    Observation() { observed.append(new vc_String(L"held")); }
    ~Observation()
    {
        observed.clearAndDestroy();
        noOverwrite.clearAndDestroy();
    }
    void read(ErpInterface& erp, bool optional)
    {
        erp.readObservationFile(observed, watch, rollback, rollbackCopy, optional ? &noOverwrite : nullptr,
                                optional ? &warning : nullptr);
    }
    static std::vector<std::wstring> texts(const vc_Collection<vc_String>& list)
    {
        std::vector<std::wstring> out;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            out.push_back(list.at(i)->wstr());
        return out;
    }
};

// Seventeen ROLLBACKFIELDS lines, then the rest of a full file.
std::string fullFile()
{
    std::string text = "FIELDS=A;B\nFIELDS_TYPE=ZEL-PIPE;DN;PN\nWATCHFIELD=OLD\n";
    for (int i = 1; i <= 17; ++i)
        text += "ROLLBACKFIELDS=R" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
    text += "FIELDS=C;D\r\n"
            "WATCHFIELD=STATUS\n"
            "FIELDS_TYPE=ZEL-VALV;PN\n"
            "ROLLBACKFIELDS_MOD=M1\n"
            "ROLLBACKFIELDS_CPY=C1\n"
            "ROLLBACKFIELDS_CPY=C2\n"
            "rollbackfields=lower case is another key\n"
            "NOOVERWRITE=N1;N2;N3\n"
            "RISE_WARNING_ON_DEL_OR_CHANGE=SAP_POS:NOTEQUAL:;STATE:=:1\n";
    return text;
}

std::wstring rollbackWords()
{
    std::wstring words = L"R00";
    for (int i = 1; i <= 17; ++i)
        words += L";R" + std::wstring(i < 10 ? L"0" : L"") + std::to_wstring(i);
    return words + L";M1";
}

class ErpObservationTest : public ErpFileTest {
protected:
    void writeObservation(const std::string& text)
    {
        writeSap("observe.txt", text);
        // Another section names another file; it is never read.
        writeIni("OBSERVATION=observe.txt\n", "[piping]\nSAP_DEFAULT_PATH=/elsewhere\nOBSERVATION=other.txt\n");
    }
};

}  // namespace erp_observation_test

using namespace erp_observation_test;

TEST_F(ErpObservationTest, EveryKeyAddsToOrSetsItsOutput)
{
    writeObservation(fullFile());
    vc_Environment::setEnvSection(vc_String(L"piping"));
    ErpInterface erp;
    Observation o;
    o.read(erp, true);
    EXPECT_EQ(vc_Environment::actualSection().wstr(), L"piping") << "the caller's section stays current";
    EXPECT_EQ(Observation::texts(o.observed),
              (std::vector<std::wstring>{L"held", L"C;D", L"ZEL-PIPE;DN;PN", L"ZEL-VALV;PN"}));
    EXPECT_EQ(o.watch.wstr(), L"STATUS");
    EXPECT_EQ(o.rollback.wstr(), rollbackWords()) << "every one of the seventeen lines counts";
    EXPECT_EQ(o.rollbackCopy.wstr(), L"C1;C2");
    EXPECT_EQ(Observation::texts(o.noOverwrite), (std::vector<std::wstring>{L"N1", L"N2", L"N3"}));
    EXPECT_EQ(o.warning.wstr(), L"SAP_POS:NOTEQUAL:;STATE:=:1") << "the condition keeps its \"=\"";
}

TEST_F(ErpObservationTest, TheOptionalListsAreReadOnlyWhenAskedFor)
{
    writeObservation(fullFile());
    ErpInterface erp;
    Observation o;
    o.read(erp, false);
    EXPECT_EQ(o.noOverwrite.count(), 0u);
    EXPECT_EQ(o.warning.wstr(), L"seed-warning");
    EXPECT_EQ(o.rollback.wstr(), rollbackWords());
    EXPECT_EQ(o.observed.count(), 4u);
}

TEST_F(ErpObservationTest, AFileWithoutFieldsStillGivesTheGeneralList)
{
    writeObservation("FIELDS_TYPE=ZEL-PIPE;DN\nFIELDS\nWATCHFIELD=\n");
    ErpInterface erp;
    Observation o;
    o.read(erp, true);
    EXPECT_EQ(Observation::texts(o.observed), (std::vector<std::wstring>{L"held", L"", L"ZEL-PIPE;DN"}));
    EXPECT_EQ(o.watch.wstr(), L"");
}

TEST_F(ErpObservationTest, NoFileLeavesEveryOutputAsItWas)
{
    writeSap("asked.txt", "FIELDS=ASKED\n");
    const std::wstring asked = wintest::TempDir::widen(dir.file("sap/asked.txt"));
    const struct {
        const char* label;
        const char* ini;
        bool manager;
        std::optional<std::wstring> reply;
        std::vector<std::wstring> observed;
        bool asks;
    } cases[] = {
        {"a file that is not there", "OBSERVATION=missing.txt\n", true, asked, {L"held"}, false},
        {"declined", "", true, std::nullopt, {L"held"}, true},
        {"nobody to ask", "", false, std::nullopt, {L"held"}, false},
        {"the answer is taken as it is", "", true, asked, {L"held", L"ASKED"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeIni(c.ini);
        answerQuestions(c.manager, c.reply);
        ErpInterface erp;
        Observation o;
        o.read(erp, true);
        EXPECT_EQ(Observation::texts(o.observed), c.observed);
        EXPECT_EQ(o.watch.wstr(), L"seed-watch");
        EXPECT_EQ(o.rollback.wstr(), L"R00");
        EXPECT_EQ(answers.questions.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(answers.questions[0],
                      zel_LangInterface::langStr(vc_String(L"ASK_OBSERVATIONSAPPARAMFILE")).wstr());
        }
    }
}
