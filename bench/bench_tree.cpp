// bench_tree: the information layer's tree view of a stored project of 10k,
// 100k and 1M objects (bench_info_world.h), drawn by the Qt presenter on Qt's
// screenless platform, the area "Big" expanded, whose 10,000 children are
// shown with their expand buttons (one in ten has a child) while the rest of
// the project's objects lie in other areas:
// - the tree of the site above the area (a tree view on one object),
//   opened and the area expanded in a fresh session: the expansion reads the
//   node's children and what shows them, not the rest of the project;
// - the project's tree, opened (its top level is selected from the project's
//   type masters, which reads every world object of the project) and the
//   area expanded below the site, then the same in the view's sorted mode.
// - the project tree window on the project, its table switched to all
//   depths ("All depths" pressed, as the tool button does it): every object
//   below the selected node in the table, its cells published to the
//   presenter.
// Each step is timed with everything it does, the posted work of the
// presenter included, with the store reads it made (objects faulted in one
// by one, group reads and the objects they brought).
//
// References in the same run, in a session of their own: the plain read of
// the same children (the site read by its LOID, the area below it, the area's
// children collected and each one's name read), cold as well; for the table
// of all depths, the plain read of the same rows (the objects below the
// project collected, cold, and each one's column values read straight from
// its stored values).
//
// Usage: bench_tree [--sizes=10000,100000,1000000] [--data=<folder>] [--rebuild] [--headless]
// (the projects are kept in the data folder, bench_info_data beside the
// program by default;
// --headless: on the kit's core alone, nothing drawn).

#include "bench_info_world.h"
#include "bench_machine.h"

#include "giu_GuiContext.h"
#include "giu_StartUp.h"
#include "kit.h"
#include "ow_Property.h"
#include "owu_ExchangeStartUp.h"
#include "schema_registration.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "ui_Tree.h"
#include "zel_MdiTreeDialog.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeItem.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_VoskareView.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace benchinfo;

constexpr const wchar_t* kDefinition = L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;";

struct Figures {
    long objects = 0;
    Step plain;                 // the reference
    Step siteOpen, siteExpand;  // the tree of the site, cold
    Step open, expand, sorted;  // the project's tree
    long topLevel = 0;
    long children = 0;
    long withButton = 0;
    long siteChildren = 0;
    long sortedChildren = 0;
    bool sameOrder = true;  // the site's tree shows the children as the project's
    Step rowsPlain;         // the reference of the table of all depths
    Step allDepths;         // "All depths" pressed in the project tree window
    long allRows = 0;       // the rows the table shows
    long plainRows = 0;     // the rows the reference read
    long columns = 0;
};

void settle()
{
    QApplication::processEvents();
}

zel_PropertyObject* siteOf(long n)
{
    auto* site = static_cast<zel_PropertyObject*>(PLink::fromLoid(siteLoid(n)).as<zel_WorldObject>());
    if (site == nullptr) {
        std::fprintf(stderr, "bench_tree: no site in the project of %ld objects\n", n);
        std::exit(1);
    }
    return site;
}

// The child node of parent that shows the object named name; 0 when none.
ui::TreeNode childNamed(zel_TreeControl& control, ui::TreeNode parent, const wchar_t* name)
{
    for (ui::TreeNode child : control.nodes().children(parent)) {
        zel_TreeItem* item = control.itemOfHandle(child);
        if (item != nullptr && item->object != nullptr && std::wstring(item->object->name().asWChar()) == name)
            return child;
    }
    return 0;
}

struct Shown {
    Step open, expand;
    long topLevel = 0;
    std::vector<std::wstring> names;  // the area's children in node order
    long withButton = 0;
};

// In a fresh session: a tree view on the project (or on the site) opened,
// the area's node found (below the site's node, which is expanded first on
// the project's tree) and expanded.
Shown openAndExpand(long n, bool onSite, bool sorted)
{
    Shown shown;
    zel_Project* project = openProject(n);
    zel_PropertyObject* root = onSite ? siteOf(n) : project;
    auto host = std::make_unique<VDialog>(VFrame{0, 0, 400, 700}, nullptr, std::wstring(L"Project tree"));
    host->show();
    settle();
    zel_TreeView* view = nullptr;
    shown.open = measure([&] {
        const zel_UcTokenString definition(kDefinition, L";");
        view = new zel_TreeView(VFrame{0, 0, 400, 680}, host.get(), root, &definition);
        view->setSorted(sorted ? 1 : 0);
        view->buildTree(1);
        settle();
    });
    zel_TreeControl& control = *view->treeControl();
    ui::TreeNode above = control.nodes().firstTopLevel();
    shown.topLevel = long(control.nodes().children(above).size());
    if (!onSite) {
        above = childNamed(control, above, L"Site");
        if (above != 0) {
            control.nodes().userExpand(above);
            settle();
        }
    }
    const ui::TreeNode big = above != 0 ? childNamed(control, above, L"Big") : 0;
    if (big == 0) {
        std::fprintf(stderr, "bench_tree: the tree shows no area Big\n");
        std::exit(1);
    }
    shown.expand = measure([&] {
        control.nodes().userExpand(big);
        settle();
    });
    for (ui::TreeNode child : control.nodes().children(big)) {
        zel_TreeItem* item = control.itemOfHandle(child);
        shown.names.push_back(item != nullptr && item->object != nullptr ? item->object->name().asWChar() : L"?");
        if (const ui::TreeNodes::Node* node = control.nodes().node(child); node != nullptr && node->hasButton)
            ++shown.withButton;
    }
    host.reset();
    settle();
    return shown;
}

// The project tree window on the project in a fresh session, as the main
// view opens it, its table switched to all depths: the time of the switch
// (the table filled and its rows handed to the presenter, the posted work
// included), the rows and columns it shows.
void allDepths(long n, Figures& f)
{
    zel_Project* project = openProject(n);
    // The definitions the program reads at start-up without tree files.
    giu_GuiContext& context = giu_GuiContext::instance();
    context.clearTreeDefinitions();
    context.preferredTreeDefinitions().clearAndDestroy();
    context.addTreeDefinition(new zel_UcTokenString(kDefinition, L";"));
    zel_MdiTreeDialog::resetLastTreeSelection();
    auto main = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1280, 800}, L"main");
    main->show();
    settle();
    zel_MdiTreeDialog* window = main->openTreeWindow(project);
    settle();
    if (window == nullptr || window->tableView() == nullptr || !window->onlySub()) {
        std::fprintf(stderr, "bench_tree: the project tree window has no table of sub-objects\n");
        std::exit(1);
    }
    f.allDepths = measure([&] {
        window->toggleAllLevels();
        settle();
    });
    f.allRows = window->tableView()->rowCount();
    f.columns = window->tableView()->columnCount();
    main.reset();
    settle();
}

// The reference of the table of all depths in a fresh session: the objects
// below the project collected and each one's values of the label's columns
// read straight from its stored values.
void allDepthsPlain(long n, Figures& f)
{
    zel_Project* project = openProject(n);
    f.rowsPlain = measure([&] {
        vc_Collection<zel_PropertyObject> objects;
        const std::size_t characters = readRowsPlain(project, objects);
        f.plainRows = long(objects.count());
        if (characters == 0)
            std::exit(1);
    });
}

Figures run(long n)
{
    Figures f;
    f.objects = madeObjects(n);
    // The reference: the site read by its LOID, the area below it and the
    // area's children read plainly (collected, each one's name read), cold.
    {
        openProject(n);
        f.plain = measure([&] {
            zel_PropertyObject* site = siteOf(n);
            vc_Collection<zel_PropertyObject> areas;
            site->collectSubObjects(areas, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                    zel_TypeNumberList());
            vc_Collection<zel_PropertyObject> children;
            for (std::uint32_t i = 0; i < areas.count(); ++i)
                areas.at(i)->collectSubObjects(children, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                               zel_TypeNumberList(), zel_TypeNumberList());
            std::size_t characters = 0;
            for (std::uint32_t i = 0; i < children.count(); ++i)
                characters += children.at(i)->name().length();
            if (characters == 0)
                std::exit(1);
        });
    }
    const Shown site = openAndExpand(n, true, false);
    f.siteOpen = site.open;
    f.siteExpand = site.expand;
    f.siteChildren = long(site.names.size());
    const Shown whole = openAndExpand(n, false, false);
    f.open = whole.open;
    f.expand = whole.expand;
    f.topLevel = whole.topLevel;
    f.children = long(whole.names.size());
    f.withButton = whole.withButton;
    f.sameOrder = site.names == whole.names && site.withButton == whole.withButton;
    const Shown sorted = openAndExpand(n, false, true);
    f.sorted = sorted.expand;
    f.sortedChildren = long(sorted.names.size());
    allDepths(n, f);
    allDepthsPlain(n, f);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    return f;
}

void printStep(const char* what, const std::vector<Figures>& figures, const Step Figures::*step)
{
    std::printf("%-34s", what);
    for (const Figures& f : figures) {
        const Step& s = f.*step;
        std::printf(" | %9.1f ms %8llu reads %5llu groups", s.ms, static_cast<unsigned long long>(s.reads.total()),
                    static_cast<unsigned long long>(s.reads.groups));
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_tree [--sizes=a,b,...] [--data=<folder>] [--rebuild] [--headless]\n");
        return 2;
    }
    bench::printMachine();
    // Qt's application lives until the figures are printed, as before.
    static int qtArgc = 1;
    static char qtName[] = "bench_tree";
    static char* qtArgv[] = {qtName, nullptr};
    std::unique_ptr<QApplication> application;
    const std::vector<Figures> figures = runOnWorlds<Figures>(options, qtArgc, qtArgv, application, run);

    std::printf("bench_tree (%s build): the project tree of a stored project, its node of %ld children expanded, "
                "%s, peak %.0f MB\n",
                BENCH_BUILD_TYPE, kBigChildren, options.headless ? "headless core" : "Qt offscreen", peakMegabytes());
    std::printf("%-34s", "world objects in the project");
    for (const Figures& f : figures)
        std::printf(" | %38ld", f.objects);
    std::printf("\n");
    printStep("read the children (reference)", figures, &Figures::plain);
    printStep("tree of the site: open", figures, &Figures::siteOpen);
    printStep("tree of the site: expand the area", figures, &Figures::siteExpand);
    printStep("project tree: open", figures, &Figures::open);
    printStep("project tree: expand the area", figures, &Figures::expand);
    printStep("the same, sorted mode", figures, &Figures::sorted);
    printStep("read the rows (reference)", figures, &Figures::rowsPlain);
    printStep("project tree window: all depths", figures, &Figures::allDepths);
    std::printf("%-34s", "top level / children / buttons");
    for (const Figures& f : figures)
        std::printf(" | %12ld %12ld %12ld", f.topLevel, f.children, f.withButton);
    std::printf("\n");

    bool ok = true;
    for (const Figures& f : figures)
        ok = ok && f.children == kBigChildren && f.siteChildren == kBigChildren && f.sortedChildren == kBigChildren &&
             f.withButton == kBigChildren / 10 && f.sameOrder;
    std::printf("\nthe cold expansion (tree of the site) against the plain read of the same children\n");
    for (const Figures& f : figures) {
        const std::uint64_t read = f.siteOpen.reads.total() + f.siteExpand.reads.total();
        std::printf("  %8ld objects: open and expand %.1f x the plain read's time (the plain read %s children/s), "
                    "%llu objects read (the plain read %llu): the rest of the project (%ld objects) %s\n",
                    f.objects, (f.siteOpen.ms + f.siteExpand.ms) / std::max(f.plain.ms, 1e-6),
                    bench::rateMs(double(kBigChildren), f.plain.ms).c_str(), static_cast<unsigned long long>(read),
                    static_cast<unsigned long long>(f.plain.reads.total()),
                    std::max(0L, f.objects - kBigChildren - kBigChildren / 10 - 2),
                    read <= f.plain.reads.total() + 2 * kBigChildren ? "not read" : "READ TOO");
    }
    std::printf("\nthe table of all depths against the plain read of the same rows\n");
    for (const Figures& f : figures)
        std::printf("  %8ld objects: %.1f x the plain read's time (the plain read %s rows/s); %ld rows of %ld "
                    "columns (the plain read %ld rows) in %.1f ms, the plain read %.1f ms\n",
                    f.objects, f.allDepths.ms / std::max(f.rowsPlain.ms, 1e-6),
                    bench::rateMs(double(f.plainRows), f.rowsPlain.ms).c_str(), f.allRows, f.columns, f.plainRows,
                    f.allDepths.ms, f.rowsPlain.ms);
    if (figures.size() >= 2) {
        std::printf("\ngrowth with the project (the node's children stay %ld; 1.0: independent of the rest)\n",
                    kBigChildren);
        for (std::size_t i = 1; i < figures.size(); ++i) {
            const Figures& a = figures[i - 1];
            const Figures& b = figures[i];
            const auto r = [](double x, double y) { return y / std::max(x, 1e-6); };
            std::printf("  %ld -> %ld objects (x%.1f): plain read %.1f, site expand %.1f, project tree open %.1f, "
                        "expand %.1f, sorted expand %.1f\n",
                        a.objects, b.objects, double(b.objects) / double(a.objects), r(a.plain.ms, b.plain.ms),
                        r(a.siteExpand.ms, b.siteExpand.ms), r(a.open.ms, b.open.ms), r(a.expand.ms, b.expand.ms),
                        r(a.sorted.ms, b.sorted.ms));
        }
    }
    if (!ok)
        std::fprintf(stderr,
                     "bench_tree: an expanded node does not show its %ld children and %ld buttons, "
                     "or the two trees differ\n",
                     kBigChildren, kBigChildren / 10);
    return ok ? 0 : 1;
}
