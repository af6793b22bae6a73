#pragma once
// zel_Action: the stored form of a change notice: one change to the object
// model kept in the database, so that it can outlive the session that made
// it. A kind, a text, the LOID text of the object concerned and links to up
// to two objects. Part of the stored schema; this system reads and deletes
// stored records but makes none itself.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"

class zel_PropertyObject;

class zel_Action : public zel_PersistentObject {
public:
    // The kinds: 0 an object with a text, 1 a changed property (name and two
    // values), 2 and 3 a link between two objects, 4 no object.
    enum Kind : int32_t { Text = 0, Change = 1, LinkAdded = 2, LinkRemoved = 3, NoObject = 4 };

    // Kind 0, no text, no object.
    zel_Action();
    // Kind, texts and links of the other record.
    zel_Action(const zel_Action& other);
    explicit zel_Action(int32_t kind);
    // The object and its LOID text; an object graphic's handles as the text.
    zel_Action(int32_t kind, zel_PropertyObject* object);
    // A LOID text given as it is.
    zel_Action(int32_t kind, const zel_String& loidText);
    // Kinds 2 and 3 only: both objects, the first one's LOID text.
    zel_Action(int32_t kind, zel_PropertyObject* first, zel_PropertyObject* second);
    // Kind 0 only: the object, its LOID text and the text.
    zel_Action(int32_t kind, zel_PropertyObject* object, const zel_String& text);
    // Kind 1 only: the object, its LOID text, and the name and both values
    // joined by ";".
    zel_Action(int32_t kind, zel_PropertyObject* object, const zel_String& name, const zel_String& firstValue,
               const zel_String& secondValue);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_Action(_V_ACT* act);
    zel_Action& operator=(const zel_Action&) = delete;
    ~zel_Action() noexcept(false) override;

    int32_t kind() const { return pActType; }
    bool isLink() const { return pActType == LinkAdded || pActType == LinkRemoved; }
    const zel_String& actionText() const { return pAction; }
    void setActionText(const zel_String& text) { pAction = text; }
    // Stored as decimal text, only when the record may be written.
    void setActionNumber(int32_t number);
    // The text as an integer; 0 when it is not a number.
    int32_t actionNumber() const;
    const zel_String& loidText() const { return pLoid; }
    const char* loidTextNarrow() const { return pLoid.asChar(); }

    // The first object; null for kind 4. A link to an object deleted in the
    // database is cleared, and so is one that cannot be read (reported).
    zel_PropertyObject* object1();
    // The second object; null when none (a failure is reported and clears the link).
    zel_PropertyObject* object2();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    o_4b pActType;
    // For action type 1 a list of words separated by ";".
    zel_String pAction;
    // LOID text of the first object.
    zel_String pLoid;
    Link<zel_PropertyObject> pObj1;
    Link<zel_PropertyObject> pObj2;

private:
    bool constructed();
    void setFirst(zel_PropertyObject* object);
};

template <>
PClass* PClassObject<zel_Action>::Pointer();
