#pragma once
// zel_GraphicKey: norm, reality and view type of a graphic. Graphic entries embed one; drawings list theirs.
//
// Norms: 1 "ÖNORM", 2 "DIN", 3 "ANSI", 4 "GOST", 5 "EN", 6 "ISO", 7 "JIC", 8 "IEEE", 9 "NFPA", 10 "ISA".
// Realities: 0 "3D", 1 "2D", 2 "SYMBOL", 3 "TEXT", 4 "LAYOUT".

#include "odb_types.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"

class zel_GraphicKey : public zel_PersistentObject {
public:
    zel_GraphicKey();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_GraphicKey(_V_ACT* act);
    zel_GraphicKey(const zel_GraphicKey&) = delete;
    zel_GraphicKey& operator=(const zel_GraphicKey&) = delete;
    ~zel_GraphicKey() noexcept(false) override;

    // The order of graphic keys: reality, then norm, then the view type text
    // byte by byte; negative, 0 or positive.
    int compare(const zel_GraphicKey& other) const;
    // Takes over reality, norm and view type.
    void assign(const zel_GraphicKey& other);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    o_4b pNorm;
    o_4b pReal;
    zel_String pViewType;
};

template <>
PClass* PClassObject<zel_GraphicKey>::Pointer();
