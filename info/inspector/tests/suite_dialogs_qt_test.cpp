// The folder and configuration dialogs drawn by the Qt presenter on Qt's
// screenless platform: the folder tree is a real item view of the folders,
// the configuration's lists real item views filled through the callbacks.
// The pictures are kept beside the test program (artefacts/SelectFolder.png,
// artefacts/SelectConfiguration.png).

#include "info_qt_application.h"
#include "info_test_support.h"

#include "giu_SuiteDialogs_kit.h"
#include "kit_Notifier.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>

namespace suite_dialogs_qt_test_cpp {

class SuiteDialogQt : public infotest::InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoTest::SetUp();
        infotest::qtApplication();
        useLayouts(infotest::layerLayouts());
        const std::filesystem::path english = infotest::englishLanguageFile();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
        giu_SuiteDialogs::install(&kit);
    }
    void TearDown() override
    {
        giu_SuiteDialogs::install(nullptr);
        core.useRealTime(false);
        core.setPresenter(nullptr);
        InfoTest::TearDown();
    }
    // Acts on the running dialog once it shows; a guard closes it should the
    // action fail.
    void whenShown(const std::function<void(zel_InfoObject&)>& act)
    {
        m_act = std::make_unique<VTimer>([act] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            QApplication::processEvents();
            act(*dialog);
        });
        m_act->startOnce(50);
        m_guard = std::make_unique<VTimer>([] {
            if (auto* top = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                top->close();
        });
        m_guard->startOnce(10000);
    }
    static std::filesystem::path picture(const char* name)
    {
        const std::filesystem::path file = infotest::artefactFolder() / name;
        std::filesystem::remove(file);
        return file;
    }

    ui::QtPresenter presenter{core};
    giu_SuiteDialogs_kit kit;
    std::unique_ptr<VTimer> m_act, m_guard;
};

TEST_F(SuiteDialogQt, FolderTreeIsAnItemViewOfTheFolders)
{
    for (const char* folder : {"root/alpha/beta", "root/gamma"})
        std::filesystem::create_directories(dir.file(folder));
    const std::filesystem::path shot = picture("SelectFolder.png");
    bool treeShown = false, saved = false;
    QSize size;
    whenShown([&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<giu_FolderDialog&>(shown);
        auto* tree = qobject_cast<QTreeView*>(presenter.widget(dialog.tree()->handle()));
        ASSERT_NE(tree, nullptr);
        treeShown = tree->isVisible() && tree->model()->rowCount(QModelIndex()) == 1;
        size = presenter.widget(dialog.handle())->size();
        saved = presenter.savePicture(dialog.handle(), shot.wstring());
        core.click(dialog.okButton()->handle());
    });
    vc_String result;
    const std::wstring start = std::filesystem::path(dir.file("root/alpha/beta")).wstring();
    EXPECT_EQ(giu_SuiteDialogs::instance().selectDirectory(zel_LangInterface::langStr(L"TITLE_SELDIR"),
                                                           vc_String(start.c_str()), result),
              1);
    EXPECT_EQ(result.wstr(), start);
    EXPECT_TRUE(treeShown);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_LE(size.width(), 1280);
    EXPECT_LE(size.height(), 800);
}

void names(const vc_String& type, std::vector<vc_String>& out)
{
    out = {vc_String(L"COLOR"), vc_String(L"SIZE"), vc_String((L"NOTE_" + type.wstr()).c_str())};
}
void objects(std::vector<vc_String>& out)
{
    out = {vc_String(L"ZEL-PUMP.S1"), vc_String(L"ZEL-VALV.S2")};
}
void display(const vc_String& a, const vc_String& b, vc_String& out)
{
    out = vc_String((a.wstr() + L" " + b.wstr()).c_str());
}
void values(const vc_String&, const vc_String&, std::vector<vc_String>& out)
{
    out = {vc_String(L"red"), vc_String(L"green"), vc_String(L"blue")};
}

TEST_F(SuiteDialogQt, ConfigurationListsAreItemViews)
{
    const std::filesystem::path shot = picture("SelectConfiguration.png");
    int views = 0;
    int entryRows = -1;
    bool saved = false;
    whenShown([&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<giu_ConfigurationDialog&>(shown);
        core.chooseRow(dialog.objectList()->handle(), 0);
        core.chooseRow(dialog.propertyList()->handle(), 1);
        core.chooseRow(dialog.valueList()->handle(), 2);
        core.click(dialog.findControl(L"addbutton")->handle());
        QApplication::processEvents();
        for (VListBox* list : {dialog.objectList(), dialog.propertyList(), dialog.valueList(), dialog.entryList()})
            if (auto* view = qobject_cast<QAbstractItemView*>(presenter.widget(list->handle())))
                views += view->isVisible() ? 1 : 0;
        if (auto* view = qobject_cast<QAbstractItemView*>(presenter.widget(dialog.entryList()->handle())))
            entryRows = view->model()->rowCount();
        saved = presenter.savePicture(dialog.handle(), shot.wstring());
        core.click(dialog.okButton()->handle());
    });
    vc_String description(L"COLOR@ZEL-PUMP.S1:red");
    const giu_SuiteDialogs::ConfigurationCallbacks callbacks{&names, &objects, &display, &values};
    const vc_String answer =
        giu_SuiteDialogs::instance().selectConfiguration(description, callbacks, vc_String(L","), vc_String(L"TEST"));
    EXPECT_EQ(views, 4);
    EXPECT_EQ(entryRows, 2);
    EXPECT_EQ(answer.wstr(), L"red,blue");
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace suite_dialogs_qt_test_cpp
