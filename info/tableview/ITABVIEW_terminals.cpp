// The table view's terminal commands: wires disconnected and moved,
// terminals deleted, moved between strips and bridged.
//
// Terminals ("ZEL-TERM") sit in strips ("ZEL-TROW") by structure links and
// carry their number in "TERM_ID" as decimal text whose length renumbering
// keeps (10 renumbered to 9 becomes 09). A strip whose "DEVICE" is "PE" or
// "PA" takes part in no renumbering or move.
#include "zel_TableView.h"

#include "PError.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_SpecialLinkSupport.h"
#include "giu_WiringHelper.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "owu_ElectricSupport.h"
#include "owu_ElectricUtil.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_TableModel.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace ITABVIEW_terminals_cpp {

bool readOnly()
{
    return ow_KernelState::instance().isReadOnly();
}

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

bool hasProperty(zel_PropertyObject* object, const wchar_t* name)
{
    std::wstring text;
    return propertyText(object, name, text);
}

void store(zel_PropertyObject* object, const wchar_t* name, const std::wstring& text)
{
    owu_electric::storeText(object, name, text);
}

// The terminal's number; false when it has no "TERM_ID".
bool numberOf(zel_PropertyObject* terminal, long& number)
{
    if (!hasProperty(terminal, L"TERM_ID"))
        return false;
    number = std::wcstol(getPropertyValueOf(terminal, L"TERM_ID").wstr().c_str(), nullptr, 10);
    return true;
}

// The number as text, "0" in front up to the length of the present text.
void renumber(zel_PropertyObject* terminal, long number)
{
    const std::wstring present = getPropertyValueOf(terminal, L"TERM_ID").wstr();
    std::wstring digits = std::to_wstring(number);
    if (digits.size() < present.size())
        digits.insert(0, present.size() - digits.size(), L'0');
    store(terminal, L"TERM_ID", digits);
}

// The terminal's strip: its first major object of type "ZEL-TROW" by structure links.
zel_PropertyObject* stripOf(zel_PropertyObject* terminal)
{
    vc_Collection<zel_PropertyObject> majors;
    owu_electric::majorsOf(terminal, ow_LinkKind::STRUCTURE, "ZEL-TROW", majors);
    return majors.count() > 0 ? majors.at(0) : nullptr;
}

void stripTerminals(zel_PropertyObject* strip, vc_Collection<zel_PropertyObject>& terminals)
{
    owu_electric::subsOf(strip, ow_LinkKind::STRUCTURE, "ZEL-TERM", terminals);
}

// The terminals of every strip of the cabinet that carries the same device
// designation as the terminal's strip; a strip in no cabinet is its own.
void logicalStripTerminals(zel_PropertyObject* terminal, vc_Collection<zel_PropertyObject>& terminals)
{
    owu_ElectricUtil electric;
    electric.deviceTerminals(terminal, terminals, true);
    if (terminals.count() == 0)
        electric.deviceTerminals(terminal, terminals, false);
}

bool isProtectiveStrip(zel_PropertyObject* strip)
{
    const std::wstring device = getPropertyValueOf(strip, L"DEVICE").wstr();
    return device == L"PE" || device == L"PA";
}

// The numbers a renumbering replaced, each terminal's first one, to give
// them back when the deletion they made room for does not happen.
using Renumbering = std::vector<std::pair<zel_PropertyObject*, std::wstring>>;

// Every terminal of the list numbered at least from gets the shift.
void shiftNumbers(const vc_Collection<zel_PropertyObject>& terminals, long from, long shift,
                  Renumbering* replaced = nullptr)
{
    for (std::uint32_t i = 0; i < terminals.count(); ++i) {
        long number = 0;
        if (!numberOf(terminals.at(i), number) || number < from)
            continue;
        if (replaced != nullptr && std::none_of(replaced->begin(), replaced->end(),
                                                [&](const auto& was) { return was.first == terminals.at(i); }))
            replaced->emplace_back(terminals.at(i), getPropertyValueOf(terminals.at(i), L"TERM_ID").wstr());
        renumber(terminals.at(i), number + shift);
    }
}

void restore(const Renumbering& replaced)
{
    for (const auto& [terminal, number] : replaced)
        store(terminal, L"TERM_ID", number);
}

void tell(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(text(key).asWChar());
}

zel_ConnectionPoint* pointOf(zel_PropertyObject* object, const char* name, bool create)
{
    return giu_speciallink::pointOf(object, zel_String(name), create);
}

zel_ConnectionPoint* firstConnected(zel_ConnectionPoint* point)
{
    if (point == nullptr)
        return nullptr;
    vc_Collection<zel_ConnectionPoint> connected;
    point->getConnectedPoints(connected);
    return connected.count() > 0 ? connected.at(0) : nullptr;
}

// "A" for the column "A_WIRE", "E" for "E_WIRE", null for any other.
const char* wireSide(const zel_String& column)
{
    if (column == zel_String("A_WIRE"))
        return "A";
    if (column == zel_String("E_WIRE"))
        return "E";
    return nullptr;
}

// The rights of the user to delete every object; the first refusal is shown.
bool mayDeleteAll(const vc_Collection<zel_PropertyObject>& objects)
{
    const ow_UserManager* users = ow_UserManager::instance();
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if ((users != nullptr && users->mayDelete(object->type()) == 0) || object->isReadOnly()) {
            if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                errors->showMessage(
                    (text(L"SYSWARNING_NO_DELETE_RIGHT").wstr() + L" " + vc_String(object->type().asChar()).wstr())
                        .c_str());
            return false;
        }
    }
    return true;
}

// The kit's up-arrow cursor while terminals wait to be inserted.
void showPendingCursor(VWindow& window, bool on)
{
    if (on)
        ui::setWindowCursor(window.handle(), L"UPARROW");
    else
        VMouseCursor::setArrow(window);
}

}  // namespace ITABVIEW_terminals_cpp

namespace tvt = ITABVIEW_terminals_cpp;

vc_Collection<zel_PropertyObject>& zel_TableView::pendingTerminals()
{
    static vc_Collection<zel_PropertyObject> terminals;
    return terminals;
}

// ===== wires =====

void zel_TableView::onDisconnectWire(VMenuItem& item)
{
    if (tvt::readOnly())
        return;
    zel_PropertyObject* terminal = currentObject();
    const char* side = tvt::wireSide(columnPropertyName(item.itemData()));
    if (typeIs(terminal, "ZEL-TERM") && side != nullptr) {
        zel_ConnectionPoint* point = tvt::pointOf(terminal, side, false);
        if (zel_ConnectionPoint* other = tvt::firstConnected(point))
            point->disconnect(other);
    }
    update();
}

void zel_TableView::onMoveWire(VMenuItem& item)
{
    auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow());
    if (tvt::readOnly() || window == nullptr)
        return;
    zel_PropertyObject* terminal = currentObject();
    const char* side = tvt::wireSide(columnPropertyName(item.itemData()));
    if (typeIs(terminal, "ZEL-TERM") && side != nullptr) {
        zel_ConnectionPoint* point = tvt::pointOf(terminal, side, false);
        if (zel_ConnectionPoint* wirePoint = tvt::firstConnected(point))
            zel_MdiTreeDialog::setWireMove(window, wirePoint->getGraphicObject(), point, wirePoint);
    }
    update();
}

void zel_TableView::completeWireMove(int row, int column)
{
    zel_PropertyObject* object = rowObject(row);
    auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow());
    if (object == nullptr || window == nullptr)
        return;
    zel_PropertyObject* wire = zel_MdiTreeDialog::wireMoveWire();
    if (wire == nullptr) {
        zel_MdiTreeDialog::setWireMove(window, nullptr, nullptr, nullptr);
        return;
    }
    zel_ConnectionPoint* newPoint = nullptr;
    if (typeIs(object, "ZEL-TERM")) {
        if (const char* side = tvt::wireSide(columnPropertyName(column)))
            newPoint = tvt::pointOf(object, side, true);
    } else if (typeIs(object, "ZEL-ENDD")) {
        newPoint = tvt::pointOf(object, "1", true);
    }
    giu_WiringHelper wiring;
    if (newPoint != nullptr) {
        auto* oldPoint = dynamic_cast<zel_ConnectionPoint*>(zel_MdiTreeDialog::wireMoveOldPoint());
        auto* wirePoint = dynamic_cast<zel_ConnectionPoint*>(zel_MdiTreeDialog::wireMoveWirePoint());
        if (oldPoint != nullptr && wirePoint != nullptr)
            oldPoint->disconnect(wirePoint);
        if (!wiring.connectWireEnd(wire, nullptr, object, newPoint) && oldPoint != nullptr && wirePoint != nullptr)
            oldPoint->connect(wirePoint);
    } else {
        // A cell without a point of its own: the user chooses the row
        // object's point; the wire's old end stays connected.
        wiring.connectWireEnd(wire, nullptr, object, nullptr);
    }
    update();
    zel_MdiTreeDialog::setWireMove(window, nullptr, nullptr, nullptr);
}

// ===== deleting terminals =====

void zel_TableView::onDeleteTerminals()
{
    if (tvt::readOnly())
        return;
    vc_Collection<zel_PropertyObject> terminals;
    selectedObjects(terminals);
    if (terminals.count() == 0)
        return;
    for (std::uint32_t i = 0; i < terminals.count(); ++i)
        if (!typeIs(terminals.at(i), "ZEL-TERM"))
            return;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr ||
        !view->askYesNo(true, tvt::text(L"YESNO_OBJDEL").asWChar(), tvt::text(L"ASK_OBJ_DELETE").asWChar(), L""))
        return;
    giu_BusyPhase busy;
    // Every terminal must have a number and a strip, and the user the right
    // to delete them all, before any number changes: a refused or stopped
    // command leaves the strips as they were.
    for (std::uint32_t i = 0; i < terminals.count(); ++i) {
        long number = 0;
        if (!tvt::numberOf(terminals.at(i), number) || tvt::stripOf(terminals.at(i)) == nullptr)
            return;
    }
    if (!tvt::mayDeleteAll(terminals))
        return;
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr) {
        tvt::tell(L"INFO_NODELETECOMMAND");
        return;
    }
    // Each number is read when its turn comes: the deletions before it have
    // shifted it already.
    tvt::Renumbering renumbered;
    for (std::uint32_t i = 0; i < terminals.count(); ++i) {
        zel_PropertyObject* terminal = terminals.at(i);
        long number = 0;
        tvt::numberOf(terminal, number);
        if (tvt::isProtectiveStrip(tvt::stripOf(terminal)))
            continue;
        vc_Collection<zel_PropertyObject> strip;
        tvt::logicalStripTerminals(terminal, strip);
        strip.remove(terminal);
        tvt::shiftNumbers(strip, number, -1, &renumbered);
    }
    // The delete command, without its question and rights warning, keeps
    // its other checks (an open drawing, a lock): what it refuses keeps its
    // terminals, and their strips get their numbers back.
    int deleted = 0;
    try {
        if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
            updates->flushPending();
        deleted = commands->deleteWithoutQuestion(terminals);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, "ITABVIEW", __LINE__);
    } catch (...) {
        reportCaughtException("ITABVIEW", __LINE__);
    }
    if (deleted != 1) {
        tvt::restore(renumbered);
        tvt::tell(L"INFO_TERMINALSNOTDELETED");
    }
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow()))
        window->fillTable(false);
}

// ===== moving terminals =====

void zel_TableView::onMoveTerminals()
{
    if (tvt::readOnly())
        return;
    vc_Collection<zel_PropertyObject>& pending = pendingTerminals();
    pending.clear();
    selectedObjects(pending);
    for (std::uint32_t i = 0; i < pending.count(); ++i) {
        if (!typeIs(pending.at(i), "ZEL-TERM")) {
            pending.clear();
            return;
        }
    }
    if (pending.count() > 0)
        tvt::showPendingCursor(*this, true);
}

void zel_TableView::completeTerminalMove()
{
    vc_Collection<zel_PropertyObject>& pending = pendingTerminals();
    zel_PropertyObject* target = currentObject();
    if (tvt::readOnly() || pending.count() == 0 || target == nullptr)
        return;
    auto endMove = [&]() {
        tvt::showPendingCursor(*this, false);
        pending.clear();
    };
    if (!typeIs(target, "ZEL-TERM")) {
        endMove();
        return;
    }
    zel_PropertyObject* strip = tvt::stripOf(target);
    if (strip == nullptr)
        return;
    if (tvt::isProtectiveStrip(strip)) {
        endMove();
        return;
    }
    // Every number and strip is read before anything changes: a move that
    // cannot be made stays pending with the strips as they were.
    long at = 0;
    if (!tvt::numberOf(target, at))
        return;
    for (std::uint32_t i = 0; i < pending.count(); ++i) {
        long number = 0;
        if (!tvt::numberOf(pending.at(i), number) || tvt::stripOf(pending.at(i)) == nullptr)
            return;
    }
    // Close the gaps the terminals leave in their strips and take them out.
    for (std::uint32_t i = 0; i < pending.count(); ++i) {
        zel_PropertyObject* terminal = pending.at(i);
        long number = 0;
        tvt::numberOf(terminal, number);
        zel_PropertyObject* oldStrip = tvt::stripOf(terminal);
        vc_Collection<zel_PropertyObject> rest;
        tvt::stripTerminals(oldStrip, rest);
        rest.remove(terminal);
        tvt::shiftNumbers(rest, number + 1, -1);
        oldStrip->removeSubObject(terminal, ow_LinkKind::STRUCTURE);
    }
    // The target's number may have moved with the gaps closed.
    tvt::numberOf(target, at);
    vc_Collection<zel_PropertyObject> present;
    tvt::stripTerminals(strip, present);
    tvt::shiftNumbers(present, at, static_cast<long>(pending.count()));
    for (std::uint32_t i = 0; i < pending.count(); ++i) {
        strip->addSubObject(pending.at(i), ow_LinkKind::STRUCTURE);
        tvt::renumber(pending.at(i), at + static_cast<long>(i));
    }
    endMove();
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow()))
        window->fillTable(false);
}

// ===== bridges =====

void zel_TableView::onAddBridge()
{
    if (!m_cutEnabled || tvt::readOnly() || (m_model != nullptr && m_model->hasSums()))
        return;
    vc_Collection<zel_PropertyObject> objects;
    selectedObjects(objects);
    if (objects.count() == 0)
        return;
    giu_BusyPhase busy;
    std::wstring bridge;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        const std::wstring own = getPropertyValueOf(objects.at(i), L"BRIDGE_ID").wstr();
        if (own.empty())
            continue;
        if (bridge.empty())
            bridge = own;
        else if (bridge != own)
            return;  // two bridges: nothing changes
    }
    if (bridge.empty() || bridge == L" ")
        bridge = getPropertyValueOf(objects.at(0), L"TERM_ID").wstr();
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        tvt::store(objects.at(i), L"BRIDGE_ID", bridge);
}

void zel_TableView::onDeleteBridge()
{
    if (!m_cutEnabled || tvt::readOnly() || (m_model != nullptr && m_model->hasSums()))
        return;
    vc_Collection<zel_PropertyObject> objects;
    selectedObjects(objects);
    giu_BusyPhase busy;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        tvt::store(objects.at(i), L"BRIDGE_ID", std::wstring());
}
