// The numbering tool drawn by the Qt presenter on Qt's screenless platform:
// the fill list is a real item view with one row per entry, the preview
// shows the composed texts, and OK writes them. The picture is kept beside
// the test program (artefacts/Numandfilltool.png).

#include "info_test_support.h"
#include "numbering_tool_world.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_NumberingToolInfo_memo.h"
#include "zel_StepLine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace numbering_tool_dialog_qt_test_cpp {

class NumberingToolQtTest : public numberingtooltest::NumberingToolTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    // The shipped English texts, so that the pictures show them.
    static void loadEnglish()
    {
        const std::filesystem::path english = infotest::englishLanguageFile();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    }
};

TEST_F(NumberingToolQtTest, TheToolShowsItsFillListAndWritesOnOk)
{
    infotest::qtApplication();
    loadEnglish();
    const std::filesystem::path picture = infotest::artefactFolder() / "Numandfilltool.png";
    std::filesystem::remove(picture);
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    numberingtooltest::ObjectTable table("P_name;NF_TAG", 1);
    for (int i = 0; i < 12; ++i) {
        zel_WorldObject* pump = object("ZEL-PUMP");
        setValue(pump, "NF_TAG", L"-");
        table.objects.push_back(pump);
    }
    ui::Core& core = ui::Core::instance();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        zel_NumberingToolInfo tool;
        bool saved = false;
        bool itemView = false;
        int rows = 0;
        std::wstring first, last;
        QSize size;
        VTimer act([&] {
            QWidget* window = presenter.widget(tool.loadedDialog()->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            tool.textLine()->setText(L"R-");
            tool.addEntry();
            tool.selectSheet1();
            kit_cast<zel_StepLine>(tool.findControl(L"endvaluestepline"))->setValue(12.0);
            kit_cast<VCheckBox>(tool.findControl(L"addnulltonumber"))->setChecked(true);
            tool.rebuildZeroList();
            tool.addEntry();
            tool.selectSheet0();
            tool.textLine()->setText(L"/A");
            tool.addEntry();
            QWidget* list = presenter.widget(tool.findControl(L"fillinginlist")->handle());
            auto* view = list != nullptr ? (qobject_cast<QAbstractItemView*>(list) != nullptr
                                                ? qobject_cast<QAbstractItemView*>(list)
                                                : list->findChild<QAbstractItemView*>())
                                         : nullptr;
            itemView = view != nullptr;
            rows = view != nullptr && view->model() != nullptr ? view->model()->rowCount() : 0;
            first = tool.findControl(L"firstentrypreview")->text();
            last = tool.findControl(L"lastentrypreview")->text();
            saved = presenter.savePicture(tool.loadedDialog()->handle(), picture.wstring());
            auto* ok = qobject_cast<QPushButton*>(presenter.widget(tool.okButton()->handle()));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        act.startOnce(50);
        VTimer guard([&tool] {
            if (VNotifier::instance().modalTop() != nullptr)
                tool.close();
        });
        guard.startOnce(10000);
        tool.open(&table);
        EXPECT_TRUE(itemView) << "the fill list is a real item view";
        EXPECT_EQ(rows, 3);
        EXPECT_EQ(first, L"R-01/A");
        EXPECT_EQ(last, L"R-12/A");
        EXPECT_EQ(tool.wasAccepted(), 1);
        EXPECT_EQ(valueOf(table.objects[0], "NF_TAG"), L"R-01/A");
        EXPECT_EQ(valueOf(table.objects[11], "NF_TAG"), L"R-12/A");
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_LE(size.width(), 1280 * 3 / 4);
        EXPECT_LE(size.height(), 800 * 3 / 4);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

// The memo editor: its text is a real multi-line edit; OK gives the edited
// lines back with CR LF between them.
TEST_F(NumberingToolQtTest, TheMemoEditorGivesItsLinesBack)
{
    infotest::qtApplication();
    loadEnglish();
    const std::filesystem::path picture = infotest::artefactFolder() / "Memoedit.png";
    std::filesystem::remove(picture);
    ui::Core& core = ui::Core::instance();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        giu_MemoEditor editor;
        bool saved = false;
        QSize size;
        VTimer act([&] {
            QWidget* window = presenter.widget(editor.loadedDialog()->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            editor.findControl(L"memotext")->setText(L"first line\nsecond line\nthird line");
            saved = presenter.savePicture(editor.loadedDialog()->handle(), picture.wstring());
            auto* ok = qobject_cast<QPushButton*>(presenter.widget(editor.okButton()->handle()));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        act.startOnce(50);
        VTimer guard([&editor] {
            if (VNotifier::instance().modalTop() != nullptr)
                editor.close();
        });
        guard.startOnce(10000);
        vc_String text(L"old\r\ntext");
        EXPECT_TRUE(editor.edit(text));
        EXPECT_EQ(text.wstr(), L"first line\r\nsecond line\r\nthird line");
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_LE(size.width(), 1280 * 3 / 4);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace numbering_tool_dialog_qt_test_cpp
