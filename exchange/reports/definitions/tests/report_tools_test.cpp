// The attribute exchange of a project: the ".aex" file its "ATTEXCHANGE"
// setting names in the configuration folder, with mapping and "HIDE" lines
// by kind of output, context and object type; a missing file or a name that
// leads out of the folder leaves every name unchanged.

#include "owu_ReportTools.h"
#include "owu_RevisionReports.h"

#include "project_test_support.h"
#include "vc_String.h"
#include "zel_Project.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace report_tools_test {

class ReportToolsTest : public projecttest::ProjectTest {
protected:
    std::string extraIni() const override { return "GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n"; }
    void SetUp() override
    {
        std::filesystem::create_directories(dir.file("cfg"));
        ProjectTest::SetUp();
    }
    void writeCfg(const std::string& name, const std::string& text)
    {
        dbtest::writeBytes(dir.file("cfg/" + name), text);
    }
    static void setExchange(zel_PropertyObject* object, const wchar_t* value)
    {
        object->setPropertyText(vc_String(L"ATTEXCHANGE"), vc_String(value), false);
    }
    static std::wstring name(owu_ReportTools& tools, const wchar_t* attribute, const wchar_t* type,
                             const wchar_t* context, int kind)
    {
        return tools.exchangeName(vc_String(attribute), vc_String(type), vc_String(context), kind).wstr();
    }
};

const char* const kPipeLines = "; attribute names of the pipe lists\n"
                               "\n"
                               "REPORT;*;ZEL-PIPE;DN;NW\n"
                               "REPORT;LIST1;ZEL-PIPE;DN;NOMINAL\n"
                               "REPORT;*;ZEL-PIPE;DN;NW2\n"
                               "REPORT;*;*;P_desc;P_desc;HIDE\n"
                               "DRAWING;*;ZEL-*;DN;DN_DRAW\n"
                               "FORMS;*;ZEL-PIPE;DN;DN_FORM\n"
                               "VODUZU;ISO*;ZEL-PIPE;DN;DN_ISO\n"
                               "REPORT;LIST2;ZEL-VALV;PN;PRESSURE;HIDE\n"
                               "REPORT;LIST2;ZEL-VALV;PN;PN_FIRST\n"
                               "REPORT;LIST3;ZEL-VALV;PN;PN_LIST3\n"
                               "REPORT;LIST3;ZEL-VALV;PN;PN_LATER\n";

}  // namespace report_tools_test

using namespace report_tools_test;

TEST_F(ReportToolsTest, LinesExchangeAndHideByKindContextAndType)
{
    writeCfg("pipes.aex", kPipeLines);
    setExchange(project, L"pipes");
    owu_ReportTools tools(project);
    EXPECT_EQ(tools.project(), project);
    EXPECT_EQ(tools.lineCount(), 11u);

    struct Case {
        const wchar_t* attribute;
        const wchar_t* type;
        const wchar_t* context;
        int kind;
        const wchar_t* expected;
    };
    const std::vector<Case> cases = {
        // A specific line wins over the general lines before and after it.
        {L"DN", L"ZEL-PIPE", L"LIST1", 1, L"NOMINAL"},
        // Among general lines the last one wins.
        {L"DN", L"ZEL-PIPE", L"OTHER", 1, L"NW2"},
        {L"DN", L"ZEL-PIPE", L"", 1, L"NW2"},
        {L"DN", L"ZEL-VALV", L"LIST1", 1, L"DN"},
        // The names are compared exactly.
        {L"dn", L"ZEL-PIPE", L"LIST1", 1, L"dn"},
        // Hidden for every context and type.
        {L"P_desc", L"ZEL-PIPE", L"LIST1", 1, L""},
        {L"P_desc", L"ZEL-VALV", L"", 1, L""},
        // A hiding line ends the search even before a specific line.
        {L"PN", L"ZEL-VALV", L"LIST2", 1, L""},
        // Among specific lines the first wins.
        {L"PN", L"ZEL-VALV", L"LIST3", 1, L"PN_LIST3"},
        {L"PN", L"ZEL-VALV", L"LIST4", 1, L"PN"},
        // Kinds: 0 drawing, 2 forms, 3 the isometric export, others report.
        {L"DN", L"ZEL-PUMP", L"", 0, L"DN_DRAW"},
        {L"DN", L"VCS-PUMP", L"", 0, L"DN"},
        {L"DN", L"ZEL-PIPE", L"", 2, L"DN_FORM"},
        {L"DN", L"ZEL-PIPE", L"ISO-A", 3, L"DN_ISO"},
        {L"DN", L"ZEL-PIPE", L"A-ISO", 3, L"DN"},
        {L"DN", L"ZEL-PIPE", L"LIST1", 5, L"NOMINAL"},
        {L"DN", L"ZEL-PIPE", L"OTHER", -1, L"NW2"},
        {L"P_desc", L"ZEL-PIPE", L"", 0, L"P_desc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.attribute).asChar() + std::string(" ") + vc_String(c.context).asChar() + " " +
                     std::to_string(c.kind));
        EXPECT_EQ(name(tools, c.attribute, c.type, c.context, c.kind), c.expected);
    }
    // As the pipe-line texts ask it.
    ReportAttributeExchange& exchange = tools;
    EXPECT_EQ(exchange.exchangeName(L"DN", zel_String("ZEL-PIPE"), L"", ReportAttributeExchange::REPORT), L"NW2");
    EXPECT_EQ(exchange.exchangeName(L"P_desc", zel_String("ZEL-PIPE"), L"", ReportAttributeExchange::REPORT), L"");
}

TEST_F(ReportToolsTest, WithoutAFileEveryNameStaysAsItIs)
{
    struct Case {
        const char* name;
        const wchar_t* setting;  // null: the project has no such property
    };
    const std::vector<Case> cases = {
        {"no property", nullptr},
        {"empty value", L""},
        {"missing file", L"absent"},
        {"a folder, not a file", L"folder"},
    };
    std::filesystem::create_directories(dir.file("cfg/folder.aex"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zel_Project* owner = newProject();
        if (c.setting)
            setExchange(owner, c.setting);
        owu_ReportTools tools(owner);
        EXPECT_FALSE(tools.load());
        EXPECT_EQ(tools.lineCount(), 0u);
        EXPECT_EQ(name(tools, L"DN", L"ZEL-PIPE", L"LIST1", 1), L"DN");
    }
    owu_ReportTools none;
    EXPECT_FALSE(none.load());
    EXPECT_EQ(none.project(), nullptr);
    EXPECT_EQ(name(none, L"DN", L"ZEL-PIPE", L"", 1), L"DN");

    // A project without a file is read again at the next question: a file
    // that appears later is found.
    setExchange(project, L"late");
    owu_ReportTools tools(project);
    EXPECT_EQ(name(tools, L"DN", L"ZEL-PIPE", L"", 1), L"DN");
    writeCfg("late.aex", "REPORT;*;*;DN;LATE\n");
    EXPECT_EQ(name(tools, L"DN", L"ZEL-PIPE", L"", 1), L"LATE");
}

TEST_F(ReportToolsTest, TheFileNameIsConfinedToTheConfigurationFolder)
{
    // A file outside the folder that a crafted setting would reach.
    std::filesystem::create_directories(dir.file("outside"));
    dbtest::writeBytes(dir.file("outside/evil.aex"), "REPORT;*;*;DN;EVIL\n");
    dbtest::writeBytes(dir.file("evil.aex"), "REPORT;*;*;DN;EVIL\n");
    std::filesystem::create_directories(dir.file("cfg/sub"));
    writeCfg("sub/inner.aex", "REPORT;*;*;DN;INNER\n");
    writeCfg("Mixed.aex", "REPORT;*;*;DN;MIXED\n");
    std::error_code ignored;
    std::filesystem::create_directory_symlink(dir.file("outside"), dir.file("cfg/link"), ignored);

    struct Case {
        const wchar_t* setting;
        const wchar_t* expected;
    };
    // Kept here: the case table only points at it.
    const std::wstring outsideFile = vc_String(dir.file("outside/evil").c_str()).wstr();
    const std::vector<Case> cases = {
        {L"..\\outside\\evil", L"DN"},
        {L"../outside/evil", L"DN"},
        {L"..\\evil", L"DN"},
        {L"sub\\..\\..\\evil", L"DN"},
        {L"link\\evil", L"DN"},
        {outsideFile.c_str(), L"DN"},
        // Inside the folder: a sub-folder, any letter case.
        {L"sub\\inner", L"INNER"},
        {L"sub\\..\\Mixed", L"MIXED"},
        {L"MIXED", L"MIXED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.setting).asChar());
        zel_Project* owner = newProject();
        setExchange(owner, c.setting);
        owu_ReportTools tools(owner);
        EXPECT_EQ(name(tools, L"DN", L"ZEL-PIPE", L"", 1), c.expected);
    }
}

TEST_F(ReportToolsTest, EachInstanceExchangesForItsOwnProject)
{
    writeCfg("first.aex", "REPORT;*;*;DN;FIRST\n");
    writeCfg("second.aex", "REPORT;*;*;DN;SECOND\n");
    setExchange(project, L"first");
    zel_Project* other = newProject();
    setExchange(other, L"second");
    owu_ReportTools one(project);
    owu_ReportTools two(other);
    EXPECT_EQ(name(one, L"DN", L"ZEL-PIPE", L"", 1), L"FIRST");
    EXPECT_EQ(name(two, L"DN", L"ZEL-PIPE", L"", 1), L"SECOND");

    // The same project again does not read the file again.
    writeCfg("first.aex", "REPORT;*;*;DN;CHANGED\n");
    one.setProject(project);
    EXPECT_EQ(name(one, L"DN", L"ZEL-PIPE", L"", 1), L"FIRST");
    // Another project is read, also when it names the same file.
    zel_Project* third = newProject();
    setExchange(third, L"first");
    one.setProject(third);
    EXPECT_EQ(one.project(), third);
    EXPECT_EQ(name(one, L"DN", L"ZEL-PIPE", L"", 1), L"CHANGED");
    one.setProject(nullptr);
    EXPECT_EQ(name(one, L"DN", L"ZEL-PIPE", L"", 1), L"DN");
}

TEST_F(ReportToolsTest, TheStartUpInstallsTheProcessWideExchange)
{
    ReportAttributeExchange* installed = ReportAttributeExchange::installed();
    ASSERT_NE(installed, nullptr);
    EXPECT_NE(dynamic_cast<owu_ReportTools*>(installed), nullptr);
    // The revisions of report documents make their reports through it.
    EXPECT_EQ(RevisionReports::installed(), &owu_RevisionReports::instance());
}
