// The tree view's wire and cable commands (the connect mode of the project
// tree window, swapping the ends, taking objects off) and the clean-up of
// unused loop diagrams. The electrical
// rules themselves (which ends may be swapped, how the circuit counters and
// cable numbers follow) belong to the electrical utilities.
#include "zel_TreeView.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_WiringHelper.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_ElectricUtil.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectDeleter.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_TreeControl.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <exception>
#include <string>

namespace zel_TreeView_wires_cpp {

constexpr const char* kUnit = "ITREVIEW";
// The report lines of the loop-diagram walk: a sub-object, an owner, the drawing.
constexpr int kSubObjectLine = 7780;
constexpr int kMajorObjectLine = 7804;
constexpr int kDrawingLine = 7813;

bool isWire(zel_PropertyObject* object, const char* type)
{
    return dynamic_cast<zel_WorldObject*>(object) != nullptr && object->type() == zel_String(type);
}

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// Whether any readable object of the list has the type; an object that
// cannot be looked at is reported and passed over.
bool anyOfType(ow_Database& db, vc_Collection<zel_PropertyObject>& objects, const char* type, int line)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        try {
            zel_PropertyObject* object = objects.at(i);
            if (object != nullptr && db.isValidObject(object, true) && object->type() == zel_String(type))
                return true;
        } catch (const std::exception& error) {
            zel_TreeControl::reportAccessFailure(kUnit, line, &error);
        }
    }
    return false;
}

// A drawing is an unused loop diagram when its first graphic key shows a
// circuit ("ZELECIRC"), nothing below it is a typical ("ZEL-TYPI") and one
// of its owners is a measuring point ("ZEL-MEAS").
bool isUnusedLoopDiagram(ow_Database& db, zel_PropertyObject* object)
{
    if (!db.isValidObject(object, true))
        return false;
    auto* drawing = dynamic_cast<zel_CadDrawing*>(object);
    if (drawing == nullptr)
        return false;
    vc_Collection<zel_GraphicKey> keys;
    drawing->getGraphicKeys(keys);
    const bool circuit =
        keys.count() > 0 && keys.at(0) != nullptr && keys.at(0)->getViewType() == zel_String("ZELECIRC");
    for (std::uint32_t i = 0; i < keys.count(); ++i)
        delete keys.at(i);
    if (!circuit)
        return false;
    const zel_TokenString none("", ";");
    const int linked = ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;
    vc_Collection<zel_PropertyObject> subs;
    drawing->collectSubObjectsBySpec(subs, linked, none, none);
    if (anyOfType(db, subs, "ZEL-TYPI", kSubObjectLine))
        return false;
    vc_Collection<zel_PropertyObject> owners;
    drawing->collectMajorObjectsBySpec(owners, linked, none, none);
    return anyOfType(db, owners, "ZEL-MEAS", kMajorObjectLine);
}

}  // namespace zel_TreeView_wires_cpp

namespace tvw = zel_TreeView_wires_cpp;

void zel_TreeView::connectWire()
{
    if (ow_KernelState::instance().isReadOnly())
        return;
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow()))
        window->setConnectObject(selectedObject());
}

void zel_TreeView::connectCable()
{
    connectWire();
}

void zel_TreeView::endConnectMode()
{
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow()))
        window->setConnectObject(nullptr);
}

void zel_TreeView::completeConnection(zel_PropertyObject* clicked)
{
    auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow());
    if (window == nullptr)
        return;
    zel_PropertyObject* carrier = window->connectObject();
    // The mode ends with this click whatever it hits, also before the
    // connection asks the user for the target's point.
    window->setConnectObject(nullptr);
    if (carrier == nullptr || clicked == nullptr || clicked == carrier)
        return;
    if (carrier->type() == zel_String("ZEL-WIRE"))
        giu_WiringHelper().connectWireEnd(carrier, nullptr, clicked, nullptr);
    else if (carrier->type() == zel_String("ZEL-ECAB"))
        giu_WiringHelper().connectCableEnd(carrier, nullptr, clicked, nullptr);
    repaintNow();
}

void zel_TreeView::changeWire()
{
    zel_PropertyObject* wire = selectedObject();
    if (dynamic_cast<zel_WorldObject*>(wire) == nullptr)
        return;
    owu_ElectricUtil util;
    util.reverseWire(wire);
    util.refreshCableNumbering(wire);
}

void zel_TreeView::changeCable()
{
    zel_PropertyObject* cable = selectedObject();
    if (dynamic_cast<zel_WorldObject*>(cable) == nullptr)
        return;
    owu_ElectricUtil util;
    util.reverseCable(cable);
    util.refreshCableNumbering(cable);
}

void zel_TreeView::takeOffConnected(const char* type, bool updateTakenOff)
{
    zel_PropertyObject* carrier = selectedObject();
    if (!tvw::isWire(carrier, type))
        return;
    vc_Collection<zel_PropertyObject> candidates;
    const zel_TokenString none("", ";");
    carrier->collectSubObjectsBySpec(candidates, ow_LinkKind::CONNECTED, none, none);
    vc_Collection<zel_PropertyObject> chosen;
    if (!chooseObjects(this, nullptr, candidates, chosen))
        return;
    for (std::uint32_t i = 0; i < chosen.count(); ++i)
        carrier->removeSubObject(chosen.at(i), ow_LinkKind::CONNECTED);
    owu_ElectricUtil util;
    util.refreshCableNumbering(carrier);
    if (updateTakenOff)
        for (std::uint32_t i = 0; i < chosen.count(); ++i)
            util.refreshCableNumbering(chosen.at(i));
}

void zel_TreeView::disconnectWire()
{
    takeOffConnected("ZEL-WIRE", true);
}

void zel_TreeView::disconnectCable()
{
    takeOffConnected("ZEL-ECAB", false);
}

void zel_TreeView::removeUnusedLoopDiagrams()
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (project == nullptr)
        return;
    const zel_TokenString drawings("CadDrawing", ";");
    vc_Collection<zel_PropertyObject> found;
    project->collectSubObjectsBySpec(found, ow_LinkKind::STRUCTURE, drawings, drawings);
    ow_Database& db = theDatabase();
    vc_Collection<zel_PropertyObject> unused;
    for (std::uint32_t i = 0; i < found.count(); ++i) {
        try {
            if (tvw::isUnusedLoopDiagram(db, found.at(i)))
                unused.append(found.at(i));
        } catch (const std::exception& error) {
            zel_TreeControl::reportAccessFailure(tvw::kUnit, tvw::kDrawingLine, &error);
        }
    }
    if (unused.count() == 0) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage(tvw::text(L"INFO_NOFINDLOOPDIAGRAM").wstr().c_str());
        return;
    }
    zel_InfoManager* main = giu_GuiContext::instance().mainView();
    if (main == nullptr)
        return;
    const std::wstring yes = tvw::text(L"TEXT_YES").wstr();
    const std::wstring no = tvw::text(L"TEXT_NO").wstr();
    const std::wstring format = tvw::text(L"YESNO_DELETELOOPDRAWING").wstr();
    const int answer = main->askWithButtons(false, L"", yes.c_str(), no.c_str(), nullptr, format.c_str(),
                                            zel_MessageArgs::of(std::to_wstring(unused.count())));
    if (answer != 1)
        return;
    giu_GuiContext::instance().beginBusy();
    zel_ObjectDeleter deleter;
    deleter.setOptions(true, true, true);
    deleter.deleteObjects(unused, 0, false, false, false);
    giu_GuiContext::instance().endBusy();
}
