#pragma once
// ow_Article: a catalogue article. It has no attributes of its own and keeps
// its data as stored properties; world objects refer to it through their
// pArticle.

#include "zel_PropertyObject.h"

class ow_Article : public zel_PropertyObject {
public:
    // An article without properties.
    ow_Article();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_Article(_V_ACT* act);
    ow_Article(const ow_Article&) = delete;
    ow_Article& operator=(const ow_Article&) = delete;
    ~ow_Article() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

template <>
PClass* PClassObject<ow_Article>::Pointer();
