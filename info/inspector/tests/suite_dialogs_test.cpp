// The suite's folder and configuration dialogs on the kit, run modally on
// the headless core and scripted as a user would work them.
#include "info_test_support.h"

#include "giu_StartUp.h"
#include "giu_SuiteDialogs_kit.h"
#include "kit_Notifier.h"
#include "zel_NumberingToolInfo_memo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace suite_dialogs_test_cpp {

class SuiteDialogTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        giu_SuiteDialogs::install(&kit);
    }
    void TearDown() override
    {
        giu_SuiteDialogs::install(nullptr);
        InfoTest::TearDown();
    }
    giu_SuiteDialogs_kit kit;
    template <class D>
    static D* top()
    {
        return dynamic_cast<D*>(VNotifier::instance().modalTop());
    }
};

// ===== folders =====

class FolderDialogTest : public SuiteDialogTest {
protected:
    void SetUp() override
    {
        SuiteDialogTest::SetUp();
        for (const char* folder : {"root/a/b", "root/c", "root/d"})
            std::filesystem::create_directories(dir.file(folder));
        dbtest::writeBytes(dir.file("root/file.txt"), "not a folder");
        std::filesystem::create_directory_symlink(dir.file("root"), dir.file("root/d/loop"));
    }
    std::wstring path(const char* name) const { return std::filesystem::path(dir.file(name)).wstring(); }
    int select(const std::wstring& start, vc_String& result, const std::function<void(giu_FolderDialog&)>& user)
    {
        core.script().then([&] {
            auto* dialog = top<giu_FolderDialog>();
            ASSERT_NE(dialog, nullptr);
            user(*dialog);
            if (VNotifier::instance().modalTop() == dialog)
                core.click(dialog->cancelButton()->handle());
        });
        return giu_SuiteDialogs::instance().selectDirectory(vc_String(L"Where?"), vc_String(start.c_str()), result);
    }
};

TEST_F(FolderDialogTest, TheTreeOpensAtTheStartFolderAndTheChoiceIsTheAnswer)
{
    std::wstring caption, shown, selected;
    std::vector<std::wstring> below;
    vc_String result(L"unchanged");
    const int chosen = select(path("root/a/b"), result, [&](giu_FolderDialog& dialog) {
        caption = dialog.text();
        shown = dialog.folderLine()->text();
        giu_FolderTree& tree = *dialog.tree();
        selected = tree.selectedFolder();
        const ui::TreeNode root = tree.nodeOf(path("root"));
        tree.nodes()->expand(root);
        for (ui::TreeNode child : tree.nodes()->children(root))
            below.push_back(tree.nodes()->text(child));
        tree.nodes()->select(tree.nodeOf(path("root/c")));
        core.click(dialog.okButton()->handle());
    });
    EXPECT_EQ(caption, L"Where?");
    EXPECT_EQ(shown, path("root/a/b"));
    EXPECT_EQ(selected, path("root/a/b"));
    EXPECT_EQ(below, (std::vector<std::wstring>{L"a", L"c", L"d"})) << "folders only, in order";
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(result.wstr(), path("root/c"));
}

TEST_F(FolderDialogTest, ATypedFolderCountsAndNoneOrCancelLeavesTheResult)
{
    vc_String result(L"unchanged");
    EXPECT_EQ(select(path("root"), result,
                     [&](giu_FolderDialog& dialog) {
                         core.type(dialog.folderLine()->handle(), L"/somewhere/new");
                         core.click(dialog.okButton()->handle());
                     }),
              1);
    EXPECT_EQ(result.wstr(), L"/somewhere/new");

    result = vc_String(L"unchanged");
    bool stayedOpen = false;
    EXPECT_EQ(select(path("root"), result,
                     [&](giu_FolderDialog& dialog) {
                         core.type(dialog.folderLine()->handle(), L"");
                         core.click(dialog.okButton()->handle());
                         stayedOpen = VNotifier::instance().modalTop() == &dialog;
                     }),
              0);
    EXPECT_TRUE(stayedOpen) << "OK needs a folder";
    EXPECT_EQ(result.wstr(), L"unchanged");
}

TEST_F(FolderDialogTest, MissingStartFolderOpensItsNearestAncestorAndLinksDoNotLoop)
{
    std::wstring selected;
    std::size_t nodes = 0;
    vc_String result;
    select(path("root/a/gone/deeper"), result, [&](giu_FolderDialog& dialog) {
        selected = dialog.tree()->selectedFolder();
        // A link back up is a folder like any other, read only when opened.
        giu_FolderTree& tree = *dialog.tree();
        const std::size_t before = tree.nodes()->size();
        ui::TreeNode loop = tree.nodeOf(path("root/d/loop/d/loop/d/loop"));
        nodes = tree.nodes()->size() - before;
        EXPECT_EQ(tree.pathOf(loop), path("root/d/loop/d/loop/d/loop"));
    });
    EXPECT_EQ(selected, path("root/a"));
    // root/d, d/loop (= root: a, c, d, file-less), and so on twice more.
    EXPECT_LE(nodes, 12u) << "only the folders opened on the way are read";
}

TEST_F(SuiteDialogTest, TheStartUpInstallsTheKitDialogs)
{
    giu_SuiteDialogs::install(nullptr);
    zel_startUpInfo();
    EXPECT_NE(dynamic_cast<giu_SuiteDialogs_kit*>(&giu_SuiteDialogs::instance()), nullptr);
}

// ===== configurations =====

struct Answers {
    std::vector<std::wstring> calls;
};
Answers answers;

void propertyNames(const vc_String& type, std::vector<vc_String>& names)
{
    answers.calls.push_back(L"names " + type.wstr());
    for (const wchar_t* name : type.wstr() == L"ZEL-PUMP" ? std::vector<const wchar_t*>{L"COLOR", L"SIZE"}
                                                          : std::vector<const wchar_t*>{L"DN"})
        names.emplace_back(name);
}
void setObjects(std::vector<vc_String>& objects)
{
    objects = {vc_String(L"ZEL-PUMP.S1"), vc_String(L"ZEL-VALV.S2")};
}
void display(const vc_String& a, const vc_String& b, vc_String& text)
{
    text = vc_String((a.wstr() + L" of " + b.wstr()).c_str());
}
void values(const vc_String& type, const vc_String& property, std::vector<vc_String>& out)
{
    answers.calls.push_back(L"values " + type.wstr() + L" " + property.wstr());
    out = {vc_String(L"red"), vc_String(L"blue")};
}

class ConfigurationDialogTest : public SuiteDialogTest {
protected:
    void TearDown() override
    {
        answers = Answers();
        SuiteDialogTest::TearDown();
    }
    vc_String run(vc_String& description, const std::function<void(giu_ConfigurationDialog&)>& user)
    {
        core.script().then([&] {
            auto* dialog = top<giu_ConfigurationDialog>();
            ASSERT_NE(dialog, nullptr);
            user(*dialog);
        });
        const giu_SuiteDialogs::ConfigurationCallbacks callbacks{&propertyNames, &setObjects, &display, &values};
        return giu_SuiteDialogs::instance().selectConfiguration(description, callbacks, vc_String(L","),
                                                                vc_String(L"TEST"));
    }
    void set(giu_ConfigurationDialog& d, int object, int property, int value, const wchar_t* typed = nullptr)
    {
        core.chooseRow(d.objectList()->handle(), object);
        core.chooseRow(d.propertyList()->handle(), property);
        if (value >= 0)
            core.chooseRow(d.valueList()->handle(), value);
        if (typed != nullptr)
            core.type(d.valueLine()->handle(), typed);
        core.click(d.findControl(L"addbutton")->handle());
    }
};

TEST_F(ConfigurationDialogTest, EntriesBecomeKeysAndValuesInKeyOrder)
{
    vc_String description(L"SIZE@ZEL-PUMP.S1:10:kept:too");
    std::vector<std::vector<std::wstring>> shownAtStart;
    std::wstring valueOfSize;
    const vc_String answer = run(description, [&](giu_ConfigurationDialog& d) {
        EXPECT_EQ(d.objectList()->rowCount(), 2);
        EXPECT_EQ(d.entryList()->rowCount(), 1);
        set(d, 0, 0, 1);             // COLOR of the pump: blue, from the list
        set(d, 1, 0, -1, L"x,y:z");  // DN of the valve: typed, separators and all
        core.chooseRow(d.objectList()->handle(), 0);
        core.chooseRow(d.propertyList()->handle(), 1);
        valueOfSize = d.valueLine()->text();
        set(d, 0, 1, -1, L"12");  // SIZE again: the entry takes the value
        core.click(d.okButton()->handle());
    });
    EXPECT_EQ(valueOfSize, L"10") << "an entry shows its value when its property is chosen";
    EXPECT_EQ(description.wstr(), L"SIZE@ZEL-PUMP.S1,COLOR@ZEL-PUMP.S1,DN@ZEL-VALV.S2:12,blue,x y z:kept:too");
    EXPECT_EQ(answer.wstr(), L"12,blue,x y z");
    EXPECT_EQ(answers.calls,
              (std::vector<std::wstring>{L"names ZEL-PUMP", L"values ZEL-PUMP COLOR", L"names ZEL-VALV",
                                         L"values ZEL-VALV DN", L"names ZEL-PUMP", L"values ZEL-PUMP SIZE",
                                         L"names ZEL-PUMP", L"values ZEL-PUMP SIZE"}));
}

TEST_F(ConfigurationDialogTest, RemovingAndCancelling)
{
    vc_String description(L"A@T.1,B@T.2:a,b");
    vc_String answer = run(description, [&](giu_ConfigurationDialog& d) {
        core.chooseRow(d.entryList()->handle(), 0);
        core.click(d.findControl(L"removebutton")->handle());
        EXPECT_EQ(d.entries().size(), 1u);
        core.click(d.cancelButton()->handle());
    });
    EXPECT_EQ(description.wstr(), L"A@T.1,B@T.2:a,b") << "cancelled: the description stays";
    EXPECT_TRUE(answer.isEmpty());

    answer = run(description, [&](giu_ConfigurationDialog& d) {
        core.chooseRow(d.entryList()->handle(), 1);
        core.click(d.findControl(L"removebutton")->handle());
        core.chooseRow(d.entryList()->handle(), 0);
        core.click(d.findControl(L"removebutton")->handle());
        core.click(d.okButton()->handle());
    });
    EXPECT_EQ(description.wstr(), L"") << "no entries: an empty description";
    EXPECT_TRUE(answer.isEmpty());
}

TEST_F(ConfigurationDialogTest, DescriptionsReadBack)
{
    const struct {
        const wchar_t* description;
        std::size_t entries;
        const wchar_t* again;
    } cases[] = {
        {L"", 0, L""},
        {L"P@T.9", 1, L"P@T.9"},  // without values: empty ones
        {L"P@T.9,Q@U.8:1", 2, L"P@T.9,Q@U.8:1,"},
        {L"P.9::rest", 1, L"P@.9::rest"},  // a key without "@" has no type
    };
    for (const auto& c : cases) {
        const auto entries = giu_ConfigurationDialog::entriesOf(c.description);
        EXPECT_EQ(entries.size(), c.entries) << std::wstring(c.description).size();
        EXPECT_EQ(giu_ConfigurationDialog::describe(entries, c.description), c.again);
    }
}

// ===== memo editor =====

// The installed dialogs edit a memo in the numbering tool's memo editor: OK
// gives the edited lines back, cancel leaves the text as it was.
TEST_F(SuiteDialogTest, TheMemoIsEditedInTheMemoEditor)
{
    struct Case {
        bool ok;
        const wchar_t* expected;
    };
    for (const Case c : {Case{true, L"x\r\ny"}, Case{false, L"a\r\nb"}}) {
        vc_String text(L"a\r\nb"), second, third, fourth, fifth;
        int flag = 0;
        std::wstring shown;
        core.script().then([&] {
            auto* editor = top<giu_MemoEditor>();
            ASSERT_NE(editor, nullptr) << "the memo editor runs modally";
            shown = editor->findControl(L"memotext")->text();
            editor->findControl(L"memotext")->setText(L"x\ny");
            if (c.ok)
                editor->okPressed();
            else
                editor->cancelPressed();
        });
        giu_SuiteDialogs::instance().editMemo(text, second, third, fourth, fifth, flag);
        EXPECT_EQ(shown, L"a\nb");
        EXPECT_EQ(text.wstr(), c.expected) << (c.ok ? "OK" : "cancel");
    }
}

}  // namespace suite_dialogs_test_cpp
