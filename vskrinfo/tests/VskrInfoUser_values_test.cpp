// Values the user changes in the object dialog's property table of the
// running information program (started as its main starts it, on Qt's
// screenless platform, over the demo with its kinds of values): what the
// table shows of the value and of the object's other lines afterwards.

#include "VskrInfo_cells.h"
#include "VskrInfo_road.h"

#include "PClass.h"
#include "VskrInfoDemo.h"
#include "vc_Environment.h"
#include "zel_EditLine.h"
#include "zel_FileEditLine.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_StepLine.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <string>

namespace vskrinfo_user_values_test {

using vskrinfo_test::cellText;
using vskrinfo_test::openCell;
using vskrinfo_test::propertyRow;
using vskrinfo_test::typeIntoCell;
using vskrinfo_test::typingField;

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;

constexpr const wchar_t* kOtherUser = L"someone.else";

class InfoValuesTest : public InfoProgramTest {
protected:
    // The demo with its kinds of values; every plant object last changed by
    // another user, so that a change in the program shows as its user.
    void makeDemoWithValues()
    {
        makeDemo(10);
        const vc_String own = vc_Environment::userName();
        vc_Environment::setUserName(vc_String(kOtherUser));
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        db->setProjectDbName(vc_String(L"demo.prj"));
        ASSERT_GT(vskrinfo::giveProjectDemoValueKinds(vc_String(L"demo.prj")), 0);
        PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
        for (std::size_t i = 0; i < objects.size(); ++i)
            static_cast<zel_WorldObject*>(objects[i].get())
                ->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);
        db->commit();
        db->setProjectDbName(vc_String());
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
        vc_Environment::setUserName(own);
    }

    // What the dialog's table showed along the walk.
    struct Seen {
        bool typed = false;
        std::wstring flow;            // the number's cell after Enter
        std::wstring userBefore;      // "Last changed by" before the change
        std::wstring userAfter;       // ... after F5 wrote the value back
        int textEditorHeight = -1;    // the field over a text's value
        int numberEditorHeight = -1;  // the field over the number's value
        int numberTextHeight = -1;    // a line of text in the number's field
        std::string numberFont;       // the family the number's field is drawn in
    };

    // Tree > Edit object..., 12.5 typed over DEMO_FLOW, Enter, then F5 in
    // the dialog; then Cancel.
    Seen walkTheDialog(const char* name)
    {
        Seen seen;
        RoadWalker walker(name);
        int state = 0;
        zel_WorldObjectInfo* info = nullptr;
        zel_TableView* table = nullptr;
        const auto walkStarted = std::chrono::steady_clock::now();
        walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog&) {
            if (vskrinfo_test::waitedTooLong(walkStarted)) {
                ADD_FAILURE() << "the walk stopped in state " << state;
                if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                    modal->close();
                return false;
            }
            if (state == 0) {
                QAction* edit =
                    vskrinfo_test::menuEntry(widgetOf(&main), QStringLiteral("Tree"), QStringLiteral("Edit object..."));
                if (edit == nullptr || !edit->isEnabled())
                    return true;
                state = 1;
                QTimer::singleShot(0, qApp, [edit] { edit->trigger(); });
                return true;
            }
            if (state == 1) {
                info = dynamic_cast<zel_WorldObjectInfo*>(VNotifier::instance().modalTop());
                table = info != nullptr ? kit_cast<zel_TableView>(info->findControl(L"maintableview")) : nullptr;
                if (table == nullptr || info->worldObject() == nullptr || widgetOf(table->table()) == nullptr ||
                    !widgetOf(table->table())->isVisible())
                    return true;
                seen.userBefore = cellText(*table, propertyRow(*table, L"P_updateuser"), 1);
                if (openCell(*table, propertyRow(*table, L"P_DESCRIPTION"), 1))
                    if (QLineEdit* field = typingField(*table))
                        seen.textEditorHeight = field->height();
                table->endCellEdit(false);
                QApplication::processEvents();
                if (openCell(*table, propertyRow(*table, L"DEMO_FLOW"), 1))
                    if (QLineEdit* field = typingField(*table)) {
                        seen.numberEditorHeight = field->height();
                        seen.numberTextHeight = field->fontMetrics().height();
                        seen.numberFont = QFontInfo(field->font()).family().toStdString();
                    }
                table->endCellEdit(false);
                QApplication::processEvents();
                seen.typed = typeIntoCell(*table, propertyRow(*table, L"DEMO_FLOW"), 1, QStringLiteral("12.5"));
                table->endCellEdit(true);
                QApplication::processEvents();
                seen.flow = cellText(*table, propertyRow(*table, L"DEMO_FLOW"), 1);
                QTest::keyClick(widgetOf(table->table()), Qt::Key_F5);
                QApplication::processEvents();
                seen.userAfter = cellText(*table, propertyRow(*table, L"P_updateuser"), 1);
                state = 2;
                ui::Core::instance().click(info->cancelButton()->handle());
                return true;
            }
            return VNotifier::instance().modalTop() != nullptr;
        };
        const int result = runOn("offscreen", walker);
        SCOPED_TRACE(traceOf(walker.report));
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(walker.report.late);
        return seen;
    }
};

// A number with a unit typed in the dialog shows as the user wrote it, with
// its unit: the stored text's twenty decimals are not the number's display.
// After F5 wrote it back, the object's "Last changed by" line names the user.
TEST_F(InfoValuesTest, ANumberTypedInTheObjectDialogShowsAsANumberAndItsChangeNamesTheUser)
{
    makeDemoWithValues();
    const Seen seen = walkTheDialog("values_number");
    EXPECT_TRUE(seen.typed) << "the keys reach the field over the number";
    EXPECT_EQ(seen.flow, L"12.5 m3/h");
    // The number's field holds a whole line of its text, as a text's field does.
    EXPECT_GE(seen.textEditorHeight, seen.numberTextHeight);
    EXPECT_GT(seen.numberTextHeight, 0);
    EXPECT_GE(seen.numberEditorHeight, seen.numberTextHeight) << "a line of text fits in the number's field";
    // Run under another font than the one the program is designed for, the
    // field is drawn in that font.
    if (const char* family = std::getenv("VOSKARE_TEST_FONT_FAMILY")) {
        EXPECT_EQ(seen.numberFont.rfind(family, 0), 0u) << seen.numberFont;  // "Nimbus Sans [urw]"
    }
    EXPECT_EQ(seen.userBefore, kOtherUser);
    EXPECT_EQ(seen.userAfter, vc_Environment::userName().wstr()) << "the dialog reads its other lines again";
}

}  // namespace vskrinfo_user_values_test
