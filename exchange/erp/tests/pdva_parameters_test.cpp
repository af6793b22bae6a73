// The parameter file of a PDV-A command: what each key makes of its value,
// the prefix that names one run's files, the ways the file is not had, and
// the observed fields of the "OBSERVATION" parameter file.

#include "pdva_test_world.h"

#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdvatest {
namespace pdva_parameters_test_cpp {

struct Read {
    bool ok = false;
    std::string parameterFile, fields, request, result, assign, defaults, config, filter, types;
    std::vector<std::string> typeFields;
};

class PdvaParametersTest : public PdvaTest {
protected:
    // Reads the parameter file of the key; outputs start as "<kept>" so that
    // the test sees which ones the file set.
    Read read(const char* key)
    {
        Read r;
        vc_String parameterFile, fields(L"<kept>"), request(L"<kept>"), result(L"<kept>"), assign(L"<kept>"),
            defaults(L"<kept>"), config(L"<kept>");
        vc_Collection<vc_TokenString> typeFields;
        zel_TokenString filter("<kept>", ";");
        zel_TokenString types("<kept>", ",");
        r.ok = pdvaObject.readPdvaParameters(vc_String(key), parameterFile, fields, typeFields, request, result, assign,
                                             defaults, config, filter, types);
        r.parameterFile = parameterFile.asChar();
        r.fields = fields.asChar();
        r.request = request.asChar();
        r.result = result.asChar();
        r.assign = assign.asChar();
        r.defaults = defaults.asChar();
        r.config = config.asChar();
        r.filter = filter.asChar();
        r.types = types.asChar();
        for (uint32_t i = 0; i < typeFields.count(); ++i)
            r.typeFields.push_back(typeFields.at(i)->asChar());
        typeFields.clearAndDestroy();
        return r;
    }
    std::string folder() const { return pdvaFolder() + "\\"; }
};

TEST_F(PdvaParametersTest, EveryKeyOfTheFileGoesToItsOutput)
{
    pdva("cmd1.par", "OBJTYPE=ZEL-PLNT,ZEL-PIPE\r\n"
                     "FIELDS=P_loid;DESCRIPTION;LENGTH;UNIT\r\n"
                     "FIELDS_TYPE=ZEL-PIPE;WEIGHT;DESCRIPTION\r\n"
                     "CAEFILE=request.txt\r\n"
                     "SAPFILE=c:\\exchange\\result.txt\r\n"
                     "ASSIGNFILE=assign.txt\r\n"
                     "DEFAULTFILE=default.txt\r\n"
                     "KONFIGFILE=c:\\tables\\config.txt\r\n"
                     "FIELDS_TYPE=ZEL-PIPE;COUNT\r\n"
                     "FILTER=MEDIUM:EQUAL:water=ignored\r\n"
                     "# not a comment, just an unknown key\r\n"
                     "fields=lower case keys are other keys\r\n");
    const Read r = read("MENU_SAP_CMD_PDVACMD1");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.parameterFile, folder() + "cmd1.par");
    EXPECT_EQ(r.types, "ZEL-PLNT,ZEL-PIPE");
    EXPECT_EQ(r.fields, "P_loid;DESCRIPTION;LENGTH;UNIT");
    // A plain name lands in the default folder, a name with a drive keeps its
    // folder; both get the prefix before the file name.
    EXPECT_EQ(r.request, folder() + kPrefix + "request.txt");
    EXPECT_EQ(r.result, "c:\\exchange\\" + kPrefix + "result.txt");
    EXPECT_EQ(r.assign, folder() + "assign.txt");
    EXPECT_EQ(r.defaults, folder() + "default.txt");
    EXPECT_EQ(r.config, "c:\\tables\\config.txt");
    // Both lines of one type are kept, in file order.
    EXPECT_EQ(r.typeFields, (std::vector<std::string>{"ZEL-PIPE;WEIGHT;DESCRIPTION", "ZEL-PIPE;COUNT"}));
    // A value ends at a second "=".
    EXPECT_EQ(r.filter, "MEDIUM:EQUAL:water");
    EXPECT_EQ(pdvaObject.filePrefix.asChar(), kPrefix);
}

TEST_F(PdvaParametersTest, MissingKeysKeepTheValuesPassedAndAnEmptyValueEmpties)
{
    pdva("cmd1.par", "FIELDS=\r\nLATER=x\r\nno equals sign here\r\nFIELDS=P_loid=more\r\nFILTER=\r\n");
    const Read r = read("MENU_SAP_CMD_PDVACMD1");
    ASSERT_TRUE(r.ok);
    // The last line of a key wins.
    EXPECT_EQ(r.fields, "P_loid");
    EXPECT_EQ(r.filter, "");
    for (const std::string& kept : {r.request, r.result, r.assign, r.defaults, r.config, r.types})
        EXPECT_EQ(kept, "<kept>");
    EXPECT_TRUE(r.typeFields.empty());

    pdva("cmd1.par", "FIELDS=\r\n");
    EXPECT_EQ(read("MENU_SAP_CMD_PDVACMD1").fields, "");
}

TEST_F(PdvaParametersTest, EveryReadingMakesANewPrefixAndAFailingClockGivesZeros)
{
    pdva("cmd1.par", "CAEFILE=request.txt\r\nSAPFILE=result.txt\r\n");
    ASSERT_TRUE(read("MENU_SAP_CMD_PDVACMD1").ok);
    stamps.guid = L"FEDCBA9876543210FEDCBA9876543210";
    stamps.clockWorks = false;
    const Read second = read("MENU_SAP_CMD_PDVACMD1");
    const std::string prefix = "FEDCBA9876543210FEDCBA987654321000000000000000_";
    EXPECT_EQ(second.request, folder() + prefix + "request.txt");
    EXPECT_EQ(second.result, folder() + prefix + "result.txt");
    EXPECT_EQ(pdvaObject.filePrefix.asChar(), prefix);
    EXPECT_EQ(stamps.guids, 2);
}

TEST_F(PdvaParametersTest, TheDefaultStampsGiveThirtyTwoDigitsAndTheTime)
{
    owu_VSKRPDVA::setStamps(nullptr);
    pdva("cmd1.par", "CAEFILE=request.txt\r\n");
    const Read first = read("MENU_SAP_CMD_PDVACMD1");
    const std::string prefix = pdvaObject.filePrefix.asChar();
    ASSERT_EQ(prefix.size(), 32u + 14u + 1u) << prefix;
    EXPECT_EQ(prefix.find_first_not_of("0123456789ABCDEFabcdef"), 46u);
    EXPECT_EQ(prefix.substr(32).find_first_not_of("0123456789"), 14u);
    EXPECT_EQ(prefix.back(), '_');
    read("MENU_SAP_CMD_PDVACMD1");
    EXPECT_NE(pdvaObject.filePrefix.asChar(), prefix);  // a new GUID each time
    EXPECT_EQ(first.request, folder() + prefix + "request.txt");
}

TEST_F(PdvaParametersTest, WithoutAFileTheReadingFailsAndTheOutputsStay)
{
    pdva("cmd1.par", "CAEFILE=request.txt\r\n");
    ASSERT_TRUE(read("MENU_SAP_CMD_PDVACMD1").ok);
    const std::string prefix = pdvaObject.filePrefix.asChar();
    stamps.guid = L"FEDCBA9876543210FEDCBA9876543210";

    struct Case {
        const char* what;
        const char* key;
        std::string reply;  // the user's answer to the question; empty declines
        bool withManager;
        std::vector<std::string> events;
    };
    const std::string question = "ask " + lang("ASK_INSERTSAPPARAMFILE");
    const Case cases[] = {
        {"no entry, the question declined", "MENU_SAP_CMD_NONE", "", true, {question}},
        {"no entry and nobody to ask", "MENU_SAP_CMD_NONE", "", false, {}},
        {"the entry names a file that is not there", "MENU_SAP_CMD_PDVACMD2", "", true, {}},
        {"the answer names a file that is not there", "MENU_SAP_CMD_NONE", pdvaPath("missing.par"), true, {question}},
    };
    for (const Case& c : cases) {
        recorder.events.clear();
        recorder.reply = c.reply;
        ow_GlobalContext::instance().setErrorManager(c.withManager ? &recorder : nullptr);
        const Read r = read(c.key);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.parameterFile, "") << c.what;
        EXPECT_EQ(r.request, "<kept>") << c.what;
        EXPECT_EQ(pdvaObject.filePrefix.asChar(), prefix) << c.what;
        EXPECT_EQ(recorder.events, c.events) << c.what;
    }

    // A file the user names is read.
    ow_GlobalContext::instance().setErrorManager(&recorder);
    recorder.reply = pdvaPath("cmd1.par");
    EXPECT_TRUE(read("MENU_SAP_CMD_NONE").ok);
}

TEST_F(PdvaParametersTest, ObservedFieldsAreTheWritableFieldsInternalNames)
{
    moreSettings = "OBSERVATION=observe.par\n";
    rewriteIni("");
    pdva("observe.par", "FIELDS=LOID;TEXT;LENGTH;UNIT;COUNT;NOTLISTED\r\n"
                        "KONFIGFILE=observe-config.txt\r\n"
                        "ASSIGNFILE=assign.txt\r\n"
                        "FIELDS_TYPE=ZEL-PIPE;WEIGHT;UNIT;TEXT;LOID\r\n"
                        "FIELDS_TYPE=ZEL-PLNT;NOTLISTED\r\n");
    // Readable only: LOID; writable: TEXT, COUNT, WEIGHT and the unit word itself.
    pdva("observe-config.txt", "LOID;R\r\nTEXT;RW\r\nCOUNT;W\r\nWEIGHT;RWD\r\nUNIT;RW\r\nLENGTH;R\r\n");
    pdvaObject.readAssignTable(vc_String(pdvaPath("assign.txt").c_str()));

    vc_Collection<vc_String> observed;
    pdvaObject.observedFields(observed);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < observed.count(); ++i)
        texts.push_back(observed.at(i)->asChar());
    observed.clearAndDestroy();
    // TEXT is "DESCRIPTION" inside. Only fields with a configuration line
    // that lets them be written are observed: NOTLISTED has none, LOID and
    // LENGTH are read only, and "UNIT" words never count.
    EXPECT_EQ(texts, (std::vector<std::string>{"DESCRIPTION;COUNT", "ZEL-PIPE;WEIGHT;DESCRIPTION", "ZEL-PLNT"}));
}

}  // namespace pdva_parameters_test_cpp
}  // namespace pdvatest
