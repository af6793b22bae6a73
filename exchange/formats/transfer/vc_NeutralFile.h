#pragma once
// vc_NeutralFile: the neutral database dump "VCDBCONVERT", written or read one
// record (vc_DbObject) at a time over the line stream CFileComp.
//
// The file: a header line "VCDBCONVERT-" with the variant "A" (plain 8-bit
// text), "CU" (compressed 16-bit text) or "C" (compressed 8-bit text), an
// offset line of eight digits giving the byte offset of the first record, and
// the records from there to the end of the file (for "CU" and "C" one zlib
// stream). A writer writes "A" or "CU"; a reader takes all three.
//
// Results: 2 done; 1 the stream is not open or the operation belongs to the
// other direction; 3 failed (a line could not be written or read, a line does
// not begin with the expected key, the header is not recognised, or the data
// ended inside a record or where a record was expected). Nothing is shown or
// logged here: the callers decide what a result other than 2 means.
//
// A writer's file takes the path's place when the writer is closed or
// destroyed; a compressed dump is complete only then.

#include "vc_Collection.h"
#include "vc_DbObject.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFileComp;

class vc_NeutralFile {
public:
    static constexpr int kDone = 2;
    static constexpr int kNotOpen = 1;
    static constexpr int kFailed = 3;

    // A nonzero direction makes a writer, 0 a reader.
    vc_NeutralFile(const vc_String& path, int direction);
    virtual ~vc_NeutralFile();
    vc_NeutralFile(const vc_NeutralFile&) = delete;
    vc_NeutralFile& operator=(const vc_NeutralFile&) = delete;

    // A writer's encoding (0 plain, 1 compressed); the file starts again empty.
    int setEncoding(int value);
    // A writer: the encoding set; a reader: the encoding the header names.
    int getEncoding(int& value);
    // A writer starts the file again, empty; a reader goes back to its first
    // record.
    int restart();

    int writeObject(const vc_DbObject& record);
    // writeObject for each record in order, up to the first that fails.
    int writeObjects(const vc_Collection<vc_DbObject>& records);
    // Reads the next record into record; the new entries belong to the
    // caller (the record only refers to them). When the read fails the
    // record refers to no entries at all.
    int readObject(vc_DbObject& record);
    // Empties records without deleting, then reads up to count records, each
    // into a new vc_DbObject, stopping early at the end of data. The caller
    // owns the records and their entries.
    int readObjects(int count, vc_Collection<vc_DbObject>& records, int& read);

    // A reader with an open stream: no further record data remains.
    bool isEof();
    // Closes the stream, finishing compressed data; 3 when a writer's file
    // could not be stored (the old file at the path stays then).
    int close();

private:
    bool streamOpen() const;
    int writeHeader();
    int readHeader();
    int readHeaderAndOffset();
    // A line whose key before its first "=" is key; its value after that "=".
    int readKeyLine(const wchar_t* key, vc_String& value);
    int readEntries(int count, vc_Collection<vc_TokenString>& into);
    int writeLine(const vc_String& text);

    bool headerDone = false;
    int dataOffset = -1;
    int encoding = 0;
    bool unicodeText = false;
    int writeMode = 0;
    CFileComp* stream = nullptr;
};

// One record of a neutral file as plain texts: its LOID, its two type words,
// its values split at their first ";" into name and value, and its link
// lines.
struct vc_NeutralRecord {
    std::wstring loid;
    std::wstring type1;
    std::wstring type2;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    std::vector<std::wstring> links;
};

// The value and link lines of a record being written: made here, deleted
// with the holder; props and links are what the record's collections hold.
struct vc_NeutralEntries {
    std::vector<std::unique_ptr<vc_TokenString>> owned;
    vc_Collection<vc_TokenString> props;
    vc_Collection<vc_TokenString> links;
    void add(vc_Collection<vc_TokenString>& into, const std::wstring& text)
    {
        owned.push_back(std::make_unique<vc_TokenString>(vc_String(text.c_str()), vc_String(L";")));
        into.append(owned.back().get());
    }
};

// Reads every record of the file; false when it cannot be read to its end.
bool vc_readNeutralRecords(const vc_String& fileName, std::vector<vc_NeutralRecord>& records);
