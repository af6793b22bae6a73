// The tree-definition editor drawn by the Qt presenter on Qt's screenless
// platform: the list is an item view with a row per file, the fields are
// line edits holding the chosen definition, typing into one and pressing OK
// writes the file, and the picture is kept beside the test program
// (artefacts/TreeDefinitions.png).

#include "info_test_support.h"
#include "tree_definition_files.h"

#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "kit.h"
#include "mfc_treeDefinitionDialog.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mfc_treedefinitiondialog_qt_test {

using infotest::InfoTest;

class TreeDefinitionEditorQtTest : public InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(TreeDefinitionEditorQtTest, TheListAndFieldsAreRealWidgetsAndOkWritesWhatWasTyped)
{
    infotest::qtApplication();
    useLayouts(infotest::layerLayouts());
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    infotest::TreeFormatFolder files;
    files.file("a.tdf", {"TREE_AREAS", "STRUCTURE", "ZEL-AREA", ""});
    files.file("b.tdf", {"TREE_UNITS", "COMPOSITE", "ZEL-UNIT", ""});
    const std::filesystem::path picture = infotest::artefactFolder() / "TreeDefinitions.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        infotest::DialogCapture capture(presenter, core);
        int rows = -1;
        QString name;
        QString roots;
        QSize size;
        bool saved = false;
        VTimer act([&] {
            mfc_TreeDefinitionDialog* editor = infotest::openEditor();
            ASSERT_NE(editor, nullptr);
            QApplication::processEvents();
            size = presenter.widget(editor->handle())->size();
            rows = capture.itemRows(editor->definitionList());
            auto* nameEdit = qobject_cast<QLineEdit*>(presenter.widget(editor->field(0)->handle()));
            auto* rootsEdit = qobject_cast<QLineEdit*>(presenter.widget(editor->field(2)->handle()));
            ASSERT_NE(nameEdit, nullptr);
            ASSERT_NE(rootsEdit, nullptr);
            name = nameEdit->text();
            rootsEdit->selectAll();
            QTest::keyClicks(rootsEdit, "ZEL-UNIT,ZEL-ROOM");
            roots = rootsEdit->text();
            saved = presenter.savePicture(editor->handle(), picture.wstring());
            auto* ok = qobject_cast<QPushButton*>(presenter.widget(editor->okButton()->handle()));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        act.startOnce(50);
        VTimer guard([] {
            if (mfc_TreeDefinitionDialog* editor = infotest::openEditor())
                editor->close();
        });
        guard.startOnce(10000);
        zel_UcString chosen(L"TREE_UNITS");
        EXPECT_EQ(mfc_treeDefinitionDialog(L"Tree definitions", chosen), 0);
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(name.toStdString(), "TREE_UNITS");
        EXPECT_EQ(roots.toStdString(), "ZEL-UNIT,ZEL-ROOM");
        EXPECT_EQ(files.read("b.tdf"), L"TREE_UNITS;SUB;COMPOSITE;ZEL-UNIT,ZEL-ROOM;");
        EXPECT_EQ(files.read("a.tdf"), L"TREE_AREAS;SUB;STRUCTURE;ZEL-AREA;");
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_GE(size.width(), 400);
        EXPECT_LE(size.width(), 1280);
        EXPECT_LE(size.height(), 800);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace mfc_treedefinitiondialog_qt_test
