#pragma once
// zel_BinData: a persistent block of bytes.
//
// Documents keep the contents of their files in it, the clipboard its drawing
// and file lists, CAD-side objects their graphic data. Every operation that
// changes the block asks prepareChange first and does nothing when it says
// no; none of them reports the change as done (noteChangeDone), since the
// block's owner does. Writing through data() or byteAt() and replaceAll
// change the bytes in place without asking.

#include "PVstr.h"
#include "win_file.h"
#include "zel_PersistentObject.h"

class zel_BinData : public zel_PersistentObject {
public:
    zel_BinData();
    zel_BinData(const zel_BinData& other);
    explicit zel_BinData(_V_ACT* act) noexcept : zel_PersistentObject(act), pBinaryData(act) {}
    ~zel_BinData() noexcept(false) override;

    zel_BinData& operator=(const zel_BinData& other);

    void append(char byte);
    void append(const char* bytes, int count);
    void append(const zel_BinData& other);
    // The block becomes a copy of count bytes.
    void set(const char* bytes, int count);
    // Grows with zero bytes or cuts.
    void setSize(int size);
    // Releases the bytes.
    void clear();

    // The first byte (null for an empty block) and the i-th byte, writable;
    // i must lie inside the block.
    char* data() noexcept;
    char* byteAt(int i) noexcept;
    int size() const noexcept;
    bool isEmpty() const noexcept;

    // The first position from start on where the bytes of text (without its
    // terminating 0) stand, the whole match inside the block; -1 when there
    // is none. 0 for an empty block or an empty text.
    int find(const char* text, int start) const;
    // Overwrites every occurrence of text with replacement, which must have
    // the same length, in place; true when something was replaced.
    bool replaceAll(const char* text, const char* replacement);

    // Writes the bytes to the file, whole or not at all: they go into a
    // temporary file beside it that takes its place once complete, so a
    // failed write leaves the file as it was. 1 when every byte was written
    // (an empty block gives an empty file), else 0. The options say how a
    // link, the permission bits and a write-protected file are treated.
    int writeToFile(const wchar_t* fileName, const win::ReplaceOptions& options = {}) const;
    // The block becomes the file's bytes; 1 on success. 0 when the block may
    // not change or the file cannot be read whole; the block keeps its bytes then.
    int readFromFile(const wchar_t* fileName);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    Vstr<char> pBinaryData;
};

template <>
PClass* PClassObject<zel_BinData>::Pointer();
