// The ERP command list: the "MENU_SAP_CMD_" entries of the ERP settings
// with their command files, and the selection of a command by number and key.

#include "ErpInterface.h"

#include "db_test_support.h"

#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace erp_commands_test {

using dbtest::writeBytes;

// Answers the questions for a file name from a script (declines when it runs out).
class ScriptedAnswers : public zel_ErrorManager {
public:
    bool askText(const vc_String& question, vc_String& answer, int32_t) override
    {
        questions.push_back(question.wstr());
        if (answers.empty())
            return false;
        answer = vc_String(answers.front().c_str());
        answers.erase(answers.begin());
        return true;
    }
    std::vector<std::wstring> answers;
    std::vector<std::wstring> questions;
};

class ErpCommands : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ErpInterface::forgetCustomCommands();
        writeBytes(dir.file("erp.lng"), "MENU_SAP_CMD_ORDER=Order from the ERP system\n"
                                        "MENU_SAP_CMD_ORDER_HELP=Orders the selected parts\n");
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("erp.lng").c_str())));
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ErpInterface::forgetCustomCommands();
        DbTest::TearDown();
    }

    // The ERP settings section with these entries after SAP_DEFAULT_PATH.
    void settings(const std::string& entries)
    {
        rewriteIni("[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + erpFolder() + "\n" + entries);
    }
    std::string erpFolder() const { return dir.file("erp"); }
    // Writes a command file into the ERP folder.
    void commandFile(const std::string& name, const std::string& lines)
    {
        std::filesystem::create_directories(erpFolder());
        writeBytes(erpFolder() + "/" + name, lines);
    }
    // The one command of a section with a command file of these lines.
    CustomSAPCommand& commandOf(const std::string& lines)
    {
        ErpInterface::forgetCustomCommands();
        settings("MENU_SAP_CMD_ONE=one.cmd\n");
        commandFile("one.cmd", lines);
        vc_Collection<CustomSAPCommand>& commands = erp.customCommands();
        EXPECT_EQ(commands.count(), 1u);
        return *commands.at(0);
    }
    static std::wstring keysOf(vc_Collection<CustomSAPCommand>& commands)
    {
        std::wstring keys;
        for (uint32_t i = 0; i < commands.count(); ++i)
            keys += (i ? L"," : L"") + commands.at(i)->key.wstr() + L"@" + std::to_wstring(commands.at(i)->number);
        return keys;
    }

    ErpInterface erp;
};

TEST_F(ErpCommands, EveryCommandEntryBecomesARecordNumberedByItsPlaceInTheSection)
{
    ScriptedAnswers answers;
    ow_GlobalContext::instance().setErrorManager(&answers);
    std::filesystem::create_directories(erpFolder());
    settings("SAP=ON\n"
             "MENU_SAP_CMD_ORDER=order.cmd\n"
             "menu_sap_cmd_lower=lower.cmd\n"
             "; a comment is no entry\n"
             "MENU_SAP_CMD_SEPARATOR_1=\n"
             "OTHER_KEY=1\n"
             "MENU_SAP_CMD_SEPARATOR2\n"
             "Menu_Sap_Cmd_Separator_3=\n"
             "MENU_SAP_CMDX=not a command\n");
    vc_Collection<CustomSAPCommand>& commands = erp.customCommands();
    EXPECT_EQ(keysOf(commands), L"MENU_SAP_CMD_ORDER@2,menu_sap_cmd_lower@3,MENU_SAP_CMD_SEPARATOR@4,"
                                L"MENU_SAP_CMD_SEPARATOR@6,Menu_Sap_Cmd_Separator_3@7");
    ASSERT_EQ(commands.count(), 5u);
    const CustomSAPCommand& order = *commands.at(0);
    EXPECT_EQ(order.menuText, L"Order from the ERP system");
    EXPECT_EQ(order.helpText, L"Orders the selected parts");
    EXPECT_EQ(order.commandFile, L"order.cmd");
    // A key without a text is its own text.
    EXPECT_EQ(commands.at(1)->menuText, L"menu_sap_cmd_lower");
    EXPECT_EQ(commands.at(1)->helpText, L"menu_sap_cmd_lower_HELP");
    // A separator has no file; one written in other letters is a command
    // without a file name, for which the user is asked.
    EXPECT_EQ(commands.at(2)->commandFile, L"");
    EXPECT_EQ(answers.questions, (std::vector<std::wstring>{L"ASK_INSERTSAPPARAMFILE"}));
    // The list is read once: changed settings count from the next program start.
    settings("MENU_SAP_CMD_NEW=new.cmd\n");
    EXPECT_EQ(&erp.customCommands(), &commands);
    EXPECT_EQ(commands.count(), 5u);
}

TEST_F(ErpCommands, ACommandFileFillsTheRecordFieldByField)
{
    // Exactly sixteen lines that count: all are read.
    CustomSAPCommand& c = commandOf("OBJTYPE=ZEL-PIPE;ZEL-VALV\n"
                                    "OBJFILTER=STATE:EQUAL:1,STATE:=:2\n"
                                    "SUM=1\n"
                                    "SUMPREFIX=Sum: \n"
                                    "SUMADDTO=TEXT\n"
                                    "WATCHFIELD=STATE\n"
                                    "REFRESHFIELD=PDVA_STATE\n"
                                    "INTERFACETYPE=PDV-A\n"
                                    "ROLLBACKFIELDS=A;B\n"
                                    "ROLLBACKFIELDS_MOD=C\n"
                                    "ROLLBACKFIELDS_CPY=D\n"
                                    "EXPORT_FLAG=SENT\n"
                                    "EXPORT_FLAG=DONE\n"
                                    "CONTINUE_ON_NO_RESULT=1\n"
                                    "CATALOGUPDATEPROPS=P1;P2\n"
                                    "CCC_SKIP_OLD=1\n"
                                    "ASK_LOGIN=1\n"
                                    "FIELDS=ignored here\n"
                                    "objtype=lower case keys are other keys\n");
    struct Field {
        const char* name;
        std::wstring actual;
        const wchar_t* expected;
    } texts[] = {
        {"objectTypes", c.objectTypes.wstr(), L"ZEL-PIPE;ZEL-VALV"},
        {"objectFilter", c.objectFilter.wstr(), L"STATE:EQUAL:1,STATE:=:2"},
        {"sumPrefix", c.sumPrefix.wstr(), L"Sum: "},
        {"sumAddTo", c.sumAddTo.wstr(), L"TEXT"},
        {"watchField", c.watchField.wstr(), L"STATE"},
        {"refreshField", c.refreshField.wstr(), L"PDVA_STATE"},
        {"interfaceType", c.interfaceType.wstr(), L"PDV-A"},
        {"rollbackFields", c.rollbackFields.wstr(), L"A;B;C"},
        {"rollbackFieldsCopy", c.rollbackFieldsCopy.wstr(), L"D"},
        {"exportFlags", c.exportFlags.wstr(), L"SENT;DONE"},
        {"catalogueUpdateProperties", c.catalogueUpdateProperties.wstr(), L"P1;P2"},
        {"commandFile", c.commandFile.wstr(), L"one.cmd"},
    };
    for (const Field& f : texts)
        EXPECT_EQ(f.actual, f.expected) << f.name;
    struct Flag {
        const char* name;
        bool actual;
        bool expected;
    } flags[] = {
        {"onlyTreeCmd", c.onlyTreeCmd, false},
        {"onlyTreeCmdTwo", c.onlyTreeCmdTwo, false},
        {"sum", c.sum, true},
        {"exportFlagSet", c.exportFlagSet, true},
        {"continueOnNoResult", c.continueOnNoResult, true},
        {"noWait", c.noWait, false},
        {"askLogin", c.askLogin, true},
        {"cccSkipOld", c.cccSkipOld, true},
    };
    for (const Flag& f : flags)
        EXPECT_EQ(f.actual, f.expected) << f.name;
    EXPECT_EQ(c.rollbackFields.wordNumber(), 3);
    EXPECT_EQ(c.objectTypes.token(), L";");
}

TEST_F(ErpCommands, FlagValuesAreReadAsTheirKeysSay)
{
    struct Case {
        const char* lines;
        bool CustomSAPCommand::*flag;
        bool expected;
    } cases[] = {
        {"NOWAIT= 1 \n", &CustomSAPCommand::noWait, true},
        {"NOWAIT=2\n", &CustomSAPCommand::noWait, false},
        {"ASK_LOGIN=\t1\n", &CustomSAPCommand::askLogin, true},
        {"CCC_SKIP_OLD=1 \n", &CustomSAPCommand::cccSkipOld, true},
        {"CONTINUE_ON_NO_RESULT= 1\n", &CustomSAPCommand::continueOnNoResult, true},
        // SUM and ONLYTREECMD take the value as it is written.
        {"SUM= 1\n", &CustomSAPCommand::sum, false},
        {"SUM=1\nSUM=0\n", &CustomSAPCommand::sum, false},
        {"ONLYTREECMD=1 \n", &CustomSAPCommand::onlyTreeCmd, false},
        // "2" leaves the first flag as it was; a later "1" clears the second.
        {"ONLYTREECMD=1\nONLYTREECMD=2\n", &CustomSAPCommand::onlyTreeCmd, true},
        {"ONLYTREECMD=1\nONLYTREECMD=2\n", &CustomSAPCommand::onlyTreeCmdTwo, true},
        {"ONLYTREECMD=2\nONLYTREECMD=1\n", &CustomSAPCommand::onlyTreeCmdTwo, false},
        {"ONLYTREECMD=2\nONLYTREECMD=1\n", &CustomSAPCommand::onlyTreeCmd, true},
        {"ONLYTREECMD=1\nONLYTREECMD=3\n", &CustomSAPCommand::onlyTreeCmd, false},
        // Keys are compared exactly.
        {"NOWAIT =1\n", &CustomSAPCommand::noWait, false},
        {"nowait=1\n", &CustomSAPCommand::noWait, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandOf(c.lines).*c.flag, c.expected) << c.lines;
}

TEST_F(ErpCommands, ACommandFileIsReadUpToSixteenLinesOfItsOwnKeys)
{
    // Seventeen ROLLBACKFIELDS lines: the last is not read. Lines of other
    // keys and CCC_SKIP_OLD lines do not count towards the limit.
    std::string lines = "CCC_SKIP_OLD=0\nFIELDS=A;B\nRESULT=result.txt\n";
    for (int i = 1; i <= 17; ++i) {
        lines += "ROLLBACKFIELDS=F" + std::to_string(i) + "\n";
        if (i == 8)
            lines += "CCC_SKIP_OLD=1\n";
    }
    lines += "NOWAIT=1\n";
    const CustomSAPCommand& c = commandOf(lines);
    EXPECT_EQ(c.rollbackFields.wordNumber(), 16);
    EXPECT_EQ(c.rollbackFields.word(15), L"F16");
    EXPECT_TRUE(c.cccSkipOld);
    EXPECT_FALSE(c.noWait);
}

TEST_F(ErpCommands, ACommandWithoutAReadableFileKeepsItsEmptyRecord)
{
    ScriptedAnswers answers;
    ow_GlobalContext::instance().setErrorManager(&answers);
    commandFile("asked.cmd", "OBJTYPE=ZEL-PIPE\nSUM=1\n");
    settings("MENU_SAP_CMD_MISSING=nowhere.cmd\n"
             "MENU_SAP_CMD_ASKED=\n"
             "MENU_SAP_CMD_DECLINED=\n");
    answers.answers = {vc_String(erpFolder().c_str()).wstr() + L"/asked.cmd"};
    vc_Collection<CustomSAPCommand>& commands = erp.customCommands();
    ASSERT_EQ(commands.count(), 3u);
    for (uint32_t i : {0u, 2u}) {
        const CustomSAPCommand& c = *commands.at(i);
        EXPECT_TRUE(c.objectTypes.isEmpty()) << c.key.asChar();
        EXPECT_FALSE(c.sum) << c.key.asChar();
        EXPECT_EQ(c.objectTypes.token(), L";");
    }
    // The answer is used as it is; the record keeps the setting's empty name.
    const CustomSAPCommand& asked = *commands.at(1);
    EXPECT_EQ(asked.objectTypes, L"ZEL-PIPE");
    EXPECT_TRUE(asked.sum);
    EXPECT_EQ(asked.commandFile, L"");
    EXPECT_EQ(answers.questions.size(), 2u);
}

TEST_F(ErpCommands, ACommandIsSelectedByItsNumberOrItsKey)
{
    std::filesystem::create_directories(erpFolder());
    settings("SAP=ON\nMENU_SAP_CMD_ORDER=order.cmd\nMENU_SAP_CMD_PRICE=price.cmd\nMENU_SAP_CMD_ORDER=again.cmd\n");

    // The menus fill the list first: before that no number is known.
    EXPECT_EQ(erp.selectCommandByNumber(2), nullptr);

    struct ByKey {
        const wchar_t* key;
        int number;  // -1: none
    } keys[] = {
        {L"MENU_SAP_CMD_PRICE", 3},
        {L"MENU_SAP_CMD_ORDER", 2},  // the first of two entries of that name
        {L"MENU_SAP_CMD_NONE", -1},
        {L"", -1},
    };
    for (const ByKey& k : keys) {
        erp.currentCommand = nullptr;
        erp.selectCommandByNumber(2);
        CustomSAPCommand* found = erp.selectCommandByKey(vc_String(k.key));
        EXPECT_EQ(found, erp.currentCommand) << vc_String(k.key).asChar();
        EXPECT_EQ(found ? found->number : -1, k.number) << vc_String(k.key).asChar();
    }

    struct ByNumber {
        int number;
        const wchar_t* key;  // null: none
    } numbers[] = {{2, L"MENU_SAP_CMD_ORDER"},
                   {3, L"MENU_SAP_CMD_PRICE"},
                   {4, L"MENU_SAP_CMD_ORDER"},
                   {1, nullptr},  // another entry of the section
                   {0, nullptr},
                   {5, nullptr},
                   {-1, nullptr}};
    for (const ByNumber& n : numbers) {
        erp.selectCommandByKey(vc_String(L"MENU_SAP_CMD_PRICE"));
        CustomSAPCommand* found = erp.selectCommandByNumber(n.number);
        EXPECT_EQ(found, erp.currentCommand) << n.number;
        EXPECT_EQ(found ? found->key.wstr() : L"-", n.key ? n.key : L"-") << n.number;
    }
    ASSERT_NE(erp.selectCommandByNumber(4), nullptr);
    EXPECT_EQ(erp.currentCommand->commandFile, L"again.cmd");
}

}  // namespace erp_commands_test
