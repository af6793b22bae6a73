#pragma once
// zel_ClipBoard: a clipboard for cutting, copying and pasting objects between
// projects and databases.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

class zel_BinData;

class zel_ClipBoard : public zel_PropertyObject {
public:
    // Empty, not pasting as component, the user "DefaultUser".
    zel_ClipBoard();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ClipBoard(_V_ACT* act);
    zel_ClipBoard(const zel_ClipBoard&) = delete;
    zel_ClipBoard& operator=(const zel_ClipBoard&) = delete;
    ~zel_ClipBoard() noexcept(false) override;

    // Databases written before the wide texts: each empty wide text takes its
    // narrow one, which is emptied. False when the object may not change.
    bool convertToWide();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    char pPasteAsComponent;
    LinkVstr<zel_PropertyObject> pClipList;
    LinkVstr<zel_String> pDwgList;
    LinkVstr<zel_BinData> pFileList;
    zel_String pUserName;
    zel_UcString pUcUserName;
};

template <>
PClass* PClassObject<zel_ClipBoard>::Pointer();
