#pragma once
// ow_Property: one stored property value, shared. A definition keeps one
// value object per distinct value text in its pool, and every property
// object whose property has that text links the same object; changing a
// property of one object therefore replaces the object's link, never the
// text of a value object.
//
// A value object has no owner and no name of its own: its name, object type,
// data type, access type and options are those of its definition. The
// character 'D' in the base's pPersOptions marks a value that the property
// manager's sweep is about to delete because no object uses it.

#include "PLink.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

class ow_PropertyDefinition;
class zel_PropertyObject;

class ow_Property : public zel_PersistentObject {
public:
    // An empty value without a definition.
    ow_Property();
    // A value of the definition with the text, entered into the definition's
    // pool. Only the definition makes values this way (valueFor): a text the
    // pool holds already is refused there, and the maker deletes the refused
    // object again.
    ow_Property(ow_PropertyDefinition* definition, const zel_UcString& text);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_Property(_V_ACT* act);
    ow_Property(const ow_Property&) = delete;
    ow_Property& operator=(const ow_Property&) = delete;
    // A persistent value destroyed in an open session leaves the report
    // "DELPROP" with a call stack in the error file, unless the property
    // manager is making a property (its kernel-state switch).
    ~ow_Property() noexcept(false) override;

    // --- through the definition: neutral answers without one ------------------------------------
    // An unresolvable link answers silently; a failure while the definition
    // is read is reported as an access failure.
    const zel_String& name() const;                      // the shared empty text
    const zel_String& objectType() const;                // the shared empty text
    int dataType() const;                                // 0
    int accessType() const;                              // 0; 4 for the automatic properties
    ow_PropertyDefinition* definition() const;           // null
    bool isHidden() const;                               // false
    bool isHiddenFor(zel_PropertyObject* object) const;  // false
    bool isRuleIndependent() const;                      // false

    // The value text: the value, optionally followed by its view unit,
    // formula and view format (zel_Property).
    const zel_UcString& ucValue() const { return pUcValue; }
    // Re-links the value without waiting for a lock: the definition's
    // consistency pass uses it.
    void setDefinition(ow_PropertyDefinition* definition);

    // The sweep's mark. Setting asks for write access only when the state
    // changes; clearing stores 1. Failures are swallowed.
    void setDeletedMark(bool mark);
    bool isDeletedMarked() const { return pPersOptions == 'D'; }

    // Databases written before the wide text hold the text in pValue: moves
    // it into an empty pUcValue. False when the value may not change.
    bool convertValueToWide();

    // True when the definition link is gone; with repair it is cleared.
    bool clean(bool repair, int mode) override;

    // The definition when it is in memory (nothing is read); null otherwise.
    ow_PropertyDefinition* definitionInMemory() const;
    // The definition's LOID (0 without one); nothing is read.
    odb::Loid definitionLoid() const { return pPropDef.loid(); }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pValue;
    zel_UcString pUcValue;
    Link<ow_PropertyDefinition> pPropDef;

private:
    // The definition when the link resolves; null, silently, otherwise.
    ow_PropertyDefinition* resolvedDefinition() const;
};

template <>
PClass* PClassObject<ow_Property>::Pointer();
