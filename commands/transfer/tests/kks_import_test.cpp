// The KKS list import: items filed below KKS groups, plants and top plants
// that are found among the project's objects or made once, questions about
// invalid lines, and lines that cannot be filed leaving nothing behind.
#include "transfer_world.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "VirtualCmdSystem.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_accessData.h"
#include "zel_VORMAKImport.h"

#include <map>

namespace kks_import_test {

using namespace transfertest;

constexpr int kYes = 6;
constexpr int kNo = 7;

class KksImport : public TransferWorld {
protected:
    void SetUp() override
    {
        TransferWorld::SetUp();
        defaultObject("ZEL-KKSG", {{L"SUBGROUP", L""}, {L"PCOUNTER", L""}, {L"KKS_GROUP", L""}});
        defaultObject("ZEL-PLNT", {{L"SEPARATOR", L""}, {L"SUBPLANT", L""}, {L"PCOUNTER", L""}, {L"PLANT_NO", L""}});
        defaultObject("ZEL-PUMP", {{L"KKS_CODE", L""}, {L"KKSCOUNT", L""}});
        defaultObject("ZEL-VALV", {{L"KKS_CODE", L""}});
        // The project's top plant "1" with its plant "1 2".
        top = worldIn(project, "ZEL-PLNT");
        top->setName(zel_UcString(L"Unit 1"));
        top->setPropertyText(vc_String(L"PLANT_NO"), vc_String(L"1"), false);
        project->addSubObject(top, ow_LinkKind::STRUCTURE);
        plant = worldIn(project, "ZEL-PLNT");
        plant->setName(zel_UcString(L"Unit 1.2"));
        plant->setPropertyText(vc_String(L"PLANT_NO"), vc_String(L"1 2"), false);
        top->addSubObject(plant, ow_LinkKind::STRUCTURE);
    }
    // The stored objects of the type in the project's database, the default
    // objects aside.
    std::size_t stored(const char* type)
    {
        std::size_t count = 0;
        PLinkVstr all =
            PClassObject<zel_WorldObject>::Pointer()->select(db->defaultDatabaseName().asAsciiChar(), 1, PPredicate());
        for (std::size_t i = 0; i < all.size(); ++i)
            if (auto* object = static_cast<zel_WorldObject*>(all[i].get()))
                if (object->type() == zel_String(type) &&
                    std::find(defaults.begin(), defaults.end(), object) == defaults.end())
                    ++count;
        return count;
    }
    std::vector<std::string> unit()
    {
        return tree(top, {L"PLANT_NO", L"SUBGROUP", L"PCOUNTER", L"SEPARATOR", L"SUBPLANT", L"KKS_CODE", L"KKSCOUNT"});
    }
    bool import(const std::string& path, zel_VORMAKImport& command)
    {
        command.fileName = vc_String(path.c_str());
        return command.analyseFile() && command.importFile();
    }

    zel_WorldObject* top = nullptr;
    zel_WorldObject* plant = nullptr;
};

TEST_F(KksImport, ItemsGoBelowOneGroupOfTheExistingPlant)
{
    const std::size_t plantsBefore = stored("ZEL-PLNT");
    zel_VORMAKImport command(project);
    ASSERT_TRUE(import(fixture("kks_list.csv"), command));
    EXPECT_FALSE(command.hasInvalidLines);
    EXPECT_EQ(command.lineCount, 4);
    const std::vector<std::string> expected = {
        "ZEL-PLNT Unit 1.2 PLANT_NO=1 2",
        "  ZEL-KKSG ZEL-KKSG SUBGROUP=ABC01 PCOUNTER=01",
        "    ZEL-PUMP Feed pump A KKS_CODE=PU KKSCOUNT=001",
        "    ZEL-PUMP Feed pump B KKS_CODE=PU KKSCOUNT=002",
        "  ZEL-KKSG ZEL-KKSG SUBGROUP=XYZ07 PCOUNTER=07",
        "    ZEL-VALV Drain valve KKS_CODE=VA",
    };
    EXPECT_EQ(unit(), expected);
    EXPECT_EQ(stored("ZEL-PLNT"), plantsBefore) << "the plants were found, not made";
    EXPECT_EQ(stored("ZEL-KKSG"), 2u);
}

// A session in which nothing has needed the object manager yet: the import
// finds the stored one and files the items with it.
TEST_F(KksImport, TheImportFindsTheStoredObjectManager)
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    zel_VORMAKImport command(project);
    ASSERT_TRUE(import(fixture("kks_list.csv"), command));
    EXPECT_EQ(unit().size(), 6u);
    EXPECT_EQ(ow_GlobalContext::instance().objectManager(), manager);
}

TEST_F(KksImport, ANewGroupTakesTheArticleOfItsSubgroup)
{
    const vc_String catalogue = db->articleDbName();
    ASSERT_TRUE(db->isConnected(catalogue) || db->connectDatabase(catalogue));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(catalogue);
    ow_ArticleManager* articles = db->accessData(catalogue)->articleManager;
    if (articles == nullptr)
        articles = new (PClassObject<ow_ArticleManager>::Pointer()) ow_ArticleManager;
    auto* article =
        new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"G-ABC"), zel_String("ZEL-KKSG"));
    article->setPropertyText(vc_String(L"SUBGROUP"), vc_String(L"ABC"), false);
    db->setDefaultDatabase(previous);
    ASSERT_TRUE(articles->insertArticle(article));

    zel_VORMAKImport command(project);
    ASSERT_TRUE(import(fixture("kks_list.csv"), command));
    std::map<std::string, bool> withArticle;
    for (zel_PropertyObject* group : subs(plant))
        withArticle[value(group, L"PCOUNTER")] = static_cast<zel_WorldObject*>(group)->hasArticle();
    EXPECT_EQ(withArticle, (std::map<std::string, bool>{{"01", true}, {"07", false}}))
        << "\"ABC01\" matches the article of subgroup \"ABC\", \"XYZ07\" none";
}

TEST_F(KksImport, NewPlantsAreMadeOnceForTheirCode)
{
    const std::string file = writeFile("new.csv", "2 5ABC11;PU1;P1;ZEL-PUMP\n2 5ABC11;PU2;P2;ZEL-PUMP\n");
    zel_VORMAKImport command(project);
    ASSERT_TRUE(import(file, command));
    EXPECT_EQ(stored("ZEL-PLNT"), 4u) << "one top plant and one plant more";
    EXPECT_EQ(stored("ZEL-KKSG"), 1u);
    EXPECT_EQ(stored("ZEL-PUMP"), 2u);
}

TEST_F(KksImport, ALineThatCannotBeFiledLeavesNothing)
{
    // The item type has no default object: the group and plant made for the
    // line go again.
    const std::string file = writeFile("bad.csv", "; none\n3 4QQQ22;X;Thing;ZEL-NONE\n");
    zel_VORMAKImport command(project);
    ASSERT_TRUE(import(file, command));
    EXPECT_EQ(stored("ZEL-KKSG"), 0u);
    EXPECT_EQ(stored("ZEL-PLNT"), 2u);
}

TEST_F(KksImport, InvalidLinesAreAskedAbout)
{
    infotest::MainViewScope view;
    const std::string file = writeFile("titled.csv", "KKS;Code;Name;Type\n1 2ABC01;PU001;Pump;ZEL-PUMP\n");
    for (const int answer : {kNo, kYes}) {
        SCOPED_TRACE(answer);
        zel_VORMAKImport command(project);
        command.fileName = vc_String(file.c_str());
        ASSERT_TRUE(command.analyseFile());
        EXPECT_TRUE(command.hasInvalidLines) << "the title line";
        core.script().answer(answer);
        EXPECT_EQ(command.importFile(), answer == kYes);
        ASSERT_FALSE(core.messageBoxes().empty());
        EXPECT_EQ(vc_String(core.messageBoxes().back().text.c_str()).copyAsUTF8(),
                  zel_LangInterface::langStr(L"ASK_CSVCONTINUE").copyAsUTF8());
        EXPECT_EQ(stored("ZEL-PUMP"), answer == kYes ? 1u : 0u);
    }
}

TEST_F(KksImport, FilesTooShortOrMissing)
{
    infotest::MainViewScope view;
    const struct {
        const char* what;
        std::string path;
        const wchar_t* text;
    } cases[] = {
        {"one line", writeFile("one.csv", "1 2ABC01;PU001;Pump;ZEL-PUMP\n"), L"ERROR_CSVNOLINES"},
        {"no file", dir.file("missing.csv"), L"ERROR_CSVNOOPENFILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_VORMAKImport command(project);
        command.fileName = vc_String(c.path.c_str());
        core.script().answer(1);
        EXPECT_FALSE(command.analyseFile());
        EXPECT_TRUE(command.hasInvalidLines);
        ASSERT_FALSE(core.messageBoxes().empty());
        EXPECT_EQ(vc_String(core.messageBoxes().back().text.c_str()).copyAsUTF8(),
                  zel_LangInterface::langStr(c.text).copyAsUTF8());
    }
    EXPECT_EQ(stored("ZEL-PUMP"), 0u);
}

TEST_F(KksImport, CodeCheck)
{
    const struct {
        const wchar_t* code;
        bool valid;
    } cases[] = {
        {L"1 2ABC01", true},  {L"1 2ABC01 and more", true}, {L"1 2ABC0", false},  {L"12ABC01X", false},
        {L"1 2AB101", false}, {L"1 2ABCX1", false},         {L"A 2ABC01", false}, {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel_VORMAKImport::isKksCode(c.code), c.valid) << vc_String(c.code).copyAsUTF8();
}

TEST_F(KksImport, ProgressRunsOverTheLines)
{
    std::string content;
    for (int i = 0; i < 30; ++i)
        content += "; comment " + std::to_string(i) + "\n";
    zel_VORMAKImport command(project);
    command.fileName = vc_String(writeFile("thirty.csv", content).c_str());
    ASSERT_TRUE(command.analyseFile());
    std::vector<std::string> steps;
    for (const std::string& line : recorder.lines)
        if (line.rfind("step ", 0) == 0)
            steps.push_back(line.substr(0, line.find(' ', 5)));
    ASSERT_EQ(steps.size(), 30u);
    EXPECT_EQ(steps.front(), "step 0");
    EXPECT_EQ(steps.back(), "step 14");
}

TEST_F(KksImport, TheCommandAsksForTheFileAndTheImport)
{
    infotest::MainViewScope view;
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    const std::wstring file = vc_String(fixture("kks_list.csv").c_str()).wstr();
    core.script().answerText(1, file).answer(kNo);
    commands->runCommand("zel_VORMAKImport", project, nullptr);
    EXPECT_EQ(stored("ZEL-PUMP"), 0u) << "declined";
    core.script().answerText(1, file).answer(kYes);
    commands->runCommand("zel_VORMAKImport", project, nullptr);
    EXPECT_EQ(stored("ZEL-PUMP"), 2u);
    EXPECT_EQ(vc_String(core.messageBoxes().back().text.c_str()).copyAsUTF8(),
              zel_LangInterface::langStr(L"YESNO_CSVIMPORT").copyAsUTF8());
}

}  // namespace kks_import_test
