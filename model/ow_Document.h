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

    // The part of the stored file name after its last "\"; all of it without one.
    virtual zel_UcString getFileName() const;
    // The full path of the file: the stored name as it is for a document without project, else the
    // project's folder, "\" and the file name. Empty without a file name.
    virtual void getFilePath(zel_UcString& path);
    // Stores the last "\"-separated part of the text as the file name; the file itself stays where it is.
    // Nothing (false) when it equals the stored name ignoring case, holds a character no file name may hold,
    // or the document may not change. (Stand-in: ow_Document_standins.cpp.)
    bool setFileName(const zel_UcString& text);
    // "DOC_HASNOFILE" when the document has it, else the in-database bit (0x10) of the options.
    bool hasNoFile();

    // Databases written before the wide texts: each empty wide text takes its
    // narrow one, which is emptied. False when the object may not change.
    bool convertToWide();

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
