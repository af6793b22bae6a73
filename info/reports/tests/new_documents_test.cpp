// New documents from document templates, files added as documents and the
// new-document menu, on a stored project with its folder on disk.

#include "info_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "mi_KitMessageBoxes.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class RecordingErrors : public zel_ErrorManager {
public:
    void showText(const wchar_t* text) override { shown.push_back(text != nullptr ? text : L""); }
    std::vector<std::wstring> shown;
};

// The main view with an object editor: each call takes the next answer,
// which may change the object first.
class EditingView : public zel_InfoSystemManager {
public:
    EditingView() : zel_InfoSystemManager(false) { setMessageBoxes(new mi_KitMessageBoxes(this)); }
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        if (answers.empty())
            return false;
        auto answer = answers.front();
        answers.pop_front();
        return answer(object);
    }
    std::vector<zel_PropertyObject*> edited;
    std::deque<std::function<bool(zel_PropertyObject*)>> answers;
};

std::string valueOf(zel_PropertyObject* object, const wchar_t* name)
{
    return object->getPropertyValue(name).copyAsUTF8();
}

std::vector<zel_PropertyObject*> below(zel_PropertyObject* owner)
{
    vc_Collection<zel_PropertyObject> found;
    owner->collectSubObjectsBySpec(found, ow_LinkKind::STRUCTURE, zel_TokenString("", ","), zel_TokenString("", ","));
    std::vector<zel_PropertyObject*> list;
    for (uint32_t i = 0; i < found.count(); ++i)
        list.push_back(found.at(i));
    return list;
}

std::string narrow(const std::wstring& text)
{
    return vc_String(text).copyAsUTF8();
}

class NewDocumentsTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
        std::wstring folder = project->getProjectPath().asWChar();
        while (!folder.empty() && win::IsPathSeparator(folder.back()))
            folder.pop_back();
        projectFolder = win::ToOsPath(win::ToNativePath(folder));
        fs::create_directories(projectFolder);
        patterns = dir.file("patterns");
        fs::create_directories(patterns);
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        ini("");
        ow_GlobalContext::instance().setErrorManager(&errors);
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        zel_ObjectManager::discardSessionTables();
        for (const char* type : {"ZEL-DOCU", "ZEL-RDOC"}) {
            auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
            made->setType(type);
            made->setName(zel_UcString(L"default document"));
            for (const wchar_t* name : {L"P_filename", L"DESCRIPTION", L"REMARK", L"KKS_GROUP", L"VIEWTYPE"})
                made->setPropertyText(vc_String(name), vc_String(L""), false);
            objects->addDefinitionObject(made);
        }
        auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        drawing->setType("CadDrawing");
        drawing->setPropertyText(vc_String(L"P_filename"), vc_String(L""), false);
        objects->addDefinitionObject(drawing);
        giu_GuiContext::instance().setMainView(&view);
        pump = world("ZEL-PUMP");
        pump->setName(zel_UcString(L"Pump: 1"));
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        ow_GlobalContext::instance().setErrorManager(nullptr);
        InfoProjectTest::TearDown();
        layouts.reset();
    }

    std::wstring userValue(const std::wstring& name) const
    {
        return vc_Environment::getRegUserVar(vc_String(), name).wstr();
    }
    void setUserValue(const std::wstring& name, const std::wstring& value)
    {
        vc_Environment::setRegUserVar(vc_String(), name, value);
    }
    // The configuration: the template folder, and more.
    void ini(const std::string& more) { rewriteIni("ZEL_PATPATH=" + patterns + "\n" + more); }
    void write(const std::string& path, const std::string& bytes)
    {
        fs::create_directories(fs::path(path).parent_path());
        wintest::writeBytes(path, bytes);
    }
    std::string pattern(const std::string& name, const std::string& bytes)
    {
        write(patterns + "/" + name, bytes);
        return patterns + "/" + name;
    }
    std::vector<std::string> filesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Fills the menu for the object and chooses the entry at the labels'
    // path (submenus first).
    void choose(std::initializer_list<const wchar_t*> labels, zel_PropertyObject* object = nullptr)
    {
        menu = std::make_unique<VPopupMenu>();
        util.fillDocumentMenu(object != nullptr ? object : pump, menu.get());
        VMenu* current = menu.get();
        VMenuItem* item = nullptr;
        for (const wchar_t* label : labels) {
            ASSERT_NE(current, nullptr) << narrow(label);
            item = current->itemLabelled(label);
            ASSERT_NE(item, nullptr) << narrow(label);
            current = item->submenu();
        }
        item->choose();
    }
    // A program that writes each argument as "[argument]" on a line of its
    // own into record.
    std::string fakeProgram(const std::string& record)
    {
        const std::string path = dir.file("editor.sh");
        wintest::writeBytes(path, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + record +
                                      ".part'\nmv '" + record + ".part' '" + record + "'\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    Lines recorded(const std::string& record, bool expectSome = true)
    {
        const int rounds = expectSome ? 500 : 30;
        for (int i = 0; i < rounds && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Lines lines;
        std::istringstream text(wintest::readBytes(record));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<zel_PropertyObject*> documentsBelow(zel_PropertyObject* owner)
    {
        std::vector<zel_PropertyObject*> documents;
        for (zel_PropertyObject* object : below(owner))
            if (dynamic_cast<ow_Document*>(object) != nullptr)
                documents.push_back(object);
        return documents;
    }
    std::string inProject(const std::string& name) const { return projectFolder + "/" + name; }
    std::wstring proposedName() const
    {
        for (auto it = core.questions().rbegin(); it != core.questions().rend(); ++it)
            if (it->question.textInput)
                return it->question.initialText;
        return std::wstring();
    }

    RecordingErrors errors;
    EditingView view;
    giu_ReportUtil util;
    std::unique_ptr<VPopupMenu> menu;
    zel_ObjectManager* objects = nullptr;
    zel_WorldObject* pump = nullptr;
    std::string projectFolder;
    std::string patterns;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

const char kPumpTemplate[] = "APP_TEMPLATE=pump.txt\n"
                             "APP_EXTENTION=txt\n"
                             "APP_PRAEFIX=Doc$P_name$_\n"
                             "APP_OBJECT=ZEL-DOCU\n"
                             "APP_PROPERTY=DESCRIPTION:Main pump\n"
                             "APP_PROPERTY=REMARK:made: today\n"
                             "APP_NOCOUNTER=1\n"
                             "APP_NOCOUNTER=0\n";

// --- new documents from templates --------------------------------------------------------------------------

// Documents for files that objects name: one per word of the "#§#" list,
// below the target, named after the file, the whole path in the property.
TEST_F(NewDocumentsTest, AddedDocumentsStandForTheFilesOfTheList)
{
    const vc_String list(L"C:\\sheets\\pump.pdf#\u00a7#motor.pdf");
    ASSERT_TRUE(giu_ReportUtil::addDocuments(pump, list, vc_String(L"MPDOCUFILE")));
    vc_Collection<zel_PropertyObject> below;
    pump->collectSubObjectsBySpec(below, ow_LinkKind::STRUCTURE, zel_TokenString("", ";"), zel_TokenString("", ";"));
    ASSERT_EQ(below.count(), 2u) << "one document per file, not one for the whole list";
    std::vector<std::pair<std::wstring, std::wstring>> made;
    for (std::uint32_t i = 0; i < below.count(); ++i) {
        auto* document = dynamic_cast<ow_Document*>(below.at(i));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->project(), project);
        made.emplace_back(document->name().asWChar(), document->getDataSheetFileName().wstr());
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made[0], std::make_pair(std::wstring(L"motor.pdf"), std::wstring(L"motor.pdf")));
    EXPECT_EQ(made[1], std::make_pair(std::wstring(L"pump.pdf"), std::wstring(L"C:\\sheets\\pump.pdf")));

    EXPECT_FALSE(giu_ReportUtil::addDocuments(nullptr, list, vc_String(L"MPDOCUFILE")));
}

TEST_F(NewDocumentsTest, ADocumentFromATemplateIsFiledFilledAndRemembered)
{
    pattern("Mech/Pump.tpl", kPumpTemplate);
    pattern("Mech/pump.txt", "Pump: $DESCRIPTION$ ($REMARK$)\n");
    core.script().answerText(1, L"Pump list");
    choose({L"Mech", L"Pump"});

    // The prefix takes the target's name, made fit for a file name.
    EXPECT_EQ(narrow(proposedName()).rfind("DocPump_ 1_", 0), 0u) << narrow(proposedName());
    const auto documents = documentsBelow(pump);
    ASSERT_EQ(documents.size(), 1u);
    zel_PropertyObject* made = documents[0];
    EXPECT_EQ(std::string(made->type().asChar()), "ZEL-DOCU");
    EXPECT_EQ(valueOf(made, L"DESCRIPTION"), "Main pump");
    EXPECT_EQ(valueOf(made, L"REMARK"), "made");  // a pair is a name and a value, split at ":"
    const std::string file = inProject("Pump list.txt");
    EXPECT_EQ(wintest::readBytes(file), "Pump: Main pump (made)\n");
    EXPECT_EQ(filesIn(projectFolder), Lines{"Pump list.txt"}) << "no fill output left behind";
    EXPECT_EQ(userValue(L"DOC_FAVOUR"), vc_String(patterns.c_str()).wstr() + L"\\Mech\\Pump.tpl");
    EXPECT_TRUE(core.script().empty());
}

TEST_F(NewDocumentsTest, AFillThatFailsLeavesTheTemplateCopyAndSaysSo)
{
    pattern("Pump.tpl", kPumpTemplate);
    pattern("pump.txt", "Pump: $DESCRIPTION$\n");
    // The fill's output cannot be written where a folder of its name stands.
    fs::create_directories(inProject("blocked.txt$tmp$"));
    core.script().answerText(1, L"blocked");
    choose({L"Pump"});
    EXPECT_EQ(wintest::readBytes(inProject("blocked.txt")), "Pump: $DESCRIPTION$\n");
    ASSERT_FALSE(errors.shown.empty());
    EXPECT_NE(errors.shown.back().find(L"ERROR_NEWDOCUMENT_NOTFILLED"), std::wstring::npos);
    EXPECT_EQ(documentsBelow(pump).size(), 1u);
}

TEST_F(NewDocumentsTest, PrefixesAndACancelledNameMakeNothing)
{
    struct Case {
        const char* prefix;
        const wchar_t* proposalStart;
    };
    const Case cases[] = {
        {"Doc$P_name$_", L"DocPump_ 1_"},
        {"Doc$MISSING$", L"MISSING"},  // a target without the property: its name alone
        {"Plain", L"Plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        pattern("Doc.tpl", std::string("APP_TEMPLATE=doc.txt\nAPP_EXTENTION=txt\nAPP_OBJECT=ZEL-DOCU\nAPP_PRAEFIX=") +
                               c.prefix + "\n");
        pattern("doc.txt", "text");
        core.script().answer(0);
        choose({L"Doc"});
        EXPECT_EQ(proposedName().rfind(c.proposalStart, 0), 0u) << narrow(proposedName());
        EXPECT_TRUE(documentsBelow(pump).empty());
        EXPECT_TRUE(filesIn(projectFolder).empty());
        EXPECT_EQ(userValue(L"DOC_FAVOUR"), L"");
    }
}

TEST_F(NewDocumentsTest, NamesFromTemplatesAndUsersStayInTheProjectFolder)
{
    write(dir.file("secret.txt"), "secret");
    pattern("Leak.tpl", "APP_TEMPLATE=../../secret.txt\nAPP_EXTENTION=txt\nAPP_OBJECT=ZEL-DOCU\n");
    choose({L"Leak"});  // the template would come from outside the template folder: nothing is made
    EXPECT_TRUE(documentsBelow(pump).empty());
    EXPECT_TRUE(filesIn(projectFolder).empty());

    pattern("Note.tpl", "APP_TEMPLATE=note.txt\nAPP_EXTENTION=txt\nAPP_OBJECT=ZEL-DOCU\n");
    pattern("note.txt", "note");
    core.script().answerText(1, L"..\\..\\escaped").answerText(1, L"../escaped").answer(0);
    choose({L"Note"});
    EXPECT_TRUE(documentsBelow(pump).empty());
    EXPECT_FALSE(fs::exists(fs::path(projectFolder).parent_path() / "escaped.txt"));
    EXPECT_TRUE(filesIn(projectFolder).empty());
    EXPECT_TRUE(core.script().empty());
}

TEST_F(NewDocumentsTest, TheEditorUntilTheMustFieldsAreFilled)
{
    ini("CHECKMUSTFIELDS=ON\n");
    pattern("Note.tpl", "APP_TEMPLATE=note.dwg\nAPP_EXTENTION=dwg\nAPP_OBJECT=ZEL-DOCU\n");
    pattern("note.dwg", "drawing");

    // Cancelled: the file and the object go, and no favourite is kept.
    core.script().answerText(1, L"first");
    view.answers.push_back([](zel_PropertyObject*) { return false; });
    choose({L"Note"});
    EXPECT_EQ(view.edited.size(), 1u);
    EXPECT_TRUE(documentsBelow(pump).empty());
    EXPECT_TRUE(filesIn(projectFolder).empty());
    EXPECT_EQ(userValue(L"DOC_FAVOUR"), L"");

    // OK without the field, then with it: the document stays as it was copied.
    core.script().answerText(1, L"second");
    view.answers.push_back([](zel_PropertyObject*) { return true; });
    view.answers.push_back([](zel_PropertyObject* object) {
        object->setPropertyValue(vc_String(L"KKS_GROUP"), L"10A");
        return true;
    });
    choose({L"Note"});
    EXPECT_EQ(view.edited.size(), 3u);
    const auto documents = documentsBelow(pump);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(valueOf(documents[0], L"KKS_GROUP"), "10A");
    EXPECT_EQ(wintest::readBytes(inProject("second.dwg")), "drawing") << "a dwg is not filled";
    EXPECT_NE(userValue(L"DOC_FAVOUR"), L"");
}

TEST_F(NewDocumentsTest, TheEditorShownForEveryNewDocument)
{
    ini("SHOW_OBJECTEDITOR_ON_NEW=ON\n");
    pattern("Note.tpl", "APP_TEMPLATE=note.dwg\nAPP_EXTENTION=dwg\nAPP_OBJECT=ZEL-DOCU\n");
    pattern("note.dwg", "drawing");
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        core.script().answerText(1, ok ? L"kept" : L"dropped");
        view.answers.push_back([ok](zel_PropertyObject*) { return ok; });
        choose({L"Note"});
    }
    EXPECT_EQ(view.edited.size(), 2u);
    EXPECT_EQ(filesIn(projectFolder), Lines{"kept.dwg"});
    EXPECT_EQ(documentsBelow(pump).size(), 1u);
}

TEST_F(NewDocumentsTest, TheConfiguredProgramOpensTheNewFileWithItsArgumentsAsWords)
{
    const std::string record = dir.file("argv.txt");
    const std::string program = fakeProgram(record);
    ini("[EDITOR]\nAPP=" + program + "\nAPP_PRENEWARGUMENT=-n \"two words\"\nAPP_POSTNEWARGUMENT=--last; rm -rf x\n");
    pattern("note.dwg", "drawing");
    struct Case {
        const char* what;
        std::string definitionLines;
        const wchar_t* name;
        Lines argv;  // "" for the file; none: nothing runs
    };
    const Case cases[] = {
        {"the arguments of the configuration",
         "APP=EDITOR\nAPP_ACTION=OPEN\n",
         L"one file",
         {"[-n]", "[two words]", "[" + inProject("one file.dwg") + "]", "[--last;]", "[rm]", "[-rf]", "[x]"}},
        {"the definition's own argument: the configuration is not read",
         "APP=EDITOR\nAPP_ACTION=OPEN\nAPP_POSTNEWARGUMENT=$(touch hacked)\n",
         L"two",
         {"[" + inProject("two.dwg") + "]", "[$(touch]", "[hacked)]"}},
        {"no action: nothing is opened", "APP=EDITOR\n", L"three", {}},
        {"a program the definition names itself is not run", "APP=" + program + "\nAPP_ACTION=OPEN\n", L"four", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(record);
        pattern("Note.tpl", "APP_TEMPLATE=note.dwg\nAPP_EXTENTION=dwg\nAPP_OBJECT=ZEL-DOCU\n" + c.definitionLines);
        core.script().answerText(1, c.name);
        choose({L"Note"});
        EXPECT_EQ(recorded(record, !c.argv.empty()), c.argv);
        EXPECT_TRUE(fs::exists(inProject(narrow(c.name) + ".dwg")));
    }
    EXPECT_FALSE(fs::exists(dir.file("hacked")));
    EXPECT_FALSE(fs::exists(projectFolder + "/hacked"));
}

// --- the document menu -------------------------------------------------------------------------------------

TEST_F(NewDocumentsTest, TheMenuOfATemplateFolderTree)
{
    for (const char* name :
         {"Pump.tpl", "Pump.tpl.bak", "A.B.tpl", "Case.TPL", "notes.txt", "BORDERS/frame.tpl", "Voduzu/part.tpl",
          "Legend2/key.tpl", "!Private/secret.tpl", "Mech/Valve.tpl", "Mech/titles/title.tpl", "Mech/Deep/Gear.tpl"})
        pattern(name, "APP_OBJECT=ZEL-DOCU\n");
    fs::create_directories(patterns + "/Empty");
    fs::create_directory_symlink(patterns, patterns + "/Loop");
    const std::wstring root = vc_String(patterns.c_str()).wstr();
    setUserValue(L"DOC_FAVOUR", root + L"\\Mech\\Valve.tpl;" + root + L"\\Gone.tpl;" + root + L"\\Pump.tpl");

    // A name's second "."-word decides: "Pump.tpl.bak" is offered as Pump
    // too, "A.B.tpl" and "Case.TPL" are not.
    const Lines expected = {"MENU_SELECTFILE", "Empty", "Legend2", "  key", "Mech",  "  Deep", "    Gear",
                            "  Valve",         "Pump",  "Pump",    "--",    "Valve", "Pump"};
    // A user without the right to protected data.
    auto* user = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
    user->setType("VCS-USER");
    for (const char* right : {"ADMINISTRATOR", "PROTECTED_DATA"})
        user->setPropertyText(vc_String(right), vc_String(L"0"), false);
    ow_UserManager::instance()->evaluateRights(user, nullptr);
    VPopupMenu plain;
    ASSERT_TRUE(util.fillDocumentMenu(pump, &plain));
    EXPECT_EQ(infotest::menuLines(plain), expected);
    // Every entry's number leads to its template.
    EXPECT_EQ(plain.itemAt(0)->itemData(), -1);
    const VMenuItem* favourite = plain.itemAt(plain.count() - 2);
    ASSERT_LT(static_cast<uint32_t>(favourite->itemData()), util.documentTemplates.count());
    EXPECT_EQ(util.documentTemplates.at(favourite->itemData())->wstr(), root + L"\\Mech\\Valve.tpl");
    EXPECT_EQ(util.documentFavourites.count(), 2u);

    // With the right the protected folder is there; a new fill starts afresh.
    ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
    VPopupMenu open;
    util.fillDocumentMenu(pump, &open);
    const Lines all = infotest::menuLines(open);
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(Lines(all.begin() + 1, all.begin() + 3), (Lines{"!Private", "  secret"}));
    EXPECT_EQ(util.documentFavourites.count(), 2u);
}

TEST_F(NewDocumentsTest, NoTemplateFolderGivesTheFileEntryAlone)
{
    setUserValue(L"DOC_FAVOUR", vc_String((patterns + "/Pump.tpl").c_str()).wstr());
    for (const std::string& setting : {std::string(""), dir.file("missing")}) {
        rewriteIni("ZEL_PATPATH=" + setting + "\n");
        VPopupMenu menu;
        util.fillDocumentMenu(pump, &menu);
        EXPECT_EQ(infotest::menuLines(menu), Lines{"MENU_SELECTFILE"}) << setting;
    }
}

// --- files added as documents ------------------------------------------------------------------------------

class AddFilesTest : public NewDocumentsTest {
protected:
    void SetUp() override
    {
        NewDocumentsTest::SetUp();
        pattern("Drawing.tpl", "APP_EXTENTION=dwg\nAPP_OBJECT=CadDrawing\nAPP_VIEWTYPE=PID\nAPP=CAD\n");
        pattern("Scan.tpl", "APP_EXTENTION=pdf\nAPP_OBJECT=ZEL-DOCU\nAPP=ACROBAT\nAPP_PROPERTY=DESCRIPTION:scanned\n");
        incoming = dir.file("incoming");
        fs::create_directories(incoming);
    }
    std::string incomingFile(const std::string& name, const std::string& bytes = "bytes")
    {
        write(incoming + "/" + name, bytes);
        return incoming + "/" + name;
    }
    static vc_Collection<vc_String>* list(const std::vector<std::string>& paths)
    {
        auto* files = new vc_Collection<vc_String>;
        for (const std::string& path : paths)
            files->append(new vc_String(path.c_str()));
        return files;
    }
    bool add(const std::vector<std::string>& paths, bool noQuestion = true, const wchar_t* origin = nullptr)
    {
        std::unique_ptr<vc_Collection<vc_String>> files(list(paths));
        const bool added = util.addFilesToObject(pump, files.get(), origin, noQuestion);
        files->clearAndDestroy();
        return added;
    }
    // The document of the file (by its name: a drawing shows its name alone).
    zel_PropertyObject* documentOf(const std::string& path)
    {
        const std::string name = fs::path(path).filename().string();
        for (zel_PropertyObject* document : documentsBelow(pump)) {
            const std::string shown = valueOf(document, L"P_filename");
            const std::size_t slash = shown.find_last_of("\\/");
            if ((slash == std::string::npos ? shown : shown.substr(slash + 1)) == name)
                return document;
        }
        return nullptr;
    }
    std::string incoming;
};

TEST_F(AddFilesTest, EachKindOfFileGetsItsOwnTemplate)
{
    const std::string drawing = incomingFile("a.dwg", "drawing");
    const std::string scan = incomingFile("b.pdf", "scan");
    const std::string second = incomingFile("c.pdf", "second");
    const std::string capitals = incomingFile("D.DWG", "capitals");
    ASSERT_TRUE(add({drawing, scan, second, capitals}, true, L"MPDOCUFILE"));

    struct Expected {
        std::string file;
        const char* type;
        const char* application;
        const char* description;
        std::string origin;
    };
    const Expected expected[] = {
        {"a.dwg", "CadDrawing", "CAD", "", drawing},
        {"b.pdf", "ZEL-DOCU", "ACROBAT", "scanned", scan},
        {"c.pdf", "ZEL-DOCU", "ACROBAT", "scanned", second},
        // "dwg" is not "DWG", and "pdf" neither: no template serves it.
        {"D.DWG", "ZEL-RDOC", "", "", capitals},
    };
    EXPECT_EQ(documentsBelow(pump).size(), 4u);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file);
        zel_PropertyObject* document = documentOf(inProject(e.file));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(std::string(document->type().asChar()), e.type);
        EXPECT_EQ(valueOf(document, L"APPLICATION_CD"), e.application);
        EXPECT_EQ(valueOf(document, L"DESCRIPTION"), e.description);
        EXPECT_EQ(valueOf(document, L"MPDOCUFILE"), e.origin);
        EXPECT_TRUE(fs::exists(e.origin)) << "a copy leaves the chosen file";
        EXPECT_EQ(wintest::readBytes(inProject(e.file)), wintest::readBytes(e.origin));
    }
    // The drawing knows its object through its drawing data file.
    EXPECT_TRUE(fs::exists(inProject("a.dwg.ddf")));
    auto* cad = dynamic_cast<zel_CadDrawing*>(documentOf(inProject("a.dwg")));
    ASSERT_NE(cad, nullptr);
    vc_Collection<zel_GraphicKey> keys;
    EXPECT_EQ(cad->getGraphicKeys(keys), 3);
    keys.clearAndDestroy();
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(AddFilesTest, AddedFilesBecomeDocumentsWithTheirMustFields)
{
    ini("CHECKMUSTFIELDS=ON\n");
    const std::string dropped = incomingFile("dropped.pdf");
    const std::string filled = incomingFile("filled.pdf");
    view.answers.push_back([](zel_PropertyObject*) { return false; });
    view.answers.push_back([](zel_PropertyObject* object) {
        object->setPropertyValue(vc_String(L"KKS_GROUP"), L"20B");
        return true;
    });
    ASSERT_TRUE(add({dropped, filled}));
    EXPECT_EQ(view.edited.size(), 2u);
    // The cancelled one is no document; its file stays where it was put.
    EXPECT_EQ(documentOf(dropped), nullptr);
    EXPECT_TRUE(fs::exists(inProject("dropped.pdf")));
    zel_PropertyObject* document = documentOf(filled);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(valueOf(document, L"KKS_GROUP"), "20B");
    EXPECT_EQ(documentsBelow(pump).size(), 1u);
}

// The as-built export of the document-management system: the documents it
// was asked to export; it answers as told.
class ExportingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        if (std::string(className) == "cm_AsBuildExportToDocmentum")
            exported.push_back(object);
        return exports;
    }
    std::vector<zel_PropertyObject*> exported;
    bool exports = true;
};

// Added files may go on to the document-management system: one question for
// the whole call, then each document's file is copied into the import
// folder, exported and given up locally; a failed export keeps it.
TEST_F(AddFilesTest, AddedDocumentsMayBeHandedOverToTheDocumentManagementSystem)
{
    const struct {
        const char* what;
        bool configured;
        bool yes;
        bool exports;
        bool handedOver;
    } cases[] = {
        {"no import folder: no question", false, true, true, false},
        {"the user says no", true, false, true, false},
        {"the export fails", true, true, false, false},
        {"handed over", true, true, true, true},
    };
    ExportingCommands commands;
    VirtualCmdSystem* previous = ow_GlobalContext::instance().cmdSystem();
    ow_GlobalContext::instance().setCmdSystem(&commands);
    const fs::path imports = fs::path(dir.file("dms"));
    const std::wstring question = zel_LangInterface::langStr(vc_String(L"ASK_PASS_TO_DOCUMENTUM")).wstr();
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ini(c.configured ? "[DOCUMENTUM]\nDCMTIMPDIR=" + imports.string() + "\nDCMTURL=http://dms/?id=\n" : "");
        fs::remove_all(imports);
        commands.exports = c.exports;
        commands.exported.clear();
        const std::string tag = std::to_string(++round);
        const std::vector<std::string> names = {"scan" + tag + "a.pdf", "scan" + tag + "b.pdf"};
        const std::size_t boxes = core.messageBoxes().size();
        core.script().answer(c.yes ? ui::kAnswerYes : ui::kAnswerNo);
        ASSERT_TRUE(add({incomingFile(names[0]), incomingFile(names[1])}));
        core.script().clear();

        std::size_t asked = 0;
        for (std::size_t i = boxes; i < core.messageBoxes().size(); ++i)
            asked += core.messageBoxes()[i].text == question ? 1 : 0;
        EXPECT_EQ(asked, c.configured ? 1u : 0u) << "asked once for all files";
        EXPECT_EQ(commands.exported.size(), c.configured && c.yes ? 2u : 0u);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            zel_PropertyObject* document = documentOf(inProject(name));
            ASSERT_NE(document, nullptr);
            const std::string loid = theDatabase().loidText(document).asChar();
            EXPECT_EQ(valueOf(document, L"HYPERLINK"), c.handedOver ? "http://dms/?id=" + loid : "");
            EXPECT_EQ(valueOf(document, L"DMS_SYNC"), c.handedOver ? "1" : "");
            EXPECT_EQ(valueOf(document, L"DOC_HASNOFILE"), c.handedOver ? "1" : "");
            // A copy in the import folder marks the document as one to synchronise.
            EXPECT_EQ(valueOf(document, L"DMS_SYNC_TYPE"), c.configured && c.yes ? "0" : "");
            EXPECT_EQ(fs::exists(inProject(name)), !c.handedOver) << "the local file goes once handed over";
            bool copied = false;
            if (fs::exists(imports))
                for (const auto& entry : fs::recursive_directory_iterator(imports))
                    copied = copied || (entry.is_regular_file() && entry.path().filename() == fs::path(name));
            EXPECT_EQ(copied, c.configured && c.yes);
        }
    }
    ow_GlobalContext::instance().setCmdSystem(previous);
}

TEST_F(AddFilesTest, TheTransferQuestion)
{
    struct Case {
        int answer;
        bool result;
        bool copied;
        bool sourceStays;
    };
    const Case cases[] = {
        {1, true, true, true}, {2, true, true, false}, {3, false, false, true}, {0, false, false, true}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string name = "scan" + std::to_string(round++) + ".pdf";
        const std::string source = incomingFile(name);
        core.script().answer(c.answer);
        EXPECT_EQ(add({source}, false), c.result);
        EXPECT_EQ(fs::exists(inProject(name)), c.copied);
        EXPECT_EQ(fs::exists(source), c.sourceStays);
        EXPECT_EQ(documentOf(inProject(name)) != nullptr, c.copied);
        EXPECT_EQ(core.questions().back().question.buttons,
                  (std::vector<std::wstring>{L"BUTTON_COPY", L"BUTTON_MOVE",
                                             zel_LangInterface::langStr(vc_String(L"BUTTON_CANCEL")).wstr()}));
    }
}

TEST_F(AddFilesTest, FilesInTheProjectFolderStayAndNamesInUseAreRefused)
{
    write(inProject("kept.pdf"), "kept");
    write(inProject("again.pdf"), "again");
    ASSERT_TRUE(add({inProject("again.pdf")}));
    errors.shown.clear();
    // Neither copied nor moved; the second name has a document already.
    ASSERT_TRUE(add({inProject("kept.pdf"), inProject("again.pdf")}));
    EXPECT_NE(documentOf(inProject("kept.pdf")), nullptr);
    EXPECT_EQ(documentsBelow(pump).size(), 2u);
    EXPECT_EQ(filesIn(projectFolder), (Lines{"again.pdf", "kept.pdf"}));
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].rfind(L"\r\n", 0), 0u);
    EXPECT_EQ(errors.shown[0].find(L"INFO_ERROR_ON_ADDFILES"), std::wstring::npos) << "one refusal: the line alone";
}

TEST_F(AddFilesTest, ACopyNeverReplacesAFileAndSeveralRefusalsAreSummed)
{
    // Files of these names lie in the project folder without documents.
    std::vector<std::string> sources;
    for (const char* name : {"x.pdf", "y.pdf", "z.pdf"}) {
        write(inProject(name), "old");
        sources.push_back(incomingFile(name, "new"));
    }
    ASSERT_TRUE(add(sources));
    for (const char* name : {"x.pdf", "y.pdf", "z.pdf"})
        EXPECT_EQ(wintest::readBytes(inProject(name)), "old") << name;
    EXPECT_TRUE(documentsBelow(pump).empty());
    ASSERT_EQ(errors.shown.size(), 1u);
    const std::wstring summary = errors.shown[0];
    EXPECT_EQ(summary.rfind(L"INFO_ERROR_ON_ADDFILES\r\n", 0), 0u) << narrow(summary);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = summary.find(L"\r\n", at)) != std::wstring::npos; at += 2)
        ++lines;
    EXPECT_EQ(lines, 3u);
}

TEST_F(AddFilesTest, SeveralTemplatesForAFileAreChosenInATable)
{
    pattern("Other scan.tpl", "APP_EXTENTION=pdf\nAPP_OBJECT=ZEL-RDOC\n");
    struct Case {
        bool pick;
        bool result;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.pick);
        const std::string source = incomingFile(c.pick ? "chosen.pdf" : "refused.pdf");
        std::vector<std::string> shown;
        core.script().then([&] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            shown.push_back(narrow(dialog->text()));
            core.click(c.pick ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
        EXPECT_EQ(add({source}), c.result);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind("TITLE_SELPATTERN  ", 0), 0u);
        EXPECT_NE(shown[0].find(fs::path(source).filename().string()), std::string::npos) << shown[0];
        EXPECT_EQ(documentOf(inProject(c.pick ? "chosen.pdf" : "refused.pdf")) != nullptr, c.pick);
    }
}

TEST_F(AddFilesTest, AnObjectInStateZeroKeepsTheFilesWhereTheyAre)
{
    pump->setObjectState(0);
    const std::string scan = incomingFile("kept.pdf");
    ASSERT_TRUE(add({scan}));
    const auto documents = documentsBelow(pump);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(valueOf(documents[0], L"DESCRIPTION"), "scanned");
    EXPECT_TRUE(fs::exists(scan));
    EXPECT_TRUE(filesIn(projectFolder).empty());
    EXPECT_TRUE(add({}));  // nothing to add on this way is no failure
}

TEST_F(AddFilesTest, TheFileEntryOfTheMenuAddsTheChosenFile)
{
    const std::string scan = incomingFile("picked.pdf");
    core.script().answerText(1, vc_String(scan.c_str()).wstr()).answer(1);
    choose({L"MENU_SELECTFILE"});
    EXPECT_NE(documentOf(inProject("picked.pdf")), nullptr);
    EXPECT_EQ(userValue(L"DOC_FAVOUR"), L"");
    // Cancelled: nothing.
    core.script().answer(0);
    EXPECT_FALSE(util.addFilesToObject(pump, nullptr, nullptr, true));
}

}  // namespace
