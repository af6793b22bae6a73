#pragma once
// zel_ClipBoardManager: the holder of the clipboards.

#include "PLink.h"
#include "zel_PropertyObject.h"

class zel_ClipBoard;

class zel_ClipBoardManager : public zel_PropertyObject {
public:
    // No clipboard.
    zel_ClipBoardManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ClipBoardManager(_V_ACT* act);
    zel_ClipBoardManager(const zel_ClipBoardManager&) = delete;
    zel_ClipBoardManager& operator=(const zel_ClipBoardManager&) = delete;
    ~zel_ClipBoardManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_ClipBoard> pClipBoards;
};

template <>
PClass* PClassObject<zel_ClipBoardManager>::Pointer();
