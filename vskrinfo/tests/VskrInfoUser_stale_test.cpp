// What the table beside the tree and the object dialog show of an object
// after the user changed it, in the running information program (started as
// its main starts it, on Qt's screenless platform, over the demo): the
// object's "Last changed by" and "Last changed" follow the change.

#include "VskrInfoUser_walk.h"
#include "VskrInfo_cells.h"

#include "PClass.h"
#include "ow_GlobalElements.h"
#include "vc_Environment.h"
#include "zel_DataVerificationDialog.h"
#include "zel_EditLine.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_StepLine.h"
#include "zel_Table.h"
#include "zel_TableLabel.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace vskrinfo_user_stale_test {

using vskrinfo_test::propertyRow;
using vskrinfo_test::typeIntoCell;

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;

constexpr const wchar_t* kOtherUser = L"someone.else";
// A time long past (2020-09-13), the objects' last change before the walk.
constexpr std::int32_t kLongAgo = 1600000000;
// The demo's table columns and the time of the last change; not the
// description, the value the user changes.
constexpr const char* kColumns = "P_name:P_comment:P_updateuser:P_updatedatetime";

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

// The text the screen's grid shows in a cell of a table view.
std::wstring shownText(zel_TableView& table, int row, int column)
{
    auto* grid = qobject_cast<QTableView*>(widgetOf(table.table()));
    const QModelIndex cell =
        grid != nullptr && row >= 0 && column >= 0 ? grid->model()->index(row, column) : QModelIndex();
    return cell.isValid() ? cell.data().toString().toStdWString() : L"?";
}

class InfoStaleTest : public InfoProgramTest {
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

    // The demo, its table showing who changed an object last and when;
    // every plant object last changed long ago by the user named.
    void makeDemoChangedLongAgo(const vc_String& by)
    {
        makeDemo(10);
        const vc_String own = vc_Environment::userName();
        vc_Environment::setUserName(by);
        openDemo();
        PLinkVstr elements = PClassObject<ow_GlobalElements>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_GT(elements.size(), 0u);
        zel_TableLabel* label =
            static_cast<ow_GlobalElements*>(elements[0].get())->tableLabel(zel_UcString(L"Default"));
        ASSERT_NE(label, nullptr);
        label->setTableProperties(zel_TokenString(kColumns, ":"));
        PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto* object = static_cast<zel_WorldObject*>(objects[i].get());
            object->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);
            object->setUpdateDateTime(kLongAgo);
        }
        db->commit();
        closeDemo(true);
        vc_Environment::setUserName(own);
    }

    struct Stamp {
        std::wstring user;
        std::wstring time;
    };
    // The stored stamp of the object.
    Stamp storedOf(odb::Loid loid) { return storedOf(loid, nullptr); }
    // The stored stamp of the object, and its comment.
    Stamp storedOf(odb::Loid loid, std::wstring* comment)
    {
        Stamp stamp;
        openDemo();
        PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto* object = static_cast<zel_WorldObject*>(objects[i].get());
            if (object->getloid() != loid)
                continue;
            stamp.user = object->getPropertyValue(L"P_updateuser").wstr();
            zel_String time;
            stamp.time = zel_UcString(object->getUpdateDateTimeText(time).asChar()).asWChar();
            if (comment != nullptr)
                *comment = object->getPropertyValue(L"P_comment").wstr();
        }
        closeDemo(false);
        return stamp;
    }

    // What the walk saw.
    struct Seen {
        odb::Loid loid = 0;
        bool typed = false;
        Stamp tableBefore;        // the table beside the tree before the change
        Stamp tableAfter;         // ... once the dialog stored it
        Stamp dialogAfter;        // the rows of the dialog opened again
        std::wstring updateLine;  // its "Last changed" line
    };

    // Tree > Edit object... on a leaf of the tree (the table beside it
    // shows the object alone), a text typed over its description, OK; then
    // the dialog once more, and Cancel.
    Seen walkTheChange(const char* name)
    {
        Seen seen;
        RoadWalker walker(name);
        int state = 0;
        const auto walkStarted = std::chrono::steady_clock::now();
        walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
            if (vskrinfo_test::waitedTooLong(walkStarted, std::chrono::seconds(60))) {
                ADD_FAILURE() << "the walk stopped in state " << state;
                if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                    modal->close();
                return false;
            }
            zel_TableView* beside = window.tableView();
            QTreeView* tree = vskrinfo_test::treeViewOf(window.treeView());
            if (beside == nullptr || tree == nullptr || tree->model() == nullptr)
                return true;
            // Tree > Edit object..., found when the click comes (a dialog
            // closed before may have made the menu bar anew).
            QWidget* frame = widgetOf(&main);
            const auto editObject = [frame] {
                QTimer::singleShot(0, qApp, [frame] {
                    QAction* edit =
                        vskrinfo_test::menuEntry(frame, QStringLiteral("Tree"), QStringLiteral("Edit object..."));
                    if (edit != nullptr && edit->isEnabled())
                        edit->trigger();
                });
            };
            if (state == 0) {
                // The first row below the picked object that has none below.
                const QModelIndex picked = tree->currentIndex();
                if (!tree->isExpanded(picked)) {
                    tree->expand(picked);
                    return true;
                }
                for (int r = 0; r < tree->model()->rowCount(picked); ++r) {
                    const QModelIndex leaf = tree->model()->index(r, 0, picked);
                    if (!tree->model()->hasChildren(leaf)) {
                        tree->setCurrentIndex(leaf);
                        state = 1;
                        return true;
                    }
                }
                ADD_FAILURE() << "no leaf below the picked object";
                return false;
            }
            if (state == 1) {
                if (beside->rowCount() != 1 || window.currentObject() == nullptr ||
                    beside->rowObject(0) != window.currentObject())
                    return true;
                QApplication::processEvents();
                seen.loid = beside->rowObject(0)->getloid();
                seen.tableBefore = {shownText(*beside, 0, columnOf(*beside, "P_updateuser")),
                                    shownText(*beside, 0, columnOf(*beside, "P_updatedatetime"))};
                state = 2;
                editObject();
                return true;
            }
            auto* info = dynamic_cast<zel_WorldObjectInfo*>(VNotifier::instance().modalTop());
            auto* table = info != nullptr ? kit_cast<zel_TableView>(info->findControl(L"maintableview")) : nullptr;
            if (state == 2 || state == 4) {
                if (table == nullptr || info->worldObject() == nullptr || widgetOf(table->table()) == nullptr ||
                    !widgetOf(table->table())->isVisible())
                    return true;
                if (state == 2) {
                    seen.typed =
                        typeIntoCell(*table, propertyRow(*table, L"P_DESCRIPTION"), 1, QStringLiteral("changed"));
                    table->endCellEdit(true);
                    QApplication::processEvents();
                    state = 3;
                    ui::Core::instance().click(info->okButton()->handle());
                    return true;
                }
                seen.dialogAfter = {shownText(*table, propertyRow(*table, L"P_updateuser"), 1),
                                    shownText(*table, propertyRow(*table, L"P_updatedatetime"), 1)};
                if (VWindow* line = info->findControl(L"update"))
                    seen.updateLine = line->text();
                state = 5;
                ui::Core::instance().click(info->cancelButton()->handle());
                return true;
            }
            if (VNotifier::instance().modalTop() != nullptr)
                return true;
            if (state == 3) {
                // What the screen shows once the queue is handled.
                QApplication::processEvents();
                const int row = rowOf(*beside, seen.loid);
                seen.tableAfter = {shownText(*beside, row, columnOf(*beside, "P_updateuser")),
                                   shownText(*beside, row, columnOf(*beside, "P_updatedatetime"))};
                state = 4;
                editObject();
                return true;
            }
            return false;
        };
        const int result = runOn("offscreen", walker);
        SCOPED_TRACE(traceOf(walker.report));
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(walker.report.late);
        return seen;
    }
};

// Who changed the demo's objects last, long ago.
struct LastChange {
    const char* name;
    bool otherUser;
};
inline void PrintTo(const LastChange& change, std::ostream* out)
{
    *out << change.name;
}

class InfoStaleDialogTest : public InfoStaleTest, public ::testing::WithParamInterface<LastChange> {};

// A value changed in the object dialog, OK: the table beside the tree and
// the dialog opened again show the user and the time of this change, both
// when the object was last changed by another user (its "Last changed by"
// changes too) and when by this one (only the time changes).
TEST_P(InfoStaleDialogTest, AChangeInTheObjectDialogShowsItsUserAndTimeInTheTableAndTheDialog)
{
    const std::wstring user = vc_Environment::userName().wstr();
    ASSERT_NE(user, kOtherUser);
    const std::wstring lastChangedBy = GetParam().otherUser ? std::wstring(kOtherUser) : user;
    makeDemoChangedLongAgo(vc_String(lastChangedBy.c_str()));
    const Seen seen = walkTheChange(GetParam().name);
    ASSERT_NE(seen.loid, 0u);
    EXPECT_TRUE(seen.typed) << "the description could be typed in the dialog";
    const Stamp stored = storedOf(seen.loid);
    EXPECT_EQ(stored.user, user);
    EXPECT_EQ(seen.tableBefore.user, lastChangedBy);
    EXPECT_NE(seen.tableBefore.time, stored.time) << "the change is stamped with its own time";
    EXPECT_EQ(seen.tableAfter.user, user) << "the table's \"Last changed by\"";
    EXPECT_EQ(seen.tableAfter.time, stored.time) << "the table's \"Last changed\"";
    EXPECT_EQ(seen.dialogAfter.user, user) << "the dialog's \"Last changed by\" row";
    EXPECT_EQ(seen.dialogAfter.time, stored.time) << "the dialog's \"Last changed\" row";
    EXPECT_EQ(seen.updateLine, user + L"   " + stored.time) << "the dialog's stamp line";
}

INSTANTIATE_TEST_SUITE_P(LastChangedBy, InfoStaleDialogTest,
                         ::testing::Values(LastChange{"stale_other_user", true}, LastChange{"stale_same_user", false}),
                         [](const ::testing::TestParamInfo<LastChange>& info) {
                             return std::string(info.param.otherUser ? "AnotherUser" : "TheSameUser");
                         });

// An import the user starts from the tree window's File > Import menu: the
// entry, the file it reads (two rows naming the first two objects the table
// beside the tree shows, by their identity), the button that answers the
// question how to import, the comments it stores and the end it shows.
struct ImportRoad {
    const char* name;
    const wchar_t* entry;
    const char* fileName;
    std::string (*write)(const std::vector<std::string>& identities);
    const wchar_t* answer;
    // The verification dialog comes before anything is written; its OK
    // takes the file's values.
    bool review;
    std::wstring storedComments[2];
    // A text the box at the end holds.
    std::string (*end)();
};

// The first line as the export writes a text, the second as a spreadsheet
// does: in quotes, without the apostrophe, a comment of two lines (a line
// feed inside the cell, the record ended by CR LF).
std::string csvFile(const std::vector<std::string>& identities)
{
    static const char* const kComments[] = {"\"'imported comment\"", "\"imported comment\nsecond line\""};
    std::string text = "P_loid (P_loid);Comment (P_comment)\r\n";
    for (std::size_t row = 0; row < identities.size(); ++row)
        text += "\"'" + identities[row] + "\";" + kComments[row] + "\r\n";
    return text;
}

std::string csvDone()
{
    vc_String done;
    done.format(zel_LangInterface::langStr(vc_String(L"INFO_CSVIMPORT_DONE")).wstr().c_str(), L"comments.csv", 2);
    return done.copyAsUTF8();
}

// An Excel 2003 worksheet: the first comment with the export's apostrophe,
// the second with an entity of the file's XML.
std::string xmlFile(const std::vector<std::string>& identities)
{
    static const char* const kComments[] = {"'imported comment", "imported comment &amp; more"};
    auto cell = [](const std::string& text) { return "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>"; };
    std::string text = "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                       "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n <Worksheet ss:Name=\"VOSKARE\">\n"
                       "  <Table ss:ExpandedColumnCount=\"2\" ss:ExpandedRowCount=\"" +
                       std::to_string(identities.size() + 1) + "\">\n   <Row>" + cell("P_loid (P_loid)") +
                       cell("Comment (P_comment)") + "</Row>\n";
    for (std::size_t row = 0; row < identities.size(); ++row)
        text += "   <Row>" + cell("'" + identities[row]) + cell(kComments[row]) + "</Row>\n";
    return text + "  </Table>\n </Worksheet>\n</Workbook>\n";
}

// The reviewed import names its log at the end.
std::string xmlLogNamed()
{
    return "ImportLog_comments_";
}

const ImportRoad kImportRoads[] = {
    {"Csv",
     L"MENU_CSVIMPORT",
     "comments.csv",
     &csvFile,
     L"lt4009",
     false,
     {L"imported comment", L"imported comment\r\nsecond line"},
     &csvDone},
    {"ExcelXmlReviewed",
     L"MENU_EXCELXMLIMPORT",
     "comments.xml",
     &xmlFile,
     L"lt4008",
     true,
     {L"imported comment", L"imported comment & more"},
     &xmlLogNamed},
};

class InfoImportTest : public InfoStaleTest, public ::testing::WithParamInterface<ImportRoad> {};

// File > Import with the project picked in the tree: a file that changes the
// comment of two objects the table beside the tree shows, imported (at once,
// or after the review the user accepts), then F5 in the tree. The table
// shows the imported comments and, for each object, the user and the time
// of the import as their last change; so does the store, each comment
// whole.
TEST_P(InfoImportTest, AnImportShowsItsValuesAndItsChangeInTheTableAfterF5)
{
    const ImportRoad& road = GetParam();
    const std::wstring user = vc_Environment::userName().wstr();
    makeDemoChangedLongAgo(vc_String(kOtherUser));
    const std::string file = dir.file(road.fileName);
    RoadWalker walker((std::string("stale_") + road.name).c_str());
    int state = 0;
    std::vector<odb::Loid> imported;
    std::vector<Stamp> before;
    std::vector<Stamp> after;
    std::vector<std::wstring> comments;
    std::vector<std::string> seen;
    int reviewedRows = -1;
    auto stepBegun = std::chrono::steady_clock::now();
    const auto walkStarted = std::chrono::steady_clock::now();
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
        if (vskrinfo_test::waitedTooLong(walkStarted, std::chrono::seconds(60))) {
            ADD_FAILURE() << "the walk stopped in state " << state;
            if (QMessageBox* box = vskrinfo_test::openQuestion())
                box->reject();
            return false;
        }
        zel_TableView* beside = window.tableView();
        if (beside == nullptr || beside->rowCount() < 2 || widgetOf(beside->table()) == nullptr)
            return true;
        const int user = columnOf(*beside, "P_updateuser");
        const int time = columnOf(*beside, "P_updatedatetime");
        const int comment = columnOf(*beside, "P_comment");
        if (state == 0) {
            // The project's row picked: the table lists the plants below it.
            QTreeView* tree = vskrinfo_test::treeViewOf(window.treeView());
            tree->setCurrentIndex(tree->model()->index(0, 0));
            state = 5;
            return true;
        }
        if (state == 5) {
            if (beside->rowObject(0) == nullptr || std::wstring(beside->rowObject(0)->name().asWChar()) != L"D-0")
                return true;
            QApplication::processEvents();
            std::vector<std::string> identities;
            for (int row = 0; row < 2; ++row) {
                zel_PropertyObject* object = beside->rowObject(row);
                imported.push_back(object->getloid());
                before.push_back({shownText(*beside, row, user), shownText(*beside, row, time)});
                identities.emplace_back(theDatabase().loidText(object).asChar());
            }
            std::ofstream(file, std::ios::binary) << road.write(identities);
            QWidget* frame = widgetOf(&main);
            const wchar_t* entry = road.entry;
            QTimer::singleShot(0, qApp, [frame, entry] {
                if (QAction* action = vskrinfo_user::menuAction(frame, {L"MENU_FILE", L"MENU_IMPORTMENU", entry}))
                    action->trigger();
            });
            state = 1;
            stepBegun = std::chrono::steady_clock::now();
            return true;
        }
        if (state == 1 || state == 2) {
            // The file chooser, then the question how to import.
            if (QFileDialog* chooser = vskrinfo_test::openFileChooser()) {
                // Accepted once it shows the file (else looked at again).
                if (!vskrinfo_test::fileChooserTakes(*chooser, QString::fromStdString(file)))
                    return true;
                seen.push_back("file chooser");
                QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
                state = 2;
                return true;
            }
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.push_back("box: " + box->text().toStdString());
                for (QAbstractButton* button : box->buttons())
                    if (vskrinfo_user::plain(button->text()) == vskrinfo_user::shown(road.answer)) {
                        button->click();
                        state = 3;
                        return true;
                    }
                box->reject();
                return false;
            }
            return !vskrinfo_test::waitedTooLong(stepBegun, std::chrono::seconds(20));
        }
        if (state == 3) {
            // The review (its OK clicked), the notice at the end, then F5
            // in the tree.
            if (auto* review = dynamic_cast<zel_DataVerificationDialog*>(VNotifier::instance().modalTop())) {
                QWidget* shown = widgetOf(review->loadedDialog());
                auto* ok = qobject_cast<QAbstractButton*>(widgetOf(review->okButton()));
                if (shown == nullptr || !shown->isVisible() || ok == nullptr || reviewedRows >= 0)
                    return true;
                seen.push_back("review");
                auto* rows = qobject_cast<QAbstractItemView*>(widgetOf(review->grid()));
                reviewedRows = rows != nullptr && rows->model() != nullptr ? rows->model()->rowCount() : 0;
                QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
                return true;
            }
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.push_back("box: " + box->text().toStdString());
                box->accept();
                return true;
            }
            if (VNotifier::instance().modalTop() != nullptr)
                return true;
            QTreeView* tree = vskrinfo_test::treeViewOf(window.treeView());
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_F5);
            state = 4;
            stepBegun = std::chrono::steady_clock::now();
            return true;
        }
        // What the table shows once it has followed (bounded).
        QApplication::processEvents();
        bool shownAll = true;
        for (odb::Loid loid : imported)
            shownAll = shownAll && shownText(*beside, rowOf(*beside, loid), comment).starts_with(L"imported comment");
        if (!shownAll && !vskrinfo_test::waitedTooLong(stepBegun, std::chrono::seconds(10)))
            return true;
        for (odb::Loid loid : imported) {
            const int row = rowOf(*beside, loid);
            comments.push_back(shownText(*beside, row, comment));
            after.push_back({shownText(*beside, row, user), shownText(*beside, row, time)});
        }
        return false;
    };
    const int result = runOn("offscreen", walker);
    std::string trail;
    for (const std::string& s : seen)
        trail += s + "; ";
    SCOPED_TRACE(traceOf(walker.report) + " -- " + trail);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    if (road.review)
        EXPECT_EQ(reviewedRows, 2) << "the review shows both rows";
    else
        EXPECT_EQ(reviewedRows, -1) << "no review";
    // The import ends with a word: the file and the objects it changed, or
    // the log of the reviewed values.
    const std::string end = road.end();
    EXPECT_NE(std::find_if(
                  seen.begin(), seen.end(),
                  [&end](const std::string& s) { return s.starts_with("box: ") && s.find(end) != std::string::npos; }),
              seen.end())
        << end;
    ASSERT_EQ(imported.size(), 2u);
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < imported.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        std::wstring storedComment;
        const Stamp stored = storedOf(imported[i], &storedComment);
        EXPECT_EQ(stored.user, user) << "the import is the object's last change";
        EXPECT_NE(stored.time, before[i].time) << "the import is stamped with its time";
        EXPECT_EQ(before[i].user, kOtherUser);
        EXPECT_EQ(storedComment, road.storedComments[i]) << "the comment whole, without quotes or apostrophe";
        EXPECT_EQ(comments[i], road.storedComments[i]) << "the table's comment";
        EXPECT_EQ(after[i].user, user) << "the table's \"Last changed by\"";
        EXPECT_EQ(after[i].time, stored.time) << "the table's \"Last changed\"";
    }
}

INSTANTIATE_TEST_SUITE_P(FileImport, InfoImportTest, ::testing::ValuesIn(kImportRoads),
                         [](const ::testing::TestParamInfo<ImportRoad>& info) { return std::string(info.param.name); });

}  // namespace vskrinfo_user_stale_test
