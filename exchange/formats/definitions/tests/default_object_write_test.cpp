// The default-object writer on the stored world: which objects a run
// writes and where, the written lines against golden files, and a library
// read, written and compared byte for byte.

#include "defobj_test_world.h"

#include "ow_UtilityContext.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "vc_String.h"
#include "zel_DefaultObjectWriteCmd.h"
#include "zel_DefinitionDialogs.h"
#include "zel_ObjectManager.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace default_object_write_test {

using defobjtest::DefObjTest;

// Answers the questions from a script and records them.
class ScriptedDialogs : public zel_DefinitionDialogs {
public:
    bool askYesNo(const vc_String& caption, const vc_String& question, bool defaultYes) override
    {
        asked.push_back(caption.copyAsUTF8() + "|" + question.copyAsUTF8() + "|" + (defaultYes ? "yes" : "no"));
        return answer;
    }
    bool answer = false;
    std::vector<std::string> asked;
};

class DefaultObjectWrite : public DefObjTest {
protected:
    void SetUp() override
    {
        DefObjTest::SetUp();
        previousDialogs = zel_DefinitionDialogs::install(&dialogs);
        vc_DateTime::setTestTime(1700000000);
        previousUser = vc_Environment::userName();
        vc_Environment::setUserName(vc_String("tester"));
    }
    void TearDown() override
    {
        zel_DefinitionDialogs::install(previousDialogs);
        vc_Environment::setUserName(previousUser);
        DefObjTest::TearDown();
    }
    std::vector<zel_WorldObject*> defaults()
    {
        vc_Collection<zel_WorldObject> all;
        manager->defaultObjects(all);
        std::vector<zel_WorldObject*> result;
        for (std::uint32_t i = 0; i < all.count(); ++i)
            result.push_back(all.at(i));
        all.clear();
        return result;
    }
    static std::string text(const std::string& path) { return writtenText(path); }
    ScriptedDialogs dialogs;
    zel_DefinitionDialogs* previousDialogs = nullptr;
    vc_String previousUser;
};

// A library read and written again gives the same bytes: values with ";",
// line breaks, formulas and units, nested structure blocks.
TEST_F(DefaultObjectWrite, ALibraryReadAndWrittenAgainIsTheSameByteForByte)
{
    const std::string fixture = defFixture("default_object_roundtrip.def");
    readRegistering(libraryFile("ROUND.def", fixture));
    const std::vector<zel_WorldObject*> objects = defaults();
    ASSERT_EQ(objects.size(), 1u);
    zel_DefaultObjectWriteCmd command(true);
    const std::string out = dir.file("out/ROUND.def");
    const zel_UcString path(vc_String(out.c_str()).asWChar());
    ASSERT_TRUE(command.writeDefFile(objects[0], &path, true));
    if (const char* copy = std::getenv("DEFAULT_OBJECT_ROUNDTRIP_COPY"))
        writeFile(copy, readFile(out));
    EXPECT_EQ(readFile(out), fixture);
    EXPECT_EQ(objects[0]->getDefaultFileName().copyAsUTF8(), "ROUND.def");
}

// Which default objects a run writes, and where.
TEST_F(DefaultObjectWrite, ARunWritesChangedUserAndNewObjectsOnly)
{
    const char* body = "ATTRIBUTE;DESCRIPTION;x;\n";
    for (const char* name : {"PUMP.def", "CHANGED.def", "USER/USER003.def"})
        readRegistering(libraryFile(name, std::string("OBJECT;ZEL-PIPE;") + name + ";;\n" + body));
    readRegistering(libraryFile("PLANT.def", std::string("OBJECT;ZEL-PLNT;plant;;\n") + body));
    manager->addHiddenType("ZEL-PLNT");
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "answer yes" : "answer no");
        for (zel_WorldObject* object : defaults()) {
            const std::string type = object->type().asChar();
            if (object->name().asWChar() == std::wstring(L"CHANGED.def")) {
                object->setDefaultFileName(vc_String("CHANGED.def"));
                object->setDefaultFileChanged(true);
            }
        }
        std::filesystem::remove_all(library() + "/USER");
        const std::string pump = readFile(library() + "/PUMP.def");
        const std::string plant = readFile(library() + "/PLANT.def");
        const std::string changed = readFile(library() + "/CHANGED.def");
        dialogs.asked.clear();
        dialogs.answer = yes;
        zel_DefaultObjectWriteCmd command(false);
        EXPECT_EQ(command.run(), 1);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_NE(dialogs.asked[0].find("|no"), std::string::npos) << dialogs.asked[0];
        // Unchanged library files and hidden types are left alone.
        EXPECT_EQ(readFile(library() + "/PUMP.def"), pump);
        EXPECT_EQ(readFile(library() + "/PLANT.def"), plant);
        // A user file is written again.
        EXPECT_NE(text(library() + "/USER/USER003.def").find("OBJECT;ZEL-PIPE;;"), std::string::npos);
        for (zel_WorldObject* object : defaults()) {
            if (object->name().asWChar() != std::wstring(L"CHANGED.def"))
                continue;
            EXPECT_FALSE(object->isDefaultFileChanged());
            if (yes) {
                EXPECT_EQ(object->getDefaultFileName().copyAsUTF8(), "CHANGED.def");
                EXPECT_NE(readFile(library() + "/CHANGED.def"), changed);
                EXPECT_FALSE(std::filesystem::exists(library() + "/USER/USER001.def"));
            } else {
                EXPECT_EQ(object->getDefaultFileName().copyAsUTF8(), "USER001.def");
                EXPECT_EQ(readFile(library() + "/CHANGED.def"), changed);
                EXPECT_TRUE(std::filesystem::exists(library() + "/USER/USER001.def"));
            }
        }
    }
}

TEST_F(DefaultObjectWrite, InConsoleModeNothingIsAskedAndProgressGoesToTheConsole)
{
    for (const char* name : {"USER/USER001.def", "USER/USER002.def", "USER/USER003.def"})
        readRegistering(libraryFile(name, "OBJECT;ZEL-PIPE;p;;\n"));
    const std::string before = errorFile();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    zel_DefaultObjectWriteCmd command(true);
    command.run();
    const std::string console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr() +
                                errorFile().substr(before.size());
    EXPECT_TRUE(dialogs.asked.empty());
    for (const char* progress : {"0 / 3", "1 / 3", "2 / 3"})
        EXPECT_NE(console.find(progress), std::string::npos) << progress << " in " << console;
}

TEST_F(DefaultObjectWrite, StepNumbersSpreadTheObjectsOverFourteenSteps)
{
    struct Case {
        int index, count, step;
    };
    const Case cases[] = {{0, 5, -1},   {4, 5, -1},   {0, 28, 0}, {1, 28, 0},  {2, 28, 1},
                          {27, 28, 13}, {26, 27, 26}, {0, 0, -1}, {13, 14, 13}};
    for (const Case& c : cases)
        EXPECT_EQ(zel_DefaultObjectWriteCmd::stepNumber(c.index, c.count), c.step) << c.index << " of " << c.count;
}

// Bookkeeping values go out only in clean mode; the single-object form
// names the object in its head and leaves more out.
TEST_F(DefaultObjectWrite, CleanAndSingleObjectModesLeaveBookkeepingOut)
{
    readRegistering(libraryFile("PUMP.def", "OBJECT;ZEL-PIPE;pump;;\nATTRIBUTE;DESCRIPTION;template;\n"));
    zel_WorldObject* object = defaults().at(0);
    struct Case {
        const char* clean;
        bool single;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"0", false, {"ATTRIBUTE;P_type;", "ATTRIBUTE;P_loid;", "ATTRIBUTE;DESCRIPTION;template;"}, {"DEFAULTOBJBIB"}},
        {"1", false, {"ATTRIBUTE;P_loid;"}, {"ATTRIBUTE;P_type;", "ATTRIBUTE;P_viewstring;", "DEFAULTOBJECTCOUNT"}},
        {"1", true, {"OBJECT;ZEL-PIPE;pump;"}, {"ATTRIBUTE;P_loid;", "ATTRIBUTE;P_creationuser;", "P_type"}},
    };
    for (const Case& c : cases) {
        vc_EnvironmentScope clean(vc_String("DEFFILE_CLEAN"), vc_String(c.clean));
        zel_DefaultObjectWriteCmd command(true);
        const std::string out = dir.file(std::string("out/") + c.clean + (c.single ? "s" : "") + ".def");
        const zel_UcString path(vc_String(out.c_str()).asWChar());
        ASSERT_TRUE(c.single ? command.writeObjectFile(object, path) : command.writeDefFile(object, &path, false));
        const std::string written = text(out);
        for (const std::string& p : c.present)
            EXPECT_NE(written.find(p), std::string::npos) << c.clean << c.single << " " << p << "\n" << written;
        for (const std::string& a : c.absent)
            EXPECT_EQ(written.find(a), std::string::npos) << c.clean << c.single << " " << a << "\n" << written;
    }
}

// A structure sub-object written into a generated file keeps the file it
// names while existing files are used (the variable unless it is "NO", and
// always under the diagram program, host kind 1); otherwise it is named
// after the file it is written into.
TEST_F(DefaultObjectWrite, SubObjectsKeepTheirFilesUnlessTheVariableSaysNo)
{
    manager->addLinkType(zel_TokenString("ZEL-PLNT;ZEL-PIPE;1:n;STRUCTURE;", ";"));
    readRegistering(libraryFile("TOP.def", "OBJECT;ZEL-PLNT;top;;\nSTRUCTURE;ZEL-PIPE;sub;;\nENDSTRUCTURE;\n"));
    zel_WorldObject* top = nullptr;
    for (zel_WorldObject* object : defaults())
        if (std::string(object->type().asChar()) == "ZEL-PLNT")
            top = object;
    ASSERT_NE(top, nullptr);
    vc_Collection<zel_PropertyObject> subs;
    top->collectSubObjects(subs, 8, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(subs.count(), 1u);
    auto* sub = dynamic_cast<zel_WorldObject*>(subs.at(0));
    subs.clear();
    ASSERT_NE(sub, nullptr);
    struct Host : zel_XCadEvent {
        double mapLength(double length) override { return length; }
    } host;
    struct Case {
        const char* value;
        int hostKind;  // -1: no host
        const char* subFile;
    };
    const Case cases[] = {
        {"YES", -1, "OWN.def"},
        {"NO", -1, "TOP.def"},
        {"NO", 1, "OWN.def"},
        {"NO", 0, "TOP.def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.hostKind));
        vc_EnvironmentScope existing(vc_String("USE_EXISTING_FILES_IN_MAIN_DEF_FILES"), vc_String(c.value));
        host.setHostKind(c.hostKind);
        ow_UtilityContext::instance().setCadApplication(c.hostKind >= 0 ? &host : nullptr);
        sub->setDefaultFileName(vc_String("OWN.def"));
        zel_DefaultObjectWriteCmd command(true);
        EXPECT_TRUE(command.writeDefFile(top, nullptr, true));
        ow_UtilityContext::instance().setCadApplication(nullptr);
        EXPECT_EQ(top->getDefaultFileName().copyAsUTF8(), "TOP.def");
        EXPECT_EQ(sub->getDefaultFileName().copyAsUTF8(), c.subFile);
    }
}

TEST_F(DefaultObjectWrite, PathsGetTheirExtensionAndLinksAreReplacedNotFollowed)
{
    readRegistering(libraryFile("PUMP.def", "OBJECT;ZEL-PIPE;pump;;\n"));
    zel_WorldObject* object = defaults().at(0);
    struct Case {
        const char* given;
        const char* written;
    };
    const Case cases[] = {
        {"x.txt", "x.txt.def"}, {"x", "x.def"}, {"X.DEF", "X.DEF"}, {"deep/er/y.def", "deep/er/y.def"}};
    for (const Case& c : cases) {
        zel_DefaultObjectWriteCmd command(true);
        const zel_UcString path(vc_String(dir.file(std::string("out/") + c.given).c_str()).asWChar());
        EXPECT_TRUE(command.writeDefFile(object, &path, false)) << c.given;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(std::string("out/") + c.written))) << c.given;
    }
    const std::string victim = writeFile(dir.file("victim.txt"), "keep");
    std::filesystem::create_symlink(victim, dir.file("out/link.def"));
    zel_DefaultObjectWriteCmd command(true);
    const zel_UcString link(vc_String(dir.file("out/link.def").c_str()).asWChar());
    EXPECT_TRUE(command.writeDefFile(object, &link, false));
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("out/link.def")));
}

TEST_F(DefaultObjectWrite, AnObjectWithoutFreeNameIsReportedNotWrittenOverAnother)
{
    readRegistering(libraryFile("USER/USER001.def", "OBJECT;ZEL-PIPE;pump;;\n"));
    zel_WorldObject* object = defaults().at(0);
    object->setDefaultFileName(vc_String(""));
    for (int n = 1; n <= owu_DefaultObjectUtil::kMaxGeneratedNames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "USER/USER%03d.def", n);
        libraryFile(name, "old");
    }
    const std::string before = errorFile();
    zel_DefaultObjectWriteCmd command(true);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(readFile(library() + "/USER/USER999.def"), "old");
    EXPECT_NE(errorFile().substr(before.size()).find("INFO_DEFFILE_NONAME 'pump'"), std::string::npos)
        << errorFile().substr(before.size());
}

TEST_F(DefaultObjectWrite, ARunWithoutCollectedDefinitionsLeavesTheDefinitionFile)
{
    readRegistering(libraryFile("USER/USER001.def", "OBJECT;ZEL-PIPE;pump;;\n"));
    const std::string definitions = writeFile(dir.file("tmp/qbr_pdef.obj"), "earlier");
    zel_DefaultObjectWriteCmd command(true);
    command.setDefinitionFilePath(vc_String(definitions.c_str()));
    command.run();
    if (command.collectedDefinitions().empty())
        EXPECT_EQ(readFile(definitions), "earlier");
    else
        EXPECT_NE(readFile(definitions), "earlier");
}

}  // namespace default_object_write_test
