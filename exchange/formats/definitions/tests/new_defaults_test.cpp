// The database initialisation on a real definition database: module files
// read kind by kind (the first file of a kind replaces, later ones add), a
// second run replacing again instead of doubling, a run that fails midway
// leaving the database as it was, the guards, the dialog's options, the
// module list "P_objm", the reader list and the articles.

#include "admin_test_support.h"
#include "propdef_test_world.h"

#include "vc_ModuleFiles.h"
#include "zel_DefinitionDialogs.h"
#include "zel_ModuleFiles.h"
#include "zel_NewDefaultsCmd.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "VirtualCmdSystem.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_LockObject.h"
#include "ow_UserManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectTable.h"
#include "zel_String.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_UnitElement.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace propdeftest;

namespace new_defaults_test {

struct RuleLists : zel_ObjectManager {
    static constexpr auto links = &RuleLists::pLinkTypes;
    static constexpr auto connections = &RuleLists::pConnectionTypes;
};

std::string utf8(const zel_UcString& text)
{
    return vc_String(text.asWChar()).copyAsUTF8();
}

std::string sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The user's answers, scripted; what was asked and shown is kept.
class ScriptedDialogs : public zel_DefinitionDialogs {
public:
    bool askYesNo(const vc_String&, const vc_String& question, bool) override
    {
        questions.push_back(question.wstr());
        return answerYes;
    }
    void infoBox(const vc_String&, const vc_String& text) override { infos.push_back(text.wstr()); }
    int initDialog(vc_TokenString& list) override
    {
        ++dialogs;
        list.assign(vc_String(options.c_str()));
        return cancel ? 1 : 0;
    }
    std::wstring options = L"1;0;0;0;0;0;0";
    bool cancel = false;
    bool answerYes = true;
    int dialogs = 0;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> infos;
};

// Records the wait display's steps; fails (as a lost database would) at
// the step whose text holds failAt.
class InitRecorder : public Recorder {
public:
    void waitProgress(const wchar_t* text, int32_t) override
    {
        steps.push_back(text ? text : L"");
        if (!failAt.empty() && steps.back().find(failAt) != std::wstring::npos)
            throw PError(PError::NoSuchObject, "the database went away");
    }
    void waitText(const wchar_t* text) override { ready += std::wstring(text ? text : L"") == L"WAIT_READY"; }
    std::wstring failAt;
    std::vector<std::wstring> steps;
    int ready = 0;
};

class NewDefaultsTest : public PropdefTest {
protected:
    std::string extraIni() const override { return "DEFAULT_PATH=" + modules() + "\n"; }
    std::string modules() const { return dir.file("modules"); }

    void SetUp() override
    {
        std::filesystem::create_directories(dir.file("modules"));
        PropdefTest::SetUp();
        delete recorder;
        recorder = steps = new InitRecorder;
        previousDialogs = zel_DefinitionDialogs::install(&dialogs);
        administrator(true);
        db->commit();
    }
    void TearDown() override
    {
        administrator(false);
        ow_KernelState::instance().setSpare40000000(false);
        zel_DefinitionDialogs::install(previousDialogs);
        PropdefTest::TearDown();
    }
    static void administrator(bool on)
    {
        ow_UserManager::instance()->setBasicRights(on, false, false, false, false, false, false, false, false, false,
                                                   false, false, false);
    }
    std::string module(const std::string& name, const std::string& text) const
    {
        return writeAnsi("modules/" + name, text);
    }
    // The usual installation: two unit files, labels, definitions, links,
    // connections, an object table, view types and connection points.
    void installModules() const
    {
        module("a.uni", "BASEUNIT;UNIT;FACTOR;ADDEND\nm;mm;0.001;0\n");
        module("b.uni", "BASEUNIT;UNIT;FACTOR;ADDEND\nm;km;1000;0\n");
        module("labels.tab", "NAME;COLUMNS\nPIPES;P_name:P_length\n");
        module("plant.obj", readFile(fixture("propdef_plant.obj")));
        module("links.rel", "LINK;ZEL-PLNT;ZEL-PUMP;1:n,STRUCTURE;P_x\n");
        module("net.con", "CONNECTION;ZEL-PUMP;ZEL-PIPE\n");
        module("flanges.otb", "TABLENAME;FLANGES\nDN;PN\n50;16\n");
        module("views.vtp", "KIND;NAME;TEXT\nDRAWING;ISO;Isometric\n");
        module("points.cpd", "ZEL-PUMP;IN;FLANGE\n");
    }

    int run()
    {
        zel_NewDefaultsCmd command;
        return command.run();
    }

    ow_GlobalElements* elements() const { return definitionElements(); }
    zel_ObjectManager* current() const { return ow_GlobalContext::instance().objectManager(); }

    std::string units() const
    {
        std::vector<std::string> lines;
        vc_Collection<zel_UnitElement> all;
        elements()->unitElements(vc_String(L""), all);
        for (std::uint32_t i = 0; i < all.count(); ++i)
            lines.push_back("unit " + utf8(all.at(i)->ucBaseUnit()) + " " + utf8(all.at(i)->ucCalcUnit()));
        return sorted(lines);
    }
    std::string labels() const
    {
        std::vector<std::string> lines;
        vc_Collection<zel_TableLabel> all;
        elements()->tableLabels(all);
        for (std::uint32_t i = 0; i < all.count(); ++i)
            lines.push_back("label " + utf8(all.at(i)->name()) + " " + all.at(i)->getTableProperties().asChar());
        return sorted(lines);
    }
    std::string table(const char* name) const
    {
        zel_ObjectTable* t = elements()->objectTable(zel_String(name));
        if (!t)
            return std::string("no table ") + name + "\n";
        std::vector<std::string> lines;
        vc_Collection<zel_TokenString> rows;
        t->getLines(rows);
        for (std::uint32_t i = 0; i < rows.count(); ++i)
            lines.push_back(std::string("row ") + name + " " + rows.at(i)->asChar());
        return sorted(lines);
    }
    std::string rules() const
    {
        std::vector<std::string> lines;
        for (auto [list, name] :
             {std::pair{RuleLists::links, "link"}, std::pair{RuleLists::connections, "connection"}}) {
            auto& entries = current()->*list;
            for (std::size_t i = 0; i < entries.size(); ++i)
                lines.push_back(std::string(name) + " " + entries[i].get()->asChar());
        }
        return sorted(lines);
    }
    std::string pointType(const char* key) const
    {
        zel_String* type = elements()->connectionPointType(zel_String(key));
        return type ? type->asChar() : "<none>";
    }
    std::string all() const
    {
        return units() + labels() + table("FLANGES") + table("viewtypes") + rules() + "point " +
               pointType("ZEL-PUMP_IN") + "\n" + dumpLines("template");
    }

    ScriptedDialogs dialogs;
    InitRecorder* steps = nullptr;
    zel_DefinitionDialogs* previousDialogs = nullptr;
};

TEST_F(NewDefaultsTest, TheFirstFileOfAKindReplacesTheOldDefinitionsLaterOnesAddAndASecondRunReplacesAgain)
{
    // Definitions of an earlier initialisation that the module files no longer name.
    module("old.uni", "BASEUNIT;UNIT;FACTOR;ADDEND\nK;degC;1;273.15\n");
    module("old.otb", "TABLENAME;OLDTABLE\nA\n1\n");
    dialogs.options = L"1;0;0;0;0;0;0";
    ASSERT_EQ(run(), 1);
    ASSERT_EQ(units(), "unit K degC\n");
    ASSERT_EQ(table("OLDTABLE"), "row OLDTABLE 1\n");
    std::filesystem::remove(modules() + "/old.uni");
    std::filesystem::remove(modules() + "/old.otb");

    installModules();
    EXPECT_EQ(run(), 1);
    const std::string first = all();
    // Both unit files' units, none of the old ones; the old table is gone,
    // the view types (a table of their own) are there.
    EXPECT_EQ(units(), "unit m km\nunit m mm\n");
    EXPECT_EQ(table("OLDTABLE"), "no table OLDTABLE\n");
    EXPECT_EQ(labels(), "label PIPES P_name:P_length\n");
    EXPECT_EQ(table("FLANGES"), "row FLANGES 50;16\n");
    EXPECT_EQ(table("viewtypes"), "row viewtypes DRAWING;ISO;Isometric\n");
    EXPECT_EQ(rules(), "connection ZEL-PUMP;ZEL-PIPE\nlink ZEL-PLNT;ZEL-PUMP;1:n;P_x;STRUCTURE\n");
    EXPECT_EQ(pointType("ZEL-PUMP_IN"), "FLANGE");
    EXPECT_NE(dumpLines("template ZEL-PUMP"), "");
    EXPECT_EQ(recorder->count(L"INFO_INITIALIZEREADY"), 2);

    // A second initialisation from the same files gives the same database,
    // nothing doubled.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(all(), first);
    // Nothing is left switched off.
    EXPECT_FALSE(ow_KernelState::instance().isCalculationOff());
    EXPECT_EQ(zel_UpdateManager::instance()->mode(), 1);
}

TEST_F(NewDefaultsTest, ARunThatFailsMidwayLeavesTheDatabaseAsItWas)
{
    installModules();
    ASSERT_EQ(run(), 1);
    const std::string before = all();

    // New files of every kind; the run fails at the view types, after the
    // units, labels, definitions, links and tables were replaced.
    module("a.uni", "BASEUNIT;UNIT;FACTOR;ADDEND\nm;cm;0.01;0\n");
    std::filesystem::remove(modules() + "/b.uni");
    module("labels.tab", "NAME;COLUMNS\nVALVES;P_name\n");
    module("links.rel", "LINK;ZEL-AREA;ZEL-PIPE;1:1\n");
    module("flanges.otb", "TABLENAME;FLANGES\nDN;PN\n80;40\n");
    steps->failAt = L"views.vtp";
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(recorder->count(L"report: "), 1);              // the database error
    EXPECT_EQ(recorder->count(L"INFO_INITIALIZEREADY"), 1);  // only the first run's

    EXPECT_EQ(all(), before);
    // Still so once the session reads the stored state again.
    db->commit();
    EXPECT_EQ(all(), before);
    EXPECT_FALSE(ow_KernelState::instance().isCalculationOff());
    EXPECT_EQ(zel_UpdateManager::instance()->mode(), 1);

    // The same files read without the failure replace everything.
    steps->failAt.clear();
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(units(), "unit m cm\n");
    EXPECT_EQ(labels(), "label VALVES P_name\n");
    EXPECT_EQ(table("FLANGES"), "row FLANGES 80;40\n");
}

TEST_F(NewDefaultsTest, GuardsAndTheDialogDecideWhetherAnythingHappens)
{
    installModules();
    struct Case {
        const char* name;
        bool administrator;
        bool bypassBit;
        bool cancel;
        const wchar_t* warning;  // null: none
        int dialogs;
        bool read;
    } cases[] = {
        {"no administrator", false, false, false, L"SYSWARNING_NOADMINRIGHTS", 0, false},
        // The kernel bit that once let anybody initialise lets nobody past.
        {"bit set, no administrator", false, true, false, L"SYSWARNING_NOADMINRIGHTS", 0, false},
        {"cancelled", true, false, true, nullptr, 1, false},
        {"administrator", true, false, false, nullptr, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        administrator(c.administrator);
        ow_KernelState::instance().setSpare40000000(c.bypassBit);
        dialogs.cancel = c.cancel;
        dialogs.dialogs = 0;
        recorder->said.clear();
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(dialogs.dialogs, c.dialogs);
        EXPECT_EQ(recorder->count(L"SYSWARNING_NOADMINRIGHTS"), c.warning ? 1 : 0);
        EXPECT_EQ(units().empty(), !c.read);
    }
}

// The client records the managers keep in each database, as the session
// set-up installs them.
class ClientRecords : public ow_DatabaseManagers {
public:
    PLinkVstr clientRecords(const vc_String& database) override
    {
        ow_DirtyHelper keepChanges;
        return PClassObject<ow_LockObject>::Pointer()->select(std::string(database.asAsciiChar()).c_str(), 0,
                                                              PPredicate());
    }
    zel_PersistentObject* newClientRecord() override
    {
        return new (PClassObject<ow_LockObject>::Pointer()) ow_LockObject();
    }
};

TEST_F(NewDefaultsTest, AnotherClientOnTheDefinitionDatabaseStopsTheInitialisation)
{
    installModules();
    ClientRecords records;
    ow_DatabaseManagers& previous = ow_DatabaseManagers::current();
    ow_DatabaseManagers::install(&records);
    struct Restore {
        ow_DatabaseManagers& managers;
        ~Restore() { ow_DatabaseManagers::install(&managers); }
    } restore{previous};
    db->registerClient(db->definitionDbName());
    const std::string definitions = db->definitionDbName().asAsciiChar();
    {
        dbtest::OtherClient other(definitions, 1, dir.file("stop"));
        ASSERT_EQ(other.registered(), std::optional<bool>(true));
        // Its record, as a client of the managers writes it.
        auto* record = new (PClassObject<ow_LockObject>::Pointer()) ow_LockObject();
        for (auto [property, value] : {std::pair{L"Computername", L"ws-2"}, std::pair{L"Username", L"bob"},
                                       std::pair{L"Multiusermode", L"1"}, std::pair{L"Processid", L"12"}})
            ow_DatabaseModel::current().setPropertyText(record, vc_String(property), vc_String(value));
        db->commit();
        zel_NewDefaultsCmd command;
        EXPECT_FALSE(command.singleUserGranted());
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(recorder->count(L"SYSWARNING_NOSINGLEUSER"), 1);
        EXPECT_EQ(dialogs.dialogs, 0);
        EXPECT_EQ(units(), "");
        other.stop();
    }
    // Alone on it, the command may run; afterwards this client is
    // registered as before (shared, in the mode of the settings).
    zel_NewDefaultsCmd command;
    EXPECT_TRUE(command.singleUserGranted());
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(units(), "unit m km\nunit m mm\n");
}

TEST_F(NewDefaultsTest, TheSystemDatabaseIsLeftAsItWasTheArticleDatabaseIsDisconnected)
{
    const vc_String system = db->systemDbName();
    const vc_String articles = db->articleDbName();
    ASSERT_TRUE(db->isConnected(articles));
    dialogs.options = L"0;0;0;0;0;1;1";
    struct Step {
        bool systemBefore;
    } cases[] = {{false}, {true}};
    for (const Step& step : cases) {
        SCOPED_TRACE(step.systemBefore ? "system connected before" : "system not connected before");
        if (step.systemBefore) {
            ASSERT_TRUE(db->connectDatabase(system));
        } else if (db->isConnected(system)) {
            ASSERT_TRUE(db->disconnectDatabase(system));
        }
        ASSERT_TRUE(db->connectDatabase(articles));
        steps->ready = 0;
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(db->isConnected(system), step.systemBefore);
        EXPECT_FALSE(db->isConnected(articles));
        // Both were brought up to date: each update closes its wait display.
        EXPECT_EQ(steps->ready, 2);
    }
    EXPECT_EQ(recorder->count(L"report: "), 0);
}

TEST_F(NewDefaultsTest, TheOptionWordsChooseTheWork)
{
    installModules();
    struct Case {
        const wchar_t* options;
        bool moduleFiles;
        bool question;  // "YESNO_WRITEDEFFILES"
    } cases[] = {
        {L"0;0;0", false, false}, {L"1", true, false},  // missing words are not "1"
        {L"1;1;0", true, false},                        // word 2 not "1": never asked
        {L"1;1;1", true, true},                         // default objects exist by now
        {L"01;1;1", false, true},                       // only "1" is on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.options).copyAsUTF8());
        elements()->removeAllUnitElements();
        db->commit();
        dialogs.options = c.options;
        dialogs.questions.clear();
        dialogs.answerYes = false;
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(!units().empty(), c.moduleFiles);
        EXPECT_EQ(std::count(dialogs.questions.begin(), dialogs.questions.end(), L"YESNO_WRITEDEFFILES"),
                  c.question ? 1 : 0);
    }
}

TEST_F(NewDefaultsTest, WithoutModuleFilesNothingIsReadAndTheEndIsStillShown)
{
    ASSERT_EQ(run(), 1);
    EXPECT_TRUE(steps->steps.empty());
    EXPECT_EQ(recorder->count(L"INFO_INITIALIZEREADY"), 1);
}

TEST_F(NewDefaultsTest, TheModuleListNamesEachModuleOnceAndNeverTheBaseModules)
{
    zel_NewDefaultsCmd command;
    const std::string definitions = readFile(fixture("propdef_plant.obj"));
    for (const char* name : {"system.obj", "Pumps.obj", "cmn_obj.obj", "pumps.obj", "valves.obj"})
        command.readDefinitionObjects(vc_String(module(name, definitions).c_str()));
    EXPECT_EQ(zel_ObjectManager::definitionFiles().copyAsUTF8(), "PUMPS;VALVES");
}

TEST_F(NewDefaultsTest, ModuleFilesAreListedByKindAndTheBaseModulesComeFirst)
{
    for (const char* name : {"zeta.obj", "CMN_OBJ.obj", "alpha.OBJ", "system.obj", "x.csobj", "x.uni"})
        module(name, "");
    zel_ModuleFiles::Files files = zel_ModuleFiles::getObjFiles();
    std::string plain;
    for (const vc_String& f : files)
        plain += vc_ModuleFiles::moduleName(f).copyAsUTF8() + " ";
    EXPECT_EQ(plain, "CMN_OBJ ALPHA SYSTEM ZETA ");
    vc_ModuleFiles::sortFilesForModules(files, true);
    std::string ordered;
    for (const vc_String& f : files)
        ordered += vc_ModuleFiles::moduleName(f).copyAsUTF8() + " ";
    EXPECT_EQ(ordered, "SYSTEM CMN_OBJ ALPHA ZETA ");
    EXPECT_EQ(zel_ModuleFiles::getUnitFiles().size(), 1u);
}

TEST_F(NewDefaultsTest, AReaderListRunsItsLinesAndSaysWhatItCannotRead)
{
    module("units.uni", "BASEUNIT;UNIT;FACTOR;ADDEND\nm;mm;0.001;0\n");
    module("labels.tab", "NAME;COLUMNS\nPIPES;P_name\n");
    module("x.txt", "");
    // Next to the folder, not in it: a list line may not reach it.
    writeAnsi("outside.tab", "NAME;COLUMNS\nOUTSIDE;P_name\n");
    const std::string list = writeAnsi("readers.txt", "# TABLELABELREADER;labels.tab\n"
                                                      "\n"
                                                      "unitreader;units.uni\n"
                                                      "tablelabelreader;labels.tab;ignored\n"
                                                      "LINKREADER;missing.rel\n"
                                                      "NOSUCHREADER;x.txt\n"
                                                      "LAYERREADER;labels.tab\n"
                                                      "TABLELABELREADER;../outside.tab\n");
    zel_NewDefaultsCmd command;
    command.initialiseFromReaderList(vc_String(list.c_str()));
    EXPECT_EQ(labels(), "label PIPES P_name\n");
    EXPECT_EQ(units(), "");  // units come from their own pass
    ASSERT_EQ(dialogs.infos.size(), 3u);
    EXPECT_NE(dialogs.infos[2].find(L"outside.tab"), std::wstring::npos);
    EXPECT_NE(dialogs.infos[0].find(L"INFO_NOFILE"), std::wstring::npos);
    EXPECT_NE(dialogs.infos[0].find(L"missing.rel"), std::wstring::npos);
    EXPECT_NE(dialogs.infos[0].find(vc_String(("( " + list + " / 5 )").c_str()).wstr()), std::wstring::npos);
    EXPECT_NE(dialogs.infos[1].find(L"INFO_NOFILEREADER 'NOSUCHREADER' 'x.txt'"), std::wstring::npos);
    EXPECT_NE(dialogs.infos[1].find(vc_String(("( " + list + " / 6 )").c_str()).wstr()), std::wstring::npos);
    // One step per line read, the last one the end.
    ASSERT_EQ(steps->steps.size(), 7u);
    EXPECT_EQ(steps->steps.back(), L"TEXT_READY");

    steps->steps.clear();
    command.readUnitsFromReaderList(vc_String(list.c_str()));
    EXPECT_EQ(units(), "unit m mm\n");
    ASSERT_EQ(steps->steps.size(), 2u);
    EXPECT_NE(steps->steps[0].find(L"units.uni"), std::wstring::npos);
    EXPECT_EQ(steps->steps[1], L"TEXT_INITUNITREADY");
}

TEST_F(NewDefaultsTest, TheDefaultObjectLineRunsWithoutAFileAndCompletesTheDefaultObjects)
{
    module("plant.obj", readFile(fixture("propdef_plant.obj")));
    zel_NewDefaultsCmd command;
    command.readDefinitionObjects(vc_String((modules() + "/plant.obj").c_str()));
    ASSERT_EQ(current()->defaultObjectCount(), 0);
    const std::string list = writeAnsi("readers.txt", "DEFAULTOBJECTREADER;\n");
    command.initialiseFromReaderList(vc_String(list.c_str()));
    EXPECT_TRUE(dialogs.infos.empty());
    // Every definition object got a default object of its type.
    vc_Collection<zel_WorldObject> templates;
    const int types = current()->definitionObjects(templates);
    templates.clear();
    EXPECT_GT(types, 0);
    EXPECT_EQ(current()->defaultObjectCount(), types);
}

TEST_F(NewDefaultsTest, OldArticlesGoOnlyWhenTheUserSaysSoAndNewOnesReachALiveManager)
{
    const std::string catalog = dir.file("catalog");
    std::filesystem::create_directories(catalog);
    rewriteIni("CATALOG_PATH=" + catalog + "\n");
    const auto articles = [&] {
        const PLinkVstr found = PClassObject<ow_Article>::Pointer()->select(
            std::string(db->articleDbName().asAsciiChar()).c_str(), 0, PPredicate());
        std::vector<std::string> types;
        for (std::size_t i = 0; i < found.size(); ++i)
            types.push_back(static_cast<ow_Article*>(found[i].get())->type().asChar());
        ow_accessData* data = db->accessData(db->articleDbName());
        types.push_back("listed " +
                        std::to_string(data && data->articleManager ? data->articleManager->articleCount() : -1));
        return sorted(types);
    };
    writeAnsi("catalog/a.art", "TYPE;P_colour\nPIPE-A;red\n");
    writeAnsi("catalog/b.art", "TYPE;P_colour\nPIPE-B;blue\n");
    const std::string list = writeAnsi("readers.txt", "ARTICLEFILEREADER;a.art\n");
    {
        zel_NewDefaultsCmd command;
        command.initialiseFromReaderList(vc_String(list.c_str()));
    }
    // The session's (empty) manager was there: the question came.
    ASSERT_EQ(articles(), "PIPE-A\nlisted 1\n");
    EXPECT_EQ(dialogs.questions.size(), 1u);

    const std::string both = writeAnsi("both.txt", "ARTICLEFILEREADER;b.art\nARTICLEFILEREADER;a.art\n");
    dialogs.answerYes = false;
    {
        zel_NewDefaultsCmd command;
        command.initialiseFromReaderList(vc_String(both.c_str()));
    }
    // Kept: asked once, the equal article refused, the new one added.
    EXPECT_EQ(dialogs.questions, std::vector<std::wstring>(2, L"YESNO_DELOLDARTICLES"));
    EXPECT_EQ(articles(), "PIPE-A\nPIPE-B\nlisted 2\n");

    dialogs.answerYes = true;
    {
        zel_NewDefaultsCmd command;
        command.initialiseFromReaderList(vc_String(list.c_str()));
    }
    // The old manager went with its articles; the file's article is listed
    // by the manager that took its place.
    EXPECT_EQ(articles(), "PIPE-A\nlisted 1\n");
}

// The commands the initialisation asked the command system to run; knows
// tells whether this command system runs them.
class RecordingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject* object,
                    vc_Collection<zel_PropertyObject>* objects) override
    {
        ran.push_back(std::string(className) + (object || objects ? " with objects" : ""));
        if (onRun)
            onRun();
        return knows;
    }
    bool knows = true;
    std::function<void()> onRun;
    std::vector<std::string> ran;
};

TEST_F(NewDefaultsTest, OptionFourRunsTheProjectDatabaseUpdateOfTheCommandSystem)
{
    installModules();
    RecordingCommands commands;
    VirtualCmdSystem* previous = ow_GlobalContext::instance().cmdSystem();
    ow_GlobalContext::instance().setCmdSystem(&commands);
    struct Restore {
        VirtualCmdSystem* previous;
        ~Restore() { ow_GlobalContext::instance().setCmdSystem(previous); }
    } restore{previous};
    // The update comes after the module files were read.
    std::string unitsWhenRun;
    commands.onRun = [&] { unitsWhenRun = units(); };

    const std::vector<std::string> update = {"zel_UpdateProjectDBs"};
    struct Case {
        const char* name;
        const wchar_t* options;
        bool projectDatabase;  // one exists on the server
        bool knows;            // the command system runs the command
        std::vector<std::string> ran;
        bool notAvailable;  // the user is told the program cannot
    } cases[] = {
        {"no project database: nothing to update", L"1;0;0;0;1", false, true, {}, false},
        {"option 4 off", L"1;0;0;0;0;0;0", true, true, {}, false},
        {"word 4 missing", L"1;0;0;0", true, true, {}, false},
        {"option 4 on", L"1;0;0;0;1", true, true, update, false},
        {"a command system without the command", L"1;0;0;0;1", true, false, update, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.projectDatabase && db->projectDatabaseNames().isEmpty())
            makeDatabase("plant.prj");
        ASSERT_EQ(db->projectDatabaseNames().isEmpty(), !c.projectDatabase);
        commands.ran.clear();
        commands.knows = c.knows;
        unitsWhenRun.clear();
        dialogs.infos.clear();
        dialogs.options = c.options;
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(commands.ran, c.ran);
        if (!c.ran.empty()) {
            EXPECT_EQ(unitsWhenRun, "unit m km\nunit m mm\n");
        }
        EXPECT_EQ(std::count(dialogs.infos.begin(), dialogs.infos.end(), L"INFO_COMMAND_NOT_AVAILABLE"),
                  c.notAvailable ? 1 : 0);
    }
    // Without any command system the user is told too.
    ow_GlobalContext::instance().setCmdSystem(nullptr);
    dialogs.infos.clear();
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(std::count(dialogs.infos.begin(), dialogs.infos.end(), L"INFO_COMMAND_NOT_AVAILABLE"), 1);
    EXPECT_EQ(recorder->count(L"report: "), 0);
}

}  // namespace new_defaults_test
