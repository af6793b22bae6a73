// The terminal and cable-set commands of plant objects: several terminals
// inserted at once with the numbers of their rows moved up, and cable sets
// brought up to date or cleaned of what nothing outside uses any more.
#include "zel_WorldObjectInfo.h"

#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "owu_ElectricUtil.h"
#include "vc_ValueCollection.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectDeleter.h"
#include "zel_Property.h"
#include "zel_TableView.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cwchar>
#include <string>
#include <unordered_set>

namespace zel_WorldObjectInfo_terminals_cpp {

// A number text as the terminal numbers are read: its leading decimal
// digits (with a sign), 0 when it starts with none.
long numberOf(const std::wstring& text)
{
    return std::wcstol(text.c_str(), nullptr, 10);
}

long terminalNumber(zel_PropertyObject* terminal)
{
    std::wstring text;
    return propertyText(terminal, L"TERM_ID", text) ? numberOf(text) : 0;
}

std::wstring padded(long number, std::size_t width)
{
    std::wstring text = std::to_wstring(number);
    if (text.size() < width)
        text.insert(0, width - text.size(), L'0');
    return text;
}

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The direct major objects of the kinds with the type code.
vc_Collection<zel_PropertyObject> majorsOfType(zel_PropertyObject* object, int kinds, const char* code)
{
    vc_Collection<zel_PropertyObject> all;
    object->collectMajorObjects(all, kinds, zel_TypeNumberList(), zel_TypeNumberList());
    vc_Collection<zel_PropertyObject> found;
    for (std::uint32_t i = 0; i < all.count(); ++i)
        if (typeIs(all.at(i), code))
            found.append(all.at(i));
    return found;
}

// The cable set (or any object) followed by everything below it by
// structure and composite links.
vc_Collection<zel_PropertyObject> cableSetList(zel_PropertyObject* start)
{
    vc_Collection<zel_PropertyObject> list;
    list.append(start);
    start->collectSubObjectsDeep(list, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                 zel_TypeNumberList(), 0);
    return list;
}

}  // namespace zel_WorldObjectInfo_terminals_cpp

namespace wterm = zel_WorldObjectInfo_terminals_cpp;

void zel_WorldObjectInfo::insertTerminals(VMenuItem&)
{
    zel_WorldObject* terminal = m_worldObject;
    if (!typeIs(terminal, "ZEL-TERM"))
        return;
    std::wstring idText;
    if (!propertyText(terminal, L"TERM_ID", idText))
        return;
    const std::size_t width = idText.size();
    long start = wterm::numberOf(idText);
    const vc_Collection<zel_PropertyObject> rows = wterm::majorsOfType(terminal, ow_LinkKind::STRUCTURE, "ZEL-TROW");
    if (rows.count() == 0)
        return;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    // The new terminals are copies: the right the object manager asks
    // before it makes a terminal, before the count is asked.
    if (!giu_mayCreateOrSay(terminal->type()))
        return;
    bool confirmed = false;
    const std::wstring caption = wterm::langText(L"TITLE_INSERTCOUNT");
    const zel_UcString answer =
        view->askText(confirmed, caption.c_str(), L"", wterm::langText(L"ASK_INSERTCOUNT").c_str());
    if (!confirmed)
        return;
    // A negative count would move numbers down onto others: it inserts
    // nothing, like text that is no number.
    const long count = std::max(0L, wterm::numberOf(answer.asWChar()));

    zel_PropertyObject* row = rows.at(0);
    giu_BusyPhase busy;
    std::wstring device;
    propertyText(row, L"DEVICE", device);
    const bool numbering = device != L"PE" && device != L"PA";

    owu_ElectricUtil wiring;
    vc_Collection<zel_PropertyObject> ownRows;
    wiring.deviceTerminals(terminal, ownRows, false);
    bool last = true;
    for (std::uint32_t i = 0; i < ownRows.count() && last; ++i)
        last = wterm::terminalNumber(ownRows.at(i)) <= start;
    if (last && view->askYesNo(false, caption.c_str(), L"%s", wterm::langText(L"YESNO_INSERTLAST").c_str()))
        ++start;

    if (numbering) {
        vc_Collection<zel_PropertyObject> device_;
        wiring.deviceTerminals(terminal, device_, true);
        for (std::uint32_t i = 0; i < device_.count(); ++i) {
            zel_PropertyObject* other = device_.at(i);
            const long number = wterm::terminalNumber(other);
            if (number >= start)
                other->setPropertyValue(vc_String(L"TERM_ID"), wterm::padded(number + count, width).c_str());
        }
    }
    for (long i = 0; i < count; ++i) {
        zel_WorldObject* copy = terminal->copyPersistent();
        if (copy == nullptr)
            continue;
        row->addSubObject(copy, ow_LinkKind::STRUCTURE);
        copy->setPropertyValue(vc_String(L"TERM_ID"), numbering ? wterm::padded(start + i, width).c_str() : L"000");
    }
    // Asked from a tree window's table (the information object's owner):
    // the table shows the new terminals.
    auto* table = count > 0 ? dynamic_cast<zel_TableView*>(owner()) : nullptr;
    if (auto* window = table != nullptr ? dynamic_cast<zel_MdiTreeDialog*>(table->parentWindow()) : nullptr)
        window->fillTable(true);
}

void zel_WorldObjectInfo::updateCableSet(VMenuItem&)
{
    if (m_worldObject == nullptr)
        return;
    giu_BusyPhase busy;
    owu_ElectricUtil().refreshCableNumbering(m_worldObject);
}

void zel_WorldObjectInfo::cleanCableSet(VMenuItem&)
{
    if (!typeIs(m_worldObject, "ZEL-CSET"))
        return;
    // The set is brought up to date first (internal cables filed, counters
    // numbered, everything recalculated), then what nothing outside uses goes.
    owu_ElectricUtil().refreshCableNumbering(m_worldObject);
    const vc_Collection<zel_PropertyObject> list = wterm::cableSetList(m_worldObject);

    // Whether an object is in the list is asked once per neighbour: a hashed
    // set keeps that constant.
    std::unordered_set<const zel_PropertyObject*> inList;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        inList.insert(list.at(i));
    std::unordered_set<const zel_PropertyObject*> keep;
    vc_Collection<zel_PropertyObject> doomed;
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        zel_PropertyObject* object = list.at(i);
        vc_Collection<zel_PropertyObject> around;
        object->collectMajorObjectsDeep(around, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                        zel_TypeNumberList(), 0);
        if (typeIs(object, "ZEL-WIRE") || typeIs(object, "ZEL-ECAB"))
            object->collectSubObjects(around, ow_LinkKind::CONNECTED, zel_TypeNumberList(), zel_TypeNumberList());
        zel_PropertyObject* project = object->project();
        bool used = false;
        for (std::uint32_t k = 0; k < around.count() && !used; ++k) {
            zel_PropertyObject* other = around.at(k);
            used = inList.count(other) == 0 && other != project && !typeIs(other, "VCE-CSGP");
        }
        if (!used) {
            doomed.append(object);
            continue;
        }
        vc_Collection<zel_PropertyObject> holders;
        object->collectMajorObjects(holders, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        if (holders.count() > 0)
            keep.insert(holders.at(0));
    }
    // The set itself is what is being cleaned: it stays even when nothing
    // outside holds it (a set only in its group), as its members would.
    keep.insert(m_worldObject);
    vc_Collection<zel_PropertyObject> deletions;
    for (std::uint32_t i = 0; i < doomed.count(); ++i)
        if (keep.count(doomed.at(i)) == 0)
            deletions.append(doomed.at(i));
    if (deletions.count() > 0)
        zel_ObjectDeleter(true).deleteObjects(deletions, 0, false, false, true);
}
