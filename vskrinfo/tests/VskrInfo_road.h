#pragma once
// The information program's road as a user walks it, on whatever Qt
// platform the test chose: the start dialog shows the database network, the
// user opens it down to the demo project, picks it and presses OK; the main
// view opens its tree window on the project, the user expands the project's
// row, picks an object, opens its dialog through Tree > Edit object...,
// closes it, and ends the program through File > Exit. Pictures of the three
// windows are kept beside the test program (artefacts/<prefix>_*.png).
//
// The world is a small demo database made as the demo generator makes it,
// with the definition, article and system databases of the test INI file.

#include "db_test_support.h"

#include "VskrInfo.h"
#include "VskrInfoCatalogue.h"
#include "VskrInfoDemo.h"
#include "VskrInfoDemoFiles.h"
#include "demo_project.h"
#include "gi_SelectStartObjectDialog.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "schema_registration.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_hostprobe.h"
#include "win_test_support.h"
#include "zel_InfoObject.h"
#include "zel_MdiTreeDialog.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

namespace vskrinfo_test {

// How long a walk of the program may take before it counts as stuck and is
// ended. Generous on purpose: under the sanitizers on a loaded machine the
// program runs many times slower than alone, and the limit only decides how
// long a walk that fails takes to say so, never whether one passes.
constexpr std::chrono::seconds kWalkLimit{180};

// True once `limit` has passed since `since`: the bound of a test's wait for
// an effect, in time rather than in steps (the steps of a loaded machine are
// fewer in the same time).
inline bool waitedTooLong(std::chrono::steady_clock::time_point since, std::chrono::seconds limit = kWalkLimit)
{
    return std::chrono::steady_clock::now() - since > limit;
}

// Where the pictures are kept (beside the test program, in artefacts/,
// when the run ends).
inline std::filesystem::path artefactFolder()
{
    return wintest::artefactFolder();
}

inline ui::QtPresenter* presenter()
{
    return dynamic_cast<ui::QtPresenter*>(ui::Core::instance().presenter());
}

inline QWidget* widgetOf(VWindow* window)
{
    return window != nullptr && presenter() != nullptr ? presenter()->widget(window->handle()) : nullptr;
}

inline QTreeView* treeViewOf(zel_TreeView* tree)
{
    QWidget* widget = tree != nullptr ? widgetOf(tree->treeControl()) : nullptr;
    if (widget == nullptr)
        return nullptr;
    if (auto* view = qobject_cast<QTreeView*>(widget))
        return view;
    return widget->findChild<QTreeView*>();
}

// Every row of the view, depth first.
inline void collectRows(const QAbstractItemModel& model, const QModelIndex& parent, std::vector<QModelIndex>& rows)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows.push_back(index);
        collectRows(model, index, rows);
    }
}

inline std::vector<QModelIndex> rowsOf(QTreeView* view)
{
    std::vector<QModelIndex> rows;
    if (view != nullptr && view->model() != nullptr)
        collectRows(*view->model(), QModelIndex(), rows);
    return rows;
}

// The entry of the menu bar's menu with that title; null when there is none.
inline QAction* menuEntry(QWidget* frame, const QString& menuTitle, const QString& entry)
{
    QMenuBar* bar = frame != nullptr ? frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (bar == nullptr)
        return nullptr;
    for (QAction* menu : bar->actions()) {
        if (menu->text() != menuTitle || menu->menu() == nullptr)
            continue;
        for (QAction* action : menu->menu()->actions())
            if (action->text() == entry)
                return action;
    }
    return nullptr;
}

// The question box the program shows, when one is open.
inline QMessageBox* openQuestion()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible())
            return box;
    return nullptr;
}

// A name as a message shows it: one of 64 characters or more by its first
// and last 30 (the tests' folders lie in a temporary folder that may be long).
inline std::string inMessage(const std::string& name)
{
    return name.size() < 64 ? name : name.substr(0, 30) + "..." + name.substr(name.size() - 30);
}

// The file chooser the program shows, when one is open.
inline QFileDialog* openFileChooser()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* chooser = qobject_cast<QFileDialog*>(top); chooser != nullptr && chooser->isVisible())
            return chooser;
    return nullptr;
}

// Gives the open file chooser a file as a user does, its path in the
// chooser's name field; true once the chooser answers with that file, so
// that its accept takes it. QFileDialog::selectFile does not do for that:
// it leaves the name field alone while the field has the focus (it does not
// overwrite what a user is typing), and whether the chooser has been
// activated by then depends on what the process showed before.
inline bool fileChooserTakes(QFileDialog& chooser, const QString& path)
{
    auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr)
        return false;
    if (name->text() != path)
        name->setText(path);
    const QStringList chosen = chooser.selectedFiles();
    return chosen.size() == 1 && chosen.front() == path;
}

// The menu titles and entries of the frame's bar, for a failure's message.
inline std::string menuBarText(QWidget* frame)
{
    std::string text;
    const QList<QMenuBar*> bars = frame != nullptr ? frame->findChildren<QMenuBar*>() : QList<QMenuBar*>();
    for (QMenuBar* bar : bars) {
        text += "[bar]";
        for (QAction* menu : bar->actions()) {
            text += " " + menu->text().toStdString() + ":";
            if (menu->menu() != nullptr)
                for (QAction* action : menu->menu()->actions())
                    text += " '" + action->text().toStdString() + "'";
        }
    }
    return text;
}

// What the walk saw, step by step.
struct RoadReport {
    int networkRows = 0;         // rows of the start dialog's tree once opened down to the project
    bool projectPicked = false;  // the demo project's row chosen, OK enabled
    bool startPicture = false;
    bool mainViewShown = false;
    std::wstring frameTitle;
    int treeWindows = 0;
    int projectChildren = 0;  // rows below the project's row once expanded
    bool objectPicked = false;
    bool mainPicture = false;
    std::wstring dialogClass;  // the class of the object dialog shown
    bool dialogPicture = false;
    bool exitChosen = false;
    std::wstring question;      // the question about unsaved changes on exit, if one came
    std::wstring refusal;       // the box the start dialog showed after OK, if one came
    bool dialogStayed = false;  // the start dialog still open after the refusal
    bool late = false;          // the walk did not end in time
    std::vector<std::string> trace;
};

// Walks the road on the running program's own loop, a step every 30 ms.
class RoadWalker {
public:
    // The walk is late when the start dialog has not listed the project
    // after startDialogLimit, or the whole road is not walked after 30 s.
    explicit RoadWalker(std::string picturePrefix, std::chrono::seconds startDialogLimit = kWalkLimit)
        : m_prefix(std::move(picturePrefix)), m_startDialogLimit(startDialogLimit)
    {}

    // What the user does in the object dialog instead of Cancel (e.g. edits
    // a field and presses OK); the button answered at the unsaved-changes
    // question on exit.
    std::function<void(zel_InfoObject&)> inObjectDialog;
    QString exitAnswer = QStringLiteral("Save");
    // When set, the walk hands over once an object of the tree is picked:
    // called every step with the main view and its tree window until it
    // answers false; then the walk closes the program.
    std::function<bool(zel_VoskareView&, zel_MdiTreeDialog&)> afterPick;
    // The longest the whole road may take.
    std::chrono::seconds limit{kWalkLimit};

    vskrinfo::Observer observer()
    {
        vskrinfo::Observer watch;
        watch.started = [this] { start(); };
        watch.mainViewShown = [this](zel_VoskareView& view) { m_view = &view; };
        return watch;
    }
    RoadReport report;

private:
    std::filesystem::path picture(const char* name) const
    {
        const std::filesystem::path file = artefactFolder() / (m_prefix + "_" + name + ".png");
        std::error_code error;
        std::filesystem::remove(file, error);
        return file;
    }
    bool keep(VWindow* window, const char* name) const
    {
        const std::filesystem::path file = picture(name);
        return presenter() != nullptr && window != nullptr &&
               presenter()->savePicture(window->handle(), file.wstring()) && std::filesystem::exists(file);
    }

    void note(const std::string& what) { report.trace.push_back(what); }

    void start()
    {
        m_started = std::chrono::steady_clock::now();
        // Owned by the application: it goes with it when the program ends.
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            const auto spent = std::chrono::steady_clock::now() - m_started;
            if (!report.late && (spent > limit || (!m_okPressed && spent > m_startDialogLimit))) {
                report.late = true;
                note(m_okPressed ? "late" : "late: the start dialog listed no project");
                vskrinfo::requestQuit();
            }
            if (report.late) {
                // Whatever is open goes, until the program has ended.
                if (auto* box = openQuestion()) {
                    note("box: " + box->text().toStdString());
                    QAbstractButton* discard = nullptr;
                    for (QAbstractButton* button : box->buttons())
                        if (button->text() == QStringLiteral("Quit"))
                            discard = button;
                    if (discard != nullptr)
                        discard->click();
                    else
                        box->reject();
                }
                if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                    modal->close();
                else if (openQuestion() == nullptr)
                    vskrinfo::requestQuit();
                return;
            }
            if (!step())
                timer->stop();
        });
        timer->start(30);
    }

    // One step of the walk; false once the walk is over.
    bool step()
    {
        switch (m_phase) {
        case 0:
            return startDialog();
        case 1:
            return mainView();
        case 2:
            return objectDialog();
        case 3:
            return exitProgram();
        case 4:
            return answerQuestion();
        case 6:
            return walkAfterPick();
        default:
            return false;
        }
    }

    // The start dialog: open the network down to the project, pick it, OK.
    bool startDialog()
    {
        if (m_okPressed) {
            // A box after OK is the dialog's refusal: noted, closed, and the
            // program ended by the dialog's cancel button.
            if (auto* box = openQuestion()) {
                report.refusal = box->text().toStdWString();
                note("refused");
                box->accept();
                return true;
            }
            auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
            if (dialog != nullptr && !report.refusal.empty()) {
                report.dialogStayed = true;
                note("start dialog cancelled");
                ui::Core::instance().click(dialog->cancelButton()->handle());
                return false;
            }
            if (dialog == nullptr)
                m_phase = 1;
            return true;
        }
        auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
        QTreeView* view = dialog != nullptr ? treeViewOf(dialog->tree()) : nullptr;
        if (view == nullptr || !view->isVisible())
            return true;
        const std::vector<QModelIndex> rows = rowsOf(view);
        for (const QModelIndex& index : rows) {
            if (index.data().toString() == QStringLiteral("Demo")) {
                view->setCurrentIndex(index);
                QApplication::processEvents();
                QWidget* ok = widgetOf(dialog->okButton());
                if (ok == nullptr || !ok->isEnabled())
                    return true;
                report.networkRows = int(rows.size());
                report.projectPicked = true;
                report.startPicture = keep(dialog->loadedDialog(), "start_dialog");
                note("start dialog answered");
                m_okPressed = true;
                // After this step: a box that OK shows runs a loop of its own,
                // and the walk's timer goes on only once the step has ended.
                VWindow* okWindow = dialog->okButton();
                QTimer::singleShot(0, qApp, [ok, okWindow] {
                    if (auto* button = qobject_cast<QAbstractButton*>(ok))
                        button->click();
                    else
                        ui::Core::instance().click(okWindow->handle());
                });
                return true;
            }
        }
        // A level further: every row shown is opened (the tree reads the
        // entries below on the way).
        for (const QModelIndex& index : rows)
            if (!view->isExpanded(index) && view->model()->hasChildren(index))
                view->expand(index);
        return true;
    }

    // The main view: its tree window on the project; expand, pick an object.
    bool mainView()
    {
        if (m_view == nullptr || m_view->treeWindows().empty())
            return true;
        zel_MdiTreeDialog* window = m_view->treeWindows().front();
        QTreeView* view = treeViewOf(window->treeView());
        if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
            return true;
        const QModelIndex project = view->model()->index(0, 0);
        if (!view->isExpanded(project)) {
            view->expand(project);
            return true;
        }
        const int children = view->model()->rowCount(project);
        if (children == 0)
            return true;
        report.mainViewShown = true;
        report.frameTitle = widgetOf(m_view) != nullptr ? widgetOf(m_view)->windowTitle().toStdWString() : L"";
        report.treeWindows = int(m_view->treeWindows().size());
        report.projectChildren = children;
        view->setCurrentIndex(view->model()->index(0, 0, project));
        QApplication::processEvents();
        report.objectPicked = window->currentObject() != nullptr;
        report.mainPicture = keep(m_view, "main_view");
        note("tree expanded");
        if (afterPick) {
            m_window = window;
            m_phase = 6;
            return true;
        }
        // Tree > Edit object... on the window's menu bar, as the user picks it.
        QAction* edit = menuEntry(widgetOf(m_view), QStringLiteral("Tree"), QStringLiteral("Edit object..."));
        if (edit == nullptr) {
            note("no Tree > Edit object... entry: " + menuBarText(widgetOf(m_view)));
            m_phase = 3;
            return true;
        }
        if (!edit->isEnabled()) {
            note("Tree > Edit object... is disabled");
            m_phase = 3;
            return true;
        }
        m_phase = 2;
        edit->trigger();
        return true;
    }

    bool walkAfterPick()
    {
        if (!afterPick(*m_view, *m_window))
            m_phase = 3;
        return true;
    }

    // The object dialog: keep its picture and close it.
    bool objectDialog()
    {
        auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
        if (dialog == nullptr || dialog->loadedDialog() == nullptr || widgetOf(dialog->loadedDialog()) == nullptr ||
            !widgetOf(dialog->loadedDialog())->isVisible())
            return true;
        QApplication::processEvents();
        report.dialogClass = QString::fromUtf8(typeid(*dialog).name()).toStdWString();
        report.dialogPicture = keep(dialog->loadedDialog(), "object_dialog");
        note("object dialog shown");
        if (inObjectDialog)
            inObjectDialog(*dialog);
        else if (dialog->cancelButton() != nullptr)
            ui::Core::instance().click(dialog->cancelButton()->handle());
        else
            dialog->close();
        m_phase = 3;
        return true;
    }

    // File > Exit once the dialog is gone.
    bool exitProgram()
    {
        if (VNotifier::instance().modalTop() != nullptr)
            return true;
        QAction* exit = menuEntry(widgetOf(m_view), QStringLiteral("File"), QStringLiteral("Exit"));
        if (exit == nullptr)
            return true;
        report.exitChosen = true;
        note("exit chosen");
        m_phase = 4;
        exit->trigger();
        return true;
    }

    // The question about unsaved changes, when one comes: exitAnswer.
    bool answerQuestion()
    {
        auto* box = openQuestion();
        if (box == nullptr)
            return true;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == exitAnswer) {
                report.question = box->text().toStdWString();
                note("answered " + exitAnswer.toStdString() + " on exit");
                button->click();
                m_phase = 5;
                return false;
            }
        }
        return true;
    }

    std::string m_prefix;
    std::chrono::seconds m_startDialogLimit;
    int m_phase = 0;
    bool m_okPressed = false;
    zel_VoskareView* m_view = nullptr;
    zel_MdiTreeDialog* m_window = nullptr;
    std::chrono::steady_clock::time_point m_started;
};

// The demo world: the INI file's definition, article and system databases
// and the demo project database "demo.prj" with its project "Demo" (the
// network lists project databases only: names with ".prj").
// Every host answers: the host check of the start dialog asks no network.
class AnsweringProbe : public win::HostProbe {
public:
    bool reachable(const std::string&, uint32_t) override { return true; }
};

// A user's steps in the running program, one after the other: each is
// called on every turn of the walk until it answers true.
struct UserStep {
    std::string name;
    std::function<bool()> act;
};

class InfoProgramTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The database world starts without texts; the program's own come
        // from the build's share/ folder, as its start-up reads them.
        ASSERT_TRUE(zel_loadLanguageTexts());
        gi_SelectStartObjectDialog::setHostProbe(&probe);
    }
    void TearDown() override
    {
        gi_SelectStartObjectDialog::setHostProbe(nullptr);
        DbTest::TearDown();
    }
    AnsweringProbe probe;
    wintest::ScopedEnv tools{"DB_TOOLS_PATH", std::string(VSKR_DB_TOOLS)};

    // The demo as scripts/run-info makes it, with the object manager's
    // catalogue of the definition database; with member, the account the
    // tests run under is recorded as the demo's user and project member, as
    // vskr_infodemo records it. The network holds a second, small project
    // database, "work.prj" with its project "Work": the target of a
    // check-out. The INI file names the node of the database-id registry,
    // as vskr_infodemo names it.
    void makeDemo(int objects, bool member = true)
    {
        for (const char* name : {"plant.def", "parts.art", "net.sys", "demo.prj", "work.prj"})
            makeDatabase(name);
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"work.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"work.prj")));
        demo::ProjectShape work;
        work.objects = 10;
        demo::buildProject("Work", work, {});
        ASSERT_EQ(vskrinfo::fileProjectsBelowRoot(vc_String(L"work.prj")), 1);
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"work.prj")));
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        demo::ProjectShape shape;
        shape.objects = objects;
        demo::buildProject("Demo", shape, {});
        ASSERT_EQ(vskrinfo::fileProjectsBelowRoot(vc_String(L"demo.prj")), 1);
        EXPECT_EQ(vskrinfo::fileProjectsBelowRoot(vc_String(L"demo.prj")), 0) << "filed once only";
        ASSERT_EQ(vskrinfo::giveProjectADefaultTableLabel(vc_String(L"demo.prj")), 1);
        EXPECT_EQ(vskrinfo::giveProjectADefaultTableLabel(vc_String(L"demo.prj")), 0) << "one label only";
        ASSERT_EQ(vskrinfo::giveDefinitionsADemoCatalogue(), 2);
        EXPECT_EQ(vskrinfo::giveDefinitionsADemoCatalogue(), 0) << "one catalogue only";
        ASSERT_EQ(vskrinfo::giveDefinitionsReportDocuments(), 3);
        EXPECT_EQ(vskrinfo::giveDefinitionsReportDocuments(), 0) << "the documents' definitions once only";
        ASSERT_GE(vskrinfo::recordDomainNode(), 0);
        ASSERT_GE(vskrinfo::provideDemoCatalogue(), 0);
        EXPECT_EQ(vskrinfo::provideDemoCatalogue(), 0) << "a catalogue that is there stays";
        ASSERT_EQ(vskrinfo::provideDemoSchema(), 1);
        EXPECT_EQ(vskrinfo::provideDemoSchema(), 0) << "the schema written stays as it is";
        ASSERT_EQ(vskrinfo::provideDemoSlides(), 2);
        EXPECT_EQ(vskrinfo::provideDemoSlides(), 0) << "the slides that are there stay";
        if (member) {
            vc_String account;
            ASSERT_EQ(vskrinfo::recordAccountAsMember(vc_String(L"demo.prj"), account),
                      vskrinfo::MemberRecord::Recorded);
            ASSERT_FALSE(account.isEmpty());
            ASSERT_EQ(vskrinfo::recordAccountAsMember(vc_String(L"work.prj"), account),
                      vskrinfo::MemberRecord::Recorded);
        }
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }

    // Runs the program on the platform; answers its exit code.
    static int runOn(const char* platform, RoadWalker& walker)
    {
        ::setenv("QT_QPA_PLATFORM", platform, 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        const int result = vskrinfo::runProgram(argc, argv, walker.observer());
        ui::Core::instance().reset();
        return result;
    }

    static std::string traceOf(const RoadReport& report)
    {
        std::string text;
        for (const std::string& line : report.trace)
            text += line + "; ";
        return text;
    }

    // Walks the steps once the road has picked an object in the tree
    // window, then ends the program, saving; mainView and treeWindow are the
    // program's while the steps run. A step that does not end within its
    // minute fails the test.
    static int walkUserSteps(const char* pictures, std::vector<UserStep>& steps, zel_VoskareView** mainView,
                             zel_MdiTreeDialog** treeWindow)
    {
        RoadWalker walker(pictures);
        std::size_t index = 0;
        // Each step is bounded on its own: one that never comes ends the walk.
        auto begun = std::chrono::steady_clock::now();
        walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
            *mainView = &main;
            *treeWindow = &window;
            if (index >= steps.size())
                return false;
            if (waitedTooLong(begun, std::chrono::seconds(60))) {
                ADD_FAILURE() << "the walk stopped at: " << steps[index].name;
                if (QMessageBox* box = openQuestion())
                    box->reject();
                if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                    modal->close();
                return false;
            }
            if (steps[index].act()) {
                ++index;
                begun = std::chrono::steady_clock::now();
            }
            return index < steps.size();
        };
        const int result = runOn("offscreen", walker);
        EXPECT_FALSE(walker.report.late) << traceOf(walker.report);
        EXPECT_EQ(index, steps.size()) << traceOf(walker.report);
        return result;
    }

    // What every walk of the road must show.
    static void expectRoadWalked(const RoadReport& report, int result)
    {
        SCOPED_TRACE(traceOf(report));
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(report.late);
        EXPECT_TRUE(report.projectPicked);
        EXPECT_GE(report.networkRows, 4) << "domain, host, database and project";
        EXPECT_TRUE(report.startPicture);
        EXPECT_TRUE(report.mainViewShown);
        EXPECT_EQ(report.treeWindows, 1);
        EXPECT_GT(report.projectChildren, 0);
        EXPECT_TRUE(report.objectPicked);
        EXPECT_TRUE(report.mainPicture);
        EXPECT_NE(report.dialogClass.find(L"WorldObjectInfo"), std::wstring::npos) << "a plant object's dialog";
        EXPECT_TRUE(report.dialogPicture);
        EXPECT_TRUE(report.exitChosen);
    }
};

}  // namespace vskrinfo_test
