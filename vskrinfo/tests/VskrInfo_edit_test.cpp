// Values changed by the user in the running information program, on Qt's
// screenless platform over the demo database: typed into the edit line over
// a cell of the table beside the tree, or of the object dialog's property
// table, then Enter. The table's "Last changed by" column shows the user who
// changed the object, and a session of its own finds the values stored.

#include "VskrInfo_cells.h"
#include "VskrInfo_road.h"

#include "PClass.h"
#include "VskrInfoDemo.h"
#include "giu_FileEditDialogs.h"
#include "kit_Window.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_EditLine.h"
#include "zel_FileEditLine.h"
#include "zel_NumberingToolInfo_memo.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyValueBox.h"
#include "zel_QuickEditLine.h"
#include "zel_StepLine.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <cwchar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vskrinfo_edit_test {

using vskrinfo_test::cellText;
using vskrinfo_test::openCell;
using vskrinfo_test::propertyRow;
using vskrinfo_test::typeIntoCell;

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;

constexpr const wchar_t* kOtherUser = L"someone.else";

class InfoEditTest : public InfoProgramTest {
protected:
    void openDemo()
    {
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        db->setProjectDbName(vc_String(L"demo.prj"));
    }
    void closeDemo(bool commit)
    {
        db->setProjectDbName(vc_String());
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(commit);
    }
    static PLinkVstr plantObjects()
    {
        return PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
    }

    // Every plant object was last changed by another user, so that a change
    // in the program shows as the program's user.
    void changeEveryObjectAsAnotherUser()
    {
        const vc_String own = vc_Environment::userName();
        vc_Environment::setUserName(vc_String(kOtherUser));
        openDemo();
        PLinkVstr objects = plantObjects();
        ASSERT_GT(objects.size(), 0u);
        for (std::size_t i = 0; i < objects.size(); ++i)
            static_cast<zel_WorldObject*>(objects[i].get())
                ->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);
        db->commit();
        const std::wstring stamped =
            static_cast<zel_WorldObject*>(objects[0].get())->getPropertyValue(L"P_updateuser").wstr();
        closeDemo(true);
        vc_Environment::setUserName(own);
        ASSERT_EQ(stamped, kOtherUser);
    }

    struct Stored {
        std::wstring value;
        std::wstring updateUser;
    };
    Stored storedOf(odb::Loid loid, const wchar_t* property)
    {
        Stored stored;
        openDemo();
        PLinkVstr objects = plantObjects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto* object = static_cast<zel_WorldObject*>(objects[i].get());
            if (object->getloid() != loid)
                continue;
            stored.value = object->getPropertyValue(property).wstr();
            stored.updateUser = object->getPropertyValue(L"P_updateuser").wstr();
        }
        closeDemo(false);
        return stored;
    }
};

// The column of a property in a table view; -1 when it shows none.
int columnOf(zel_TableView& table, const char* property)
{
    const zel_TokenString columns = table.columnProperties();
    for (int c = 0; c < columns.wordNumber(); ++c)
        if (columns.word(c) == zel_String(property))
            return c;
    return -1;
}

// The row of an object in a table view; -1 when it shows none.
int rowOf(zel_TableView& table, odb::Loid loid)
{
    for (int row = 0; row < table.rowCount(); ++row)
        if (zel_PropertyObject* object = table.rowObject(row); object != nullptr && object->getloid() == loid)
            return row;
    return -1;
}

// The table beside the tree: the user changes an object's comment in place;
// the table's "Last changed by" column then names the user, and the change
// is stored.
TEST_F(InfoEditTest, AValueChangedInTheTableBesideTheTreeNamesItsUserAndIsStored)
{
    makeDemo(10);
    changeEveryObjectAsAnotherUser();
    RoadWalker walker("edit_table");
    odb::Loid loid = 0;
    std::wstring before;
    std::wstring after;
    bool typed = false;
    const auto walkStarted = std::chrono::steady_clock::now();
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) {
        zel_TableView* table = window.tableView();
        if (table == nullptr || table->rowCount() == 0 || widgetOf(table->table()) == nullptr)
            return !vskrinfo_test::waitedTooLong(walkStarted);
        const int comment = columnOf(*table, "P_comment");
        const int user = columnOf(*table, "P_updateuser");
        EXPECT_GE(comment, 0);
        EXPECT_GE(user, 0);
        if (comment < 0 || user < 0)
            return false;
        int row = 0;
        while (row < table->rowCount() && dynamic_cast<zel_WorldObject*>(table->rowObject(row)) == nullptr)
            ++row;
        if (row == table->rowCount()) {
            ADD_FAILURE() << "no plant object in the table";
            return false;
        }
        loid = table->rowObject(row)->getloid();
        before = cellText(*table, row, user);
        typed = typeIntoCell(*table, row, comment, QStringLiteral("changed in the table"));
        table->endCellEdit(true);
        QApplication::processEvents();
        after = cellText(*table, rowOf(*table, loid), user);
        return false;
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_NE(loid, 0u);
    EXPECT_TRUE(typed) << "the keys reach the field over the cell";
    const std::wstring user = vc_Environment::userName().wstr();
    ASSERT_NE(user, kOtherUser);
    EXPECT_EQ(before, kOtherUser);
    EXPECT_EQ(after, user) << "the column shows who changed the object";
    const Stored stored = storedOf(loid, L"P_comment");
    EXPECT_EQ(stored.value, L"changed in the table");
    EXPECT_EQ(stored.updateUser, user);
}

// The object dialog: the user opens it through Tree > Edit object...,
// changes a value in its property table and presses OK; the table beside
// the tree then names the user in its "Last changed by" column, and the
// change is stored.
TEST_F(InfoEditTest, AValueChangedInTheObjectDialogNamesItsUserInTheTableAndIsStored)
{
    makeDemo(10);
    changeEveryObjectAsAnotherUser();
    RoadWalker walker("edit_dialog");
    odb::Loid loid = 0;
    bool typed = false;
    std::wstring after = L"(not looked at)";
    int state = 0;
    const auto walkStarted = std::chrono::steady_clock::now();
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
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
            // After this step: the dialog runs its own loop.
            QTimer::singleShot(0, qApp, [edit] { edit->trigger(); });
            return true;
        }
        if (state == 1) {
            auto* info = dynamic_cast<zel_WorldObjectInfo*>(VNotifier::instance().modalTop());
            auto* table = info != nullptr ? kit_cast<zel_TableView>(info->findControl(L"maintableview")) : nullptr;
            if (table == nullptr || info->worldObject() == nullptr || widgetOf(table->table()) == nullptr ||
                !widgetOf(table->table())->isVisible())
                return true;
            loid = info->worldObject()->getloid();
            for (int row = 0; row < table->rowCount() && !typed; ++row) {
                zel_PropertyObject* line = table->rowObject(row);
                zel_Property* help = line != nullptr ? line->getProperty(zel_UcString("P_helpname")) : nullptr;
                const bool description =
                    help != nullptr && vc_String(help->value().asWChar()).wstr() == L"P_DESCRIPTION";
                if (help != nullptr)
                    line->deleteProperty(help);
                if (description)
                    typed = typeIntoCell(*table, row, 1, QStringLiteral("changed in the dialog"));
            }
            table->endCellEdit(true);
            state = 2;
            ui::Core::instance().click(info->okButton()->handle());
            return true;
        }
        if (VNotifier::instance().modalTop() != nullptr)
            return true;
        QApplication::processEvents();
        zel_TableView* beside = window.tableView();
        if (beside == nullptr)
            return true;
        if (state == 2) {
            // The table beside the tree lists the rows below the tree's
            // current object: the user picks the project's row, which holds
            // the changed object.
            QTreeView* tree = vskrinfo_test::treeViewOf(window.treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return true;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            state = 3;
            return true;
        }
        QApplication::processEvents();
        const int row = rowOf(*beside, loid);
        if (row < 0)
            return true;
        after = cellText(*beside, row, columnOf(*beside, "P_updateuser"));
        return false;
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_NE(loid, 0u);
    EXPECT_TRUE(typed) << "the description's value could be typed in the dialog's table";
    const std::wstring user = vc_Environment::userName().wstr();
    EXPECT_EQ(after, user) << "the table beside the tree shows who changed the object";
    const Stored stored = storedOf(loid, L"P_DESCRIPTION");
    EXPECT_EQ(stored.value, L"changed in the dialog");
    EXPECT_EQ(stored.updateUser, user);
}

// The user opens the edit line over the value of a row and picks an entry
// of the list that opens over it; false when no list with the entry opened.
bool chooseInCell(zel_TableView& table, int row, const QString& entry)
{
    if (!openCell(table, row, 1))
        return false;
    zel_PropertyEditLine* line = table.editLine();
    auto* box =
        line != nullptr && line->valueBox() != nullptr ? qobject_cast<QComboBox*>(widgetOf(line->valueBox())) : nullptr;
    const int index = box != nullptr ? box->findText(entry) : -1;
    if (index < 0 || !box->isEnabled())
        return false;
    box->setCurrentIndex(index);
    emit box->activated(index);
    QApplication::processEvents();
    return true;
}

// The user opens the edit line over a link's value and picks the first
// object the list under it offers; the name of the object picked, empty
// when no list with an object opened.
std::wstring linkInCell(zel_TableView& table, int row)
{
    if (!openCell(table, row, 1)) {
        ADD_FAILURE() << "no edit line over the link";
        return L"";
    }
    zel_PropertyEditLine* line = table.editLine();
    zel_QuickEditLine* list = line != nullptr ? line->quickLinkList() : nullptr;
    auto* box = list != nullptr ? qobject_cast<QComboBox*>(widgetOf(list)) : nullptr;
    if (box == nullptr || !box->isEnabled() || !box->isVisible() || box->count() < 2) {
        ADD_FAILURE() << "no list of objects to link: "
                      << (list == nullptr  ? "no list"
                          : box == nullptr ? "not drawn"
                                           : "")
                      << (box != nullptr ? box->count() : -1) << " entries of "
                      << (list != nullptr ? list->entries().size() : 0u);
        return L"";
    }
    box->setCurrentIndex(1);
    emit box->activated(1);
    QApplication::processEvents();
    zel_PropertyObject* chosen = list->selectedObject();
    return chosen != nullptr ? std::wstring(chosen->name().asWChar()) : L"";
}

// A value of each kind the demo defines, changed by the user in the object
// dialog's property table, OK, then saved on exit: a session of its own
// finds each stored.
TEST_F(InfoEditTest, AValueOfEachKindChangedInTheObjectDialogIsStored)
{
    // Two plants: the one picked in the tree is linked to the other.
    makeDemo(101);
    openDemo();
    ASSERT_GT(vskrinfo::giveProjectDemoValueKinds(vc_String(L"demo.prj")), 0);
    EXPECT_EQ(vskrinfo::giveProjectDemoValueKinds(vc_String(L"demo.prj")), 0) << "defined once only";
    closeDemo(true);

    // Typed over the value, chosen from the list of values, or the first
    // object of a link's list picked (its name is the value then).
    enum How { Typed, FromList, Linked };
    struct Case {
        const wchar_t* property;
        const char* kind;
        QString entry;  // typed, or the list entry chosen
        How how;
        std::wstring stored;
    };
    const std::vector<Case> cases = {
        {L"P_DESCRIPTION", "text", QStringLiteral("Feed pump"), Typed, L"Feed pump"},
        {L"DEMO_FLOW", "number with unit", QStringLiteral("12.5"), Typed, L"12.5"},
        {L"DEMO_STATE", "choice", QStringLiteral("running"), FromList, L"running"},
        {L"DEMO_SERVICE", "date", QStringLiteral("2026-03-14"), Typed, L"2026-03-14"},
        {L"DEMO_NOTES", "memo", QStringLiteral("Checked the seals"), Typed, L"Checked the seals"},
        {L"DEMO_DATASHEET", "file", QStringLiteral("/data/sheets/pump.pdf"), Typed, L"/data/sheets/pump.pdf"},
        {L"DEMO_PLANT", "link", QString(), Linked, L""},
    };
    std::wstring linked;
    RoadWalker walker("edit_kinds");
    odb::Loid loid = 0;
    std::vector<std::string> entered;
    int state = 0;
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
            auto* info = dynamic_cast<zel_WorldObjectInfo*>(VNotifier::instance().modalTop());
            auto* table = info != nullptr ? kit_cast<zel_TableView>(info->findControl(L"maintableview")) : nullptr;
            if (table == nullptr || info->worldObject() == nullptr || widgetOf(table->table()) == nullptr ||
                !widgetOf(table->table())->isVisible())
                return true;
            loid = info->worldObject()->getloid();
            for (const Case& c : cases) {
                const int row = propertyRow(*table, c.property);
                bool done = false;
                if (row >= 0 && c.how == Linked) {
                    linked = linkInCell(*table, row);
                    done = !linked.empty();
                } else if (row >= 0) {
                    done =
                        c.how == FromList ? chooseInCell(*table, row, c.entry) : typeIntoCell(*table, row, 1, c.entry);
                }
                table->endCellEdit(true);
                if (done)
                    entered.push_back(c.kind);
                else
                    ADD_FAILURE() << "no " << c.kind << " could be entered (row " << row << ")";
            }
            state = 2;
            ui::Core::instance().click(info->okButton()->handle());
            return true;
        }
        return VNotifier::instance().modalTop() != nullptr;
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_NE(loid, 0u);
    EXPECT_EQ(entered.size(), cases.size());
    for (const Case& c : cases) {
        const std::wstring stored = storedOf(loid, c.property).value;
        // A magnitude is stored as its number in the definition's unit.
        if (std::wstring(c.property) == L"DEMO_FLOW")
            EXPECT_DOUBLE_EQ(std::wcstod(stored.c_str(), nullptr), 12.5)
                << c.kind << ": " << vc_String(stored.c_str()).asChar();
        else if (c.how == Linked)
            // The link is stored: the value is the name of the object linked.
            EXPECT_EQ(stored, linked) << c.kind;
        else
            EXPECT_EQ(stored, c.stored) << c.kind;
    }
}

// The file dialog the presenter shows; null while none shows.
QFileDialog* shownFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

// A value reached through the "..." button of the edit line over it, in
// the dialog the program installs for it: the date dialog, the memo editor,
// the file dialog. The value given there is stored.
TEST_F(InfoEditTest, AValueChosenThroughTheEditLinesButtonIsStored)
{
    makeDemo(10);
    openDemo();
    ASSERT_GT(vskrinfo::giveProjectDemoValueKinds(vc_String(L"demo.prj")), 0);
    closeDemo(true);
    // The data sheet the user picks: the file dialog takes existing files only.
    // It lies in a folder of this test's own, alone: the folder beside the
    // test program is shared by every run of this build, whose pictures
    // change what the dialog lists (and completes) while the path is typed.
    const std::filesystem::path sheetFolder = std::filesystem::temp_directory_path() / "edit_buttons";
    std::filesystem::create_directories(sheetFolder);
    const std::filesystem::path sheet = sheetFolder / "edit_buttons_sheet.pdf";
    {
        std::ofstream out(sheet);
        out << "sheet";
    }
    ASSERT_TRUE(std::filesystem::exists(sheet));
    const std::wstring sheetPath = std::filesystem::absolute(sheet).wstring();

    struct Case {
        const wchar_t* property;
        const char* kind;
        std::wstring stored;
        // Answers the button's dialog once it shows; false while it does not.
        std::function<bool()> answer;
        // Whether the button's dialog still shows.
        std::function<bool()> shows;
    };
    const std::vector<Case> cases = {
        // The day picked from the date line's calendar: the user types a
        // day, opens the calendar with Alt+Down (it opens on that day),
        // goes one day on with Right and takes it with Enter.
        {L"DEMO_SERVICE", "date", L"30.6.2026",
         [] {
             auto* dialog = dynamic_cast<giu_DateDialog*>(VNotifier::instance().modalTop());
             auto* field = dialog != nullptr ? qobject_cast<QLineEdit*>(widgetOf(dialog->dateField())) : nullptr;
             if (field == nullptr || !field->isVisible() || dialog->okButton() == nullptr)
                 return false;
             field->setFocus();
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("29.6.2026"));
             QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
             QApplication::processEvents();
             auto* calendar = field->findChild<QCalendarWidget*>();
             if (calendar == nullptr || !calendar->isVisible()) {
                 ADD_FAILURE() << "Alt+Down opened no calendar";
                 return false;
             }
             EXPECT_EQ(calendar->selectedDate(), QDate(2026, 6, 29)) << "the calendar opens on the typed day";
             QWidget* days = QApplication::focusWidget();
             if (days == nullptr)
                 days = calendar;
             QTest::keyClick(days, Qt::Key_Right);
             QTest::keyClick(days, Qt::Key_Return);
             QApplication::processEvents();
             EXPECT_EQ(field->text(), QStringLiteral("30.6.2026"));
             ui::Core::instance().click(dialog->okButton()->handle());
             return true;
         },
         [] { return dynamic_cast<giu_DateDialog*>(VNotifier::instance().modalTop()) != nullptr; }},
        // A memo keeps its lines apart by line feeds.
        {L"DEMO_NOTES", "memo", L"Seals checked\nPump runs",
         [] {
             auto* editor = dynamic_cast<giu_MemoEditor*>(VNotifier::instance().modalTop());
             VWindow* text = editor != nullptr ? editor->findControl(L"memotext") : nullptr;
             auto* field = text != nullptr ? qobject_cast<QPlainTextEdit*>(widgetOf(text)) : nullptr;
             if (field == nullptr || !field->isVisible() || editor->okButton() == nullptr)
                 return false;
             // Two lines typed over the text the editor shows: Ctrl+Enter
             // starts the second (Enter is the editor's OK, as in any dialog).
             field->setFocus();
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("Seals checked"));
             QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
             QTest::keyClicks(field, QStringLiteral("Pump runs"));
             QApplication::processEvents();
             ui::Core::instance().click(editor->okButton()->handle());
             return true;
         },
         [] { return dynamic_cast<giu_MemoEditor*>(VNotifier::instance().modalTop()) != nullptr; }},
        {L"DEMO_DATASHEET", "file", sheetPath,
         [&sheetPath] {
             QFileDialog* dialog = shownFileDialog();
             auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
             auto* buttons = dialog != nullptr ? dialog->findChild<QDialogButtonBox*>() : nullptr;
             QPushButton* open = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
             if (name == nullptr || open == nullptr)
                 return false;
             // The file's path typed into the dialog's name field; then, once
             // the dialog has found the file, its Open button. The dialog may
             // take a press while it still shows a folder: then again.
             // The list shows size, type and date whole, side by side with the name.
             static bool columnsLookedAt = false;
             if (!columnsLookedAt) {
                 columnsLookedAt = true;
                 auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                 QHeaderView* header = files != nullptr ? files->header() : nullptr;
                 EXPECT_TRUE(header != nullptr && header->count() >= 4) << "no detail list";
                 for (int column = 1; header != nullptr && column < header->count(); ++column) {
                     const QString title = header->model()->headerData(column, Qt::Horizontal).toString();
                     EXPECT_FALSE(header->isSectionHidden(column)) << title.toStdString();
                     EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                         << title.toStdString() << " is cut";
                     EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                               header->viewport()->width())
                         << title.toStdString() << " lies outside the list";
                 }
             }
             const QString path = QString::fromStdWString(sheetPath);
             if (name->text() != path) {
                 name->setFocus();
                 name->selectAll();
                 QTest::keyClicks(name, path);
                 return false;
             }
             if (!open->isEnabled())
                 return false;
             open->click();
             return !dialog->isVisible();
         },
         [] { return shownFileDialog() != nullptr; }},
    };
    RoadWalker walker("edit_buttons");
    odb::Loid loid = 0;
    std::vector<std::string> chosen;
    int state = 0;
    std::size_t at = 0;
    int step = 0;
    const auto walkStarted = std::chrono::steady_clock::now();
    zel_WorldObjectInfo* info = nullptr;
    zel_TableView* table = nullptr;
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog&) {
        if (vskrinfo_test::waitedTooLong(walkStarted)) {
            ADD_FAILURE() << "the walk stopped in state " << state << ", case " << at << ", step " << step;
            if (QFileDialog* files = shownFileDialog())
                files->reject();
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
            loid = info->worldObject()->getloid();
            state = 2;
            return true;
        }
        if (state == 2 && at < cases.size()) {
            const Case& c = cases[at];
            if (step == 0) {
                zel_PropertyEditLine* line =
                    openCell(*table, propertyRow(*table, c.property), 1) ? table->editLine() : nullptr;
                auto* button =
                    line != nullptr && line->textPanel() != nullptr && line->textPanel()->browseButton() != nullptr
                        ? qobject_cast<QPushButton*>(widgetOf(line->textPanel()->browseButton()))
                        : nullptr;
                if (button == nullptr || !button->isEnabled()) {
                    ADD_FAILURE() << "no button over the " << c.kind;
                    ++at;
                    return true;
                }
                step = 1;
                // After this step: the button's dialog runs its own loop.
                QTimer::singleShot(0, qApp, [button] { button->click(); });
                return true;
            }
            if (step == 1) {
                if (c.answer())
                    step = 2;
                return true;
            }
            // Until the button's dialog has gone.
            if (c.shows())
                return true;
            table->endCellEdit(true);
            chosen.push_back(c.kind);
            step = 0;
            ++at;
            return true;
        }
        if (state == 2) {
            state = 3;
            ui::Core::instance().click(info->okButton()->handle());
            return true;
        }
        return VNotifier::instance().modalTop() != nullptr;
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_NE(loid, 0u);
    EXPECT_EQ(chosen.size(), cases.size());
    for (const Case& c : cases)
        EXPECT_EQ(storedOf(loid, c.property).value, c.stored) << c.kind;
    std::filesystem::remove(sheet);
}

}  // namespace vskrinfo_edit_test
