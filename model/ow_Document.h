#pragma once
// ow_Document: a document with its file: the date, size and name of the file, and its contents. Contents
// found in the embedded pFileContents are moved into the separate object of pFileContentsPtr; both places
// stay in the stored layout.

#include "PLink.h"
#include "odb_types.h"
#include "zel_BinData.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

class zel_BinData;

class ow_Document : public zel_WorldObject {
public:
    ow_Document();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_Document(_V_ACT* act);
    ow_Document(const ow_Document&) = delete;
    ow_Document& operator=(const ow_Document&) = delete;
    ~ow_Document() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    o_4b pDate;
    o_4b pSize;
    zel_String pFileName;
    zel_UcString pUcFileName;
    zel_BinData pFileContents;
    Link<zel_BinData> pFileContentsPtr;
};

template <>
PClass* PClassObject<ow_Document>::Pointer();
