#pragma once
// zel_TableLine: a row of named values shown through the property operations like any property object,
// built on the fly by lists, tables and the inspector and never stored. The line owns its values and
// answers the property operations from them alone: getProperty and getProperties hand out the line's own
// value objects, so deleteProperty and deletePropertyList leave them alone.
//
// Names need not be unique; the first value of a name counts. "P_helpname" names the value that stands for
// the line as a whole: asking for "P_value" gives that value when the line has "P_helpname".

#include "odb_types.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"

template <class T>
class vc_Collection;
class zel_Property;

class zel_TableLine : public zel_PropertyObject {
public:
    // An empty line, not changed.
    zel_TableLine();
    explicit zel_TableLine(const zel_UcString& name);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_TableLine(_V_ACT* act);
    zel_TableLine(const zel_TableLine&) = delete;
    zel_TableLine& operator=(const zel_TableLine&) = delete;
    // Deletes the values with the collection.
    ~zel_TableLine() noexcept(false) override;

    // A new transient line with copies of the values (owned by the copy), the changed mark and the base
    // contents.
    zel_TableLine* clone() override;

    bool isChanged() const { return pChanged != 0; }
    void setChanged(bool changed) { pChanged = changed ? 1 : 0; }

    // A line that its dialog writes back into the object keeps a link
    // chosen for its value as a choice (the dialog links when it stores, a
    // cancel leaves the object as it was) instead of linking at once.
    void setKeepsLinkChoices(bool keeps) { m_keepsLinkChoices = keeps; }
    bool keepsLinkChoices() const { return m_keepsLinkChoices; }
    // The object chosen to link below (null: out of its links), shown as
    // the line's value text; marks the line changed.
    void chooseLink(zel_PropertyObject* target, const wchar_t* shownText);
    bool hasLinkChoice() const { return m_hasLinkChoice; }
    zel_PropertyObject* linkChoice() const { return m_linkChoice; }

    // Nothing: the values handed out are the line's own.
    void deleteProperty(zel_Property*& value) override;
    void deletePropertyList(vc_Collection<zel_Property>& values) override;
    // Sets the first value of the given value's name: 2, or 3 when the line has no value of that name.
    // Setting a value also sets the line's "P_value" (through "P_helpname"); setting "P_value" sets the
    // value that "P_helpname" names. Either marks the line changed.
    int setProperty(zel_Property* value, bool recalculate) override;
    // The line's own first value of the name (see "P_value" above); null when none.
    zel_Property* getProperty(const zel_UcString& name) override;
    zel_Property* getStoredProperty(const zel_String& name) override;
    // Every value of the line, in order; the flags make no difference.
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;
    // Appends a value of that name and text (never replaces one): 1, or 0 when the line cannot be changed.
    int setPropertyText(const vc_String& name, const vc_String& text, bool readOnly) override;
    // Appends the value itself, which the line owns from then on: 1, or 0 when the line cannot be changed.
    int setPropertyFrom(zel_Property* value) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // vc_Collection<zel_Property>, the line's values.
    o_ptr pPropertyCollect;
    char pChanged;

private:
    // Held in memory only, like the line itself.
    bool m_keepsLinkChoices = false;
    bool m_hasLinkChoice = false;
    zel_PropertyObject* m_linkChoice = nullptr;

    vc_Collection<zel_Property>& values();
    zel_Property* firstNamed(const zel_String& name);
    void destroyValues();
};

template <>
PClass* PClassObject<zel_TableLine>::Pointer();
