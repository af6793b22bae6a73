#pragma once
// The world of the tree tests: a stored project of twenty objects in the
// definition database, linked along structure and composite links, with a
// connected loop, objects of the two hidden types, a deleted object and a
// network switch with an end device and a terminal:
//
//   Plant (the project, "Project")
//   +- Area 1 (ZEL-AREA)
//   |  +- Unit 1 (ZEL-UNIT)
//   |  |  +- Pump 1 (ZEL-PUMP)         composite owner of Motor 1 and Coupling 1
//   |  |  |  +- Motor 1 (ZEL-MOTR)     composite part; also filed under Unit 2
//   |  |  |  +- Coupling 1 (ZEL-COUP)  composite part
//   |  |  +- Pipe 1 (ZEL-PIPE)         Pipe 1, 2, 3 connected in a loop
//   |  |  +- Pipe 2 (ZEL-PIPE)
//   |  |  +- Pipe 3 (ZEL-PIPE)
//   |  +- Unit 2 (ZEL-UNIT)
//   |     +- Motor 1 (filed here too; shown only under its composite owner)
//   |     +- Modification 1 (VCS-MODI)  hidden type
//   |     +- Record 1 (QBR-TREC)        hidden type
//   |     +- Valve 1 (ZEL-VALV)         carries the deleted mark
//   |     +- Valve 2 (ZEL-VALV)
//   +- Area 2 (ZEL-AREA)
//      +- Switch 1 (ZEL-NDSW)
//      |  +- Device 1 (ZEL-ENDD)
//      |  +- Terminal 1 (ZEL-TERM)
//      +- Instrument 1 (ZEL-INST)
//      +- Instrument 2 (ZEL-INST)
//
// Tree views made on the world live in a kit dialog (host) of the headless
// core; treeLines prints a control's nodes for comparisons.

#include "info_test_support.h"

#include "PClass.h"
#include "VirtualCmdSystem.h"
#include "clipboard_commands.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace treetest {

// Tree definitions of the tests.
constexpr const wchar_t* kStructureTree = L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;";
constexpr const wchar_t* kStructureOnlyTree = L"TREE_STRUCTUREONLY;SUB;STRUCTURE;Project;;";
constexpr const wchar_t* kConnectedTree = L"TREE_CONNECTED;SUB;CONNECTED;;;";
constexpr const wchar_t* kMajorTree = L"COMPOSITETREE;MAJOR;PROJECT,STRUCTURE,COMPOSITE;;;;";

inline std::string narrow(const zel_UcString& text)
{
    std::string out;
    for (wchar_t c : std::wstring(text.asWChar()))
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// "own point>partner owner.partner point" for each connection of the object.
inline std::vector<std::string> connectionTexts(zel_WorldObject* object)
{
    std::vector<std::string> out;
    vc_Collection<zel_ConnectionPoint> points;
    object->getConnectionPoints(points);
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        vc_Collection<zel_ConnectionPoint> partners;
        points.at(i)->getConnectedPoints(partners);
        for (std::uint32_t j = 0; j < partners.count(); ++j)
            out.push_back(narrow(points.at(i)->name()) + ">" + narrow(partners.at(j)->getGraphicObject()->name()) +
                          "." + narrow(partners.at(j)->name()));
    }
    return out;
}

// The nodes of a control, one line per node in tree order, indented by two
// blanks per level: the name of the node's object ("?" without item), then
// the marks: "+" an expand button on a collapsed node, "-" an expanded
// node, "*" the selected node, "b" bold, "s<n>" a state image other than 1,
// and the node's text in quotes when it differs from the name and is not
// empty.
inline std::vector<std::string> treeLines(zel_TreeControl& control)
{
    std::vector<std::string> lines;
    const ui::TreeNodes& nodes = control.nodes();
    for (ui::TreeNode at = nodes.firstTopLevel(); at != 0; at = nodes.nextInTreeOrder(at)) {
        const ui::TreeNodes::Node* node = nodes.node(at);
        std::string line(static_cast<std::size_t>(2 * nodes.depth(at)), ' ');
        zel_PropertyObject* object = control.findObjectOfHandle(at);
        const std::string name = object ? narrow(object->name()) : std::string("?");
        line += name;
        std::string marks;
        if (node->expanded)
            marks += "-";
        else if (node->hasButton)
            marks += "+";
        if (nodes.selected() == at)
            marks += "*";
        if (node->bold)
            marks += "b";
        if (node->stateImage != 1 && node->stateImage != 0)
            marks += "s" + std::to_string(node->stateImage);
        if (!marks.empty())
            line += " " + marks;
        const std::string text = narrow(zel_UcString(node->text.c_str()));
        if (!text.empty() && text != name)
            line += " \"" + text + "\"";
        lines.push_back(line);
    }
    return lines;
}

// The command system the tree's delete entry runs: the commands' delete
// with its question answered yes, the object deleted as it would delete it.
// The delete command itself lies above this layer (its question is tested
// there).
class DeletingCommands : public infotest::ClipboardCommands {
public:
    bool runCommand(const char* name, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        ran.emplace_back(name != nullptr ? name : "");
        if (ran.back() != "zel_DeleteCmd" || object == nullptr)
            return false;
        vc_Collection<zel_PropertyObject> objects;
        objects.append(object);
        zel_ObjectDeleter().deleteObjects(objects, 0, true, false, false);
        return true;
    }
    std::vector<std::string> ran;
};

class TreeWorld : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        project->setName(zel_UcString(L"Plant"));
        area1 = top("ZEL-AREA", L"Area 1");
        area2 = top("ZEL-AREA", L"Area 2");
        unit1 = under(area1, "ZEL-UNIT", L"Unit 1");
        unit2 = under(area1, "ZEL-UNIT", L"Unit 2");
        pump = under(unit1, "ZEL-PUMP", L"Pump 1");
        motor = part(pump, "ZEL-MOTR", L"Motor 1");
        coupling = part(pump, "ZEL-COUP", L"Coupling 1");
        pipe1 = under(unit1, "ZEL-PIPE", L"Pipe 1");
        pipe2 = under(unit1, "ZEL-PIPE", L"Pipe 2");
        pipe3 = under(unit1, "ZEL-PIPE", L"Pipe 3");
        hold(unit2, motor, ow_LinkKind::STRUCTURE);
        modification = under(unit2, "VCS-MODI", L"Modification 1");
        record = under(unit2, "QBR-TREC", L"Record 1");
        deletedValve = under(unit2, "ZEL-VALV", L"Valve 1");
        valve = under(unit2, "ZEL-VALV", L"Valve 2");
        networkSwitch = under(area2, "ZEL-NDSW", L"Switch 1");
        device = under(networkSwitch, "ZEL-ENDD", L"Device 1");
        terminal = under(networkSwitch, "ZEL-TERM", L"Terminal 1");
        instrument1 = under(area2, "ZEL-INST", L"Instrument 1");
        instrument2 = under(area2, "ZEL-INST", L"Instrument 2");
        connect(pipe1, pipe2, "A", "B");
        connect(pipe2, pipe3, "C", "D");
        connect(pipe3, pipe1, "E", "F");
        deletedValve->setDeleted(true);

        host = std::make_unique<VDialog>(VFrame{0, 0, 400, 600}, nullptr, std::wstring(L"Trees"));
        previousCommands = ow_GlobalContext::instance().cmdSystem();
        ow_GlobalContext::instance().setCmdSystem(&commands);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(previousCommands);
        views.clear();
        host.reset();
        zel_TreeView::setDragState(zel_TreeView::Idle);
        zel_TreeView::draggedObject = nullptr;
        ow_KernelState::instance().setReadOnly(false);
        InfoProjectTest::TearDown();
    }

    // A tree view of the host on the root (the project when null) with the
    // definition; not built yet. The world deletes it.
    zel_TreeView* makeView(const wchar_t* definition = kStructureTree, zel_PropertyObject* root = nullptr)
    {
        zel_UcTokenString text(definition, L";");
        auto* view = new zel_TreeView(VFrame{0, 0, 400, 600}, host.get(), root ? root : project, &text);
        views.push_back(view);
        return view;
    }
    // The same, built with the depth.
    zel_TreeView* buildView(const wchar_t* definition = kStructureTree, int depth = 1,
                            zel_PropertyObject* root = nullptr)
    {
        zel_TreeView* view = makeView(definition, root);
        view->buildTree(depth);
        return view;
    }

    // A top-level object of the project, an object filed under a parent by
    // structure, and a composite part.
    zel_WorldObject* top(const char* type, const wchar_t* name)
    {
        zel_WorldObject* object = world(type);
        object->setName(zel_UcString(name));
        return object;
    }
    zel_WorldObject* under(zel_WorldObject* parent, const char* type, const wchar_t* name)
    {
        zel_WorldObject* object = top(type, name);
        hold(parent, object, ow_LinkKind::STRUCTURE);
        return object;
    }
    zel_WorldObject* part(zel_WorldObject* owner, const char* type, const wchar_t* name)
    {
        zel_WorldObject* object = top(type, name);
        hold(owner, object, ow_LinkKind::COMPOSITE);
        return object;
    }
    static void hold(zel_PropertyObject* parent, zel_PropertyObject* child, int kind)
    {
        EXPECT_EQ(parent->addSubObject(child, kind), 1) << narrow(child->name());
    }
    // Connects a new point of a with a new point of b.
    static void connect(zel_WorldObject* a, zel_WorldObject* b, const char* pointA, const char* pointB)
    {
        zel_ConnectionPoint* p = newPoint(a, pointA);
        zel_ConnectionPoint* q = newPoint(b, pointB);
        p->connect(q);
    }
    static zel_ConnectionPoint* newPoint(zel_WorldObject* owner, const char* name)
    {
        auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        point->setName(zel_UcString(vc_String(name).wstr().c_str()));
        owner->addConnectionPoint(point);
        return point;
    }
    static std::vector<std::string> names(const vc_Collection<zel_PropertyObject>& objects)
    {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            out.push_back(narrow(objects.at(i)->name()));
        return out;
    }

    std::unique_ptr<VDialog> host;
    std::vector<zel_TreeView*> views;  // children of host
    DeletingCommands commands;
    VirtualCmdSystem* previousCommands = nullptr;
    zel_WorldObject* area1 = nullptr;
    zel_WorldObject* area2 = nullptr;
    zel_WorldObject* unit1 = nullptr;
    zel_WorldObject* unit2 = nullptr;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* motor = nullptr;
    zel_WorldObject* coupling = nullptr;
    zel_WorldObject* pipe1 = nullptr;
    zel_WorldObject* pipe2 = nullptr;
    zel_WorldObject* pipe3 = nullptr;
    zel_WorldObject* modification = nullptr;
    zel_WorldObject* record = nullptr;
    zel_WorldObject* deletedValve = nullptr;
    zel_WorldObject* valve = nullptr;
    zel_WorldObject* networkSwitch = nullptr;
    zel_WorldObject* device = nullptr;
    zel_WorldObject* terminal = nullptr;
    zel_WorldObject* instrument1 = nullptr;
    zel_WorldObject* instrument2 = nullptr;
};

}  // namespace treetest
