#pragma once
// ow_PropertyDefinition: the definition of one property of one object type
// in one database: name, data type, unit, access type, rule, formula, value
// list, limits, option bits, standard value and labels per language. It owns
// the pool of the property's stored values: one value object per distinct
// text, sorted by the text's UTF-16 code units, so that every object whose
// property has that text links the same object.
//
// Every setter asks prepareChange first and changes nothing when it is
// refused. "Marks changed" setters set option 0x040, which the property
// manager reads when it takes definitions over from another database.
//
// Entries of the pool whose object is gone for good are dropped when a
// search meets them, once the definition may be changed; an entry that
// cannot be read for a passing reason (a lock conflict, say) is reported
// and kept, and the search fails.

#include "PLink.h"
#include "odb_types.h"
#include "vc_String.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

class ow_GlobalElements;
class ow_Property;
class zel_PropertyFormat;
class zel_PropertyObject;
class zel_UcTokenString;
template <class T>
class vc_Collection;

// The data types, the values of pDataType.
struct ow_PropertyDataType {
    enum : int { TEXT = 0, INTEGER = 1, REAL = 2, MAGNITUDE = 3, BOOL = 4, DATE = 5, TIME = 6, MEMO = 7 };
    // The keyword of a data type; "TEXT" for numbers outside 1 to 7.
    static const char* keyword(int type);
};

// The access types, the values of pAccessType.
struct ow_PropertyAccessType {
    enum : int {
        EDITABLE = 0,
        READONLY = 1,
        CALCULATE = 2,
        LINKABLE = 3,
        NOOVERWRITE = 4,
        QUICKEDIT = 5,
        QUICKLINK = 6,
        CALCALWAYS = 7,
        QUICKCOMPLINK = 8,
        COUNTABLE = 9,
        FILETYPE = 10,
        COUNTANDFILL = 11,
        PROPAGATE = 12,
        FIRSTLINK = 13,
        DIRECTMAJOR = 14,
        EDITABLEONETIME = 15,
        CALCONDEMAND = 16,
        MAJORQUICKLINK = 17,
        LISTFROMFILE = 18,
        HYPERLINK = 19,
        READONLYOVERWRITE = 20,
        LINKSUBPROP = 21,
        LINKMAJPROP = 22,
    };
    // The keyword of an access type; empty for numbers outside 0 to 22.
    static const char* keyword(int type);
};

class ow_PropertyDefinition : public zel_PersistentObject {
public:
    // Option bits of pOptions.
    enum : int {
        HasMinimum = 0x001,
        HasMaximum = 0x002,
        DefaultProperty = 0x004,
        HasDataType = 0x008,
        Hidden = 0x010,
        RevisionProperty = 0x020,
        Changed = 0x040,
        RuleControlled = 0x080,
        RuleIndependent = 0x100,
    };

    // Name number -1, data type and access type 0, the widest limits, no option
    // bit, no standard value, no rights in memory.
    ow_PropertyDefinition();
    // The same, with the name and the object type.
    ow_PropertyDefinition(const zel_String& name, const zel_String& objectType);
    // Empty attributes, then the assignment from other (no values on creation).
    ow_PropertyDefinition(const ow_PropertyDefinition& other);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_PropertyDefinition(_V_ACT* act);
    // Deletes the pool's values and the labels (each failure reported, the
    // rest deleted all the same).
    ~ow_PropertyDefinition() noexcept(false) override;

    // Takes over the other's record, its standard value's text (found or
    // made in this pool) and appends copies of its labels; not the pool, the
    // narrow unit and formula, nor the rights.
    ow_PropertyDefinition& operator=(const ow_PropertyDefinition& other);

    // --- the record ------------------------------------------------------------------------------------------
    const zel_String& name() const { return pName; }
    void setName(const zel_String& name);
    int nameNr() const { return pNameNr; }
    void setNameNr(int number);
    const zel_String& objectType() const { return pObjectType; }
    void setObjectType(const zel_String& type);
    int dataType() const { return pDataType; }
    // Sets option 0x008 too: the type was chosen, not guessed.
    void setDataType(int type);
    // Upper-cased keywords; an unknown keyword changes nothing.
    void setDataTypeName(const zel_String& keyword);
    zel_String dataTypeName() const;
    const zel_UcString& ucUnit() const { return pUcUnit; }
    void setUcUnit(const zel_UcString& unit);
    // 4 (NOOVERWRITE) for the automatic properties, else pAccessType.
    int accessType() const;
    void setAccessType(int type);
    void setAccessTypeName(const zel_String& keyword);
    zel_String accessTypeName() const;
    const zel_String& rule() const { return pRule; }
    void setRule(const zel_String& rule);
    const zel_UcString& ucFormula() const { return pUcFormula; }
    void setUcFormula(const zel_UcString& formula);
    // The value list; an entry "value%text" shows a translated text.
    const zel_TokenString& step() const { return pStep; }
    void setStep(const zel_TokenString& step);
    double minimum() const { return pMin; }
    void setMinimum(double limit);
    double maximum() const { return pMax; }
    void setMaximum(double limit);

    // --- option bits ------------------------------------------------------------------------------------------
    bool testOption(int mask) const { return (pOptions & mask) != 0; }
    void setOption(int mask, bool on);
    int options() const { return pOptions; }
    bool hasMinimum() const { return testOption(HasMinimum); }
    bool hasMaximum() const { return testOption(HasMaximum); }
    bool hasDataType() const { return testOption(HasDataType); }
    bool isDefaultProperty() const { return testOption(DefaultProperty); }
    // Also clears the changed mark.
    void setDefaultProperty(bool on);
    bool isHidden() const { return testOption(Hidden); }
    void setHidden(bool on);
    bool isRevisionProperty() const { return testOption(RevisionProperty); }
    void setRevisionProperty(bool on);
    bool isChanged() const { return testOption(Changed); }
    void setChanged(bool on);
    bool isRuleControlled() const { return testOption(RuleControlled); }
    // Rule-controlled and rule-independent exclude each other.
    void setRuleControlled(bool on);
    bool isRuleIndependent() const { return testOption(RuleIndependent); }
    void setRuleIndependent(bool on);
    // The creation and update stamps and the like: access type 4 whatever is stored.
    bool isAutomaticProperty() const;

    // --- labels per language ("LS_" and the environment's language, ";", the label) ----------------
    // The label of the environment's language; null when there is none. The
    // text lives as long as the entry.
    const wchar_t* translatedName();
    // The default label (the language text of name "_" type) removes the
    // entry; another label replaces or adds it.
    void setTranslatedName(const zel_UcString& label);
    // The entries of the environment's language, or of every language.
    void removeTranslatedNames(bool allLanguages);

    // The display format: "name_TYPE", then "name_" and the upper-cased type,
    // then "name", in the elements given or else those of the definition's
    // database; null when none.
    zel_PropertyFormat* propertyFormat(ow_GlobalElements* elements);
    // While one lives on a thread, propertyFormat looks the format of each
    // definition and set of elements up once (a table of many rows asks it
    // for every cell of a column); any change of a list of formats forgets
    // what was found. Scopes nest; the outermost one keeps the memo.
    class FormatLookUpScope {
    public:
        FormatLookUpScope();
        ~FormatLookUpScope();
        FormatLookUpScope(const FormatLookUpScope&) = delete;
        FormatLookUpScope& operator=(const FormatLookUpScope&) = delete;

    private:
        bool m_outermost = false;
    };
    // Forgets the formats the live scope found (the formats changed).
    static void forgetFormatsLookedUp();
    // Whether the object's rule value hides this property (option 0x080).
    bool isHiddenFor(zel_PropertyObject* object);
    // The update of older databases: the narrow formula, labels and unit
    // move into their wide forms.
    bool upgradeToWide();

    // --- the value pool ----------------------------------------------------------------------------------------
    // Binary search by text: true with the member's position, or false with
    // the insert position. False without a usable position when the search
    // met an entry it could not read: a caller must then insert nothing.
    // found (may be null) receives the member when there is one.
    bool findValue(const zel_UcString& text, int32_t& position, ow_Property** found = nullptr);
    // The member of the text, made in the definition's database when new;
    // null when the definition may not change or the member cannot be read.
    ow_Property* valueFor(const zel_UcString& text);
    // Enters a new value at its place; false for a text the pool holds.
    bool addValue(ow_Property* value);
    // Takes the member of the text out of the pool without deleting it.
    bool removeValue(const zel_UcString& text);
    // Takes the member of the text out of the pool and deletes it, for a
    // caller that knows no object holds it any more (never the standard
    // value); true when a member went.
    bool deleteValue(const zel_UcString& text);
    ow_Property* standardProperty();
    // Makes the value of the text the standard value unless one is set (or force).
    bool setStandardProperty(const zel_UcString& text, bool force);
    // Appends the readable members in pool order; the pool size.
    int32_t collectValues(vc_Collection<ow_Property>& values);
    // Deletes every member, first taking it out of the objects that hold it.
    bool deleteAllValues();
    // Deletes the members no object holds (never the standard value).
    bool cleanUnusedValues();
    // Deletes the members that carry the sweep's mark (never the standard value).
    void cleanDeletedValues();
    // Dead members, standard value and labels, the pool's order, an empty
    // name: true when something was wrong. Without repair nothing changes.
    bool clean(bool repair, int mode) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pName;
    o_4b pNameNr;
    zel_String pObjectType;
    // 0 TEXT, 1 INTEGER, 2 REAL, 3 MAGNITUDE, 4 BOOL, 5 DATE, 6 TIME, 7 MEMO.
    o_4b pDataType;
    zel_String pUnit;
    zel_UcString pUcUnit;
    // 0 EDITABLE ... 22 LINKMAJPROP.
    o_4b pAccessType;
    zel_String pRule;
    zel_String pFormula;
    zel_UcString pUcFormula;
    zel_TokenString pStep;
    o_double pMin;
    o_double pMax;
    o_4b pOptions;
    Link<ow_Property> pStandardProperty;
    o_ptr pRights;
    LinkVstr<ow_Property> pProperties;
    LinkVstr<zel_TokenString> pPropertyStrings;
    // An entry whose first word is "LS_" and a language holds that language's texts.
    LinkVstr<zel_UcTokenString> pUcPropertyStrings;

private:
    void setValuesOnCreation();
    // A setter's change: prepareChange, the change, the changed mark when
    // asked, noteChangeDone.
    template <class Change>
    void change(bool marksChanged, Change&& apply);
    // The commit and release of a changed system-database definition.
    void releaseEarly();
    // The member at position; null when it dangles (its entry then left to
    // the caller), throws a passing failure as it came.
    ow_Property* memberAt(std::size_t position) const;
    // Drops the dangling entry at position when the definition may change.
    bool dropDanglingEntry(std::size_t position);
    // Inserts a link at its position (appended at the end).
    void insertMember(std::size_t position, ow_Property* value);
    // The label entry of a key: its index, or -1.
    int findLabel(const vc_String& key);
    // Appends a new label entry, persistent in this definition's database
    // when the definition is persistent.
    void appendLabel(const zel_UcString& text, const wchar_t* separator);
};

template <>
PClass* PClassObject<ow_PropertyDefinition>::Pointer();
