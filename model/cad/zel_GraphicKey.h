#pragma once
// zel_GraphicKey: norm, reality and view type of a graphic. Graphic entries embed one; drawings list theirs;
// transient keys built from keywords are compared with stored ones to find the entry that shows an object.
//
// Norms: 1 "ÖNORM", 2 "DIN", 3 "ANSI", 4 "GOST", 5 "EN", 6 "ISO", 7 "JIC", 8 "IEEE", 9 "NFPA", 10 "ISA", and
// the additional norms the global context knows. Realities: 0 "3D", 1 "2D", 2 "SYMBOL", 3 "TEXT", 4 "LAYOUT".
// A new key is ÖNORM, SYMBOL, no view type.

#include "odb_types.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"

class zel_UcString;

class zel_GraphicKey : public zel_PersistentObject {
public:
    enum Reality : int { Real3D = 0, Real2D = 1, Symbol = 2, Text = 3, Layout = 4 };

    // Norm 1 (ÖNORM), reality 2 (SYMBOL), empty view type.
    zel_GraphicKey();
    // From the keywords of the two tables. A keyword outside them leaves that part at its default.
    zel_GraphicKey(const zel_UcString& normName, const zel_UcString& realityName, const zel_String& viewType);
    // The defaults, then the other key's values (operator=).
    zel_GraphicKey(const zel_GraphicKey& other);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_GraphicKey(_V_ACT* act);
    ~zel_GraphicKey() noexcept(false) override;

    // Takes over norm, reality and view type after prepareChange; nothing for the key itself or when it
    // refuses.
    zel_GraphicKey& operator=(const zel_GraphicKey& other);
    // Takes over norm, reality and view type without asking: for keys embedded in an object that its
    // owner has made changeable.
    void assign(const zel_GraphicKey& other);

    int getNorm() const { return pNorm; }
    int getReality() const { return pReal; }
    bool is3D() const { return pReal == Real3D; }
    zel_String& getViewType() { return pViewType; }
    const zel_String& getViewType() const { return pViewType; }
    // The keyword of the norm; for a number outside the table the global context's name for it, or "".
    zel_UcString getNormName() const;
    // The keyword of the reality; "" for any other value ("ERROR_WRONGGRAKEY" on the error manager's
    // console when one is registered).
    zel_UcString getRealityName() const;
    // Two letters: 'A' + reality, then 'A' + norm modulo 26 ("CB" for a new key).
    zel_String shortCode() const;

    // Each after prepareChange; nothing when it refuses. Values are not tested against the tables.
    void setNorm(int norm);
    void setReality(int reality);
    void setViewType(const zel_String& viewType);
    // 3D (true) or 2D (false).
    void set3D(bool on);
    // Exact, case-sensitive keyword; a name the global context knows wins over the table. An unknown name
    // leaves the norm unchanged. Always true. Written directly, without prepareChange.
    bool setNormName(const zel_UcString& name);
    // Exact, case-sensitive keyword; false and unchanged for an unknown one. Written directly.
    bool setRealityName(const zel_UcString& name);

    // Reality, view type (byte-wise) and norm all equal.
    bool operator==(const zel_GraphicKey& other) const;
    bool operator!=(const zel_GraphicKey& other) const { return !(*this == other); }
    // The order of graphic keys: reality, then norm, then the view type text byte by byte; negative, 0 or
    // positive.
    int compare(const zel_GraphicKey& other) const;

    // A new stored copy of source in the session's default database; null when it cannot be made (a
    // database error is reported to the error file).
    static zel_GraphicKey* createPersistentCopy(const zel_GraphicKey& source);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    o_4b pNorm;
    o_4b pReal;
    zel_String pViewType;
};

template <>
PClass* PClassObject<zel_GraphicKey>::Pointer();
