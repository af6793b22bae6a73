#pragma once
// zel_Property: a transient value of one property of an owner object, as it
// passes between the object model and its callers. It is not stored: it
// refers to its owner and to a stored value object (ow_Property, pooled by
// the property's definition) without owning either. Setting a value only
// changes this handle (it may take another value object of the same
// definition); the owner stores it through zel_PropertyObject::setProperty.
//
// Stored texts are plain, or the value followed by "$VIEWUNIT=...",
// "$FORMULA=..." and "$VIEWFORMAT=..." parts and a closing "$". The text
// members only cache the last decoding.
//
// So far the least the property object needs: construction, name, value
// texts with their encoding, the read-only flag and the edit state. Checks,
// display, comparison, units and propagation are not here yet.

#include "vc_String.h"
#include "zel_String.h"
#include "zel_UcString.h"

class ow_Property;
class ow_PropertyDefinition;
class zel_PropertyObject;
template <class T>
class vc_Collection;

class zel_Property {
public:
    // No owner, no value object.
    zel_Property();
    // The owner's value of the stored value object.
    zel_Property(zel_PropertyObject* owner, ow_Property* stored);
    // The value object of (name, owner's type code, text) from the owner's
    // property manager, made there when new. Where no value object can be
    // had (an owner outside any database) the value keeps the text.
    zel_Property(const char* name, const wchar_t* text, zel_PropertyObject* owner);
    zel_Property(const char* name, const char* text, zel_PropertyObject* owner);
    // Owner, value object, read-only flag and edit state; not the texts.
    zel_Property(const zel_Property& other);
    zel_Property& operator=(const zel_Property& other);
    // Virtual: a list value is released through this class like any other.
    virtual ~zel_Property() = default;

    // --- the list of a list value (zel_ListProperty); a plain value has none -----------------------

    // Whether the list deletes its objects when the value is destroyed; nothing here.
    virtual void setListFlag(bool owns);
    // The list of a list value; null here.
    virtual vc_Collection<zel_PropertyObject>* valueList() const;
    // Replaces the list of a list value by a copy of the pointers; nothing here.
    virtual void setObjects(const vc_Collection<zel_PropertyObject>& objects);
    // The name the property objects' list built-ins use for valueList.
    vc_Collection<zel_PropertyObject>* objects() const { return valueList(); }

    zel_PropertyObject* owner() const { return m_owner; }
    void setOwner(zel_PropertyObject* owner);
    ow_Property* storedProperty() const { return m_property; }
    ow_PropertyDefinition* definition() const;
    // The stored value's name; empty without one.
    const zel_String& name() const;
    // The whole stored text, parts included; empty without a value object.
    vc_String storedText() const;
    // The definition's access type; 1 without a value object.
    int accessType() const;
    int dataType() const;

    // True without a value object, or when the stored text holds a "$".
    bool isEncoded() const;
    // The value part of the stored text.
    const zel_UcString& value();
    // The formula part, else the definition's formula; formulaPart 1 when it
    // came from the stored text.
    const zel_UcString& formula(int* formulaPart = nullptr);
    // Sets a new text (a text ending in "$" brings its own parts); a value
    // set outside a running calculation loses the formula of its own.
    void setValue(const wchar_t* text);

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The read-only flag of the creator.
    bool isReadOnly() const { return m_readOnly != 0; }
    void setEditState(int state) { m_editState = state; }
    // 2 for EDITABLEONETIME unless set to 3; else the state set, 1 for none.
    int editState() const;

    // Splits a text into value, view unit, formula and view format. A text
    // that is not encoded, or has an unknown part, is a value alone.
    static void splitValueText(const wchar_t* text, zel_UcString& value, zel_UcString& viewUnit,
                               zel_UcString& formula, zel_String& viewFormat);

private:
    void decodeValue(zel_UcString& value, zel_UcString& viewUnit, zel_UcString& formula, zel_String& viewFormat);
    void encodeValue(const wchar_t* value, const wchar_t* viewUnit, const wchar_t* formula, const char* viewFormat);
    void storeText(const vc_String& text);

    zel_PropertyObject* m_owner = nullptr;
    ow_Property* m_property = nullptr;
    char m_readOnly = 0;
    int m_editState = 0;
    zel_UcString m_value;
    zel_UcString m_formula;
    zel_UcString m_viewUnit;
    zel_String m_viewFormat;
};
