#pragma once
// ow_GlobalElements: the database-wide lists of property formats, unit
// elements, table labels, object tables and connection points of one database.
//
// Each o_ptr list is an in-memory copy of the link vector before it, sorted
// by name for binary search; it is never stored. pTypeAndNames and
// pConnPntTypes run side by side: the entry at one position of pConnPntTypes
// is the connection-point type of the key at that position of pTypeAndNames.
//
// Unit elements are kept sorted by their wide calculation unit (UTF-16 code
// units, with case). A transient object (one made for a lookup in memory)
// keeps them in memory only, in pElementList; it owns none of them.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

#include <vector>

class zel_ConnectionPoint;
class zel_ObjectTable;
class zel_PropertyFormat;
class zel_String;
class zel_TableLabel;
class zel_UcString;
class zel_UnitElement;

class ow_GlobalElements : public zel_PropertyObject {
public:
    // Empty lists, no copy in memory.
    ow_GlobalElements();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_GlobalElements(_V_ACT* act);
    ow_GlobalElements(const ow_GlobalElements&) = delete;
    ow_GlobalElements& operator=(const ow_GlobalElements&) = delete;
    ~ow_GlobalElements() noexcept(false) override;

    // The element whose calculation unit equals calcUnit exactly; null when none.
    zel_UnitElement* unitElement(const zel_UcString& calcUnit) const;
    // Removes from the lists every object that is gone (after a savepoint
    // was undone, say).
    void dropInvalidObjects();
    // Adds the element at its sorted place; false for null, for an element
    // of a calculation unit that is listed, for a transient element in a
    // stored object and when the object may not change.
    bool addUnitElement(zel_UnitElement* element);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyFormat> pFormats;
    o_ptr pFormatList;
    LinkVstr<zel_UnitElement> pElements;
    o_ptr pElementList;
    LinkVstr<zel_TableLabel> pLabels;
    o_ptr pLabelList;
    LinkVstr<zel_ObjectTable> pTables;
    o_ptr pTableList;
    LinkVstr<zel_ConnectionPoint> pPoints;
    // Keys of connection-point types: an object-type code, "_" and a name.
    LinkVstr<zel_String> pTypeAndNames;
    LinkVstr<zel_String> pConnPntTypes;

private:
    // The in-memory list of a transient object, made on first use (in a
    // const lookup too); null for a stored object.
    std::vector<zel_UnitElement*>* transientElements() const;
};

template <>
PClass* PClassObject<ow_GlobalElements>::Pointer();
