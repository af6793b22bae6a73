#pragma once
// Line-wise writer of text files: narrow text in the ANSI code page, or
// UTF-16 little-endian text ("Unicode mode"). Every line ends with CR LF (two
// units in Unicode mode). A file created by open in Unicode mode begins with
// the mark FF FE; appending never writes a mark. Writing while no file is
// open does nothing.

#include <cstdio>

#include "zel_Object.h"

class zel_String;
class zel_UcString;
class zel_TokenString;
class zel_UcTokenString;
class zel_PropertyObject;
template <class T>
class vc_Collection;

class zel_FileWriter : public zel_Object {
public:
    zel_FileWriter() = default;
    // Creates the file at once, as open does.
    zel_FileWriter(const wchar_t* path, bool unicode);
    ~zel_FileWriter() override;
    zel_FileWriter(const zel_FileWriter&) = delete;
    zel_FileWriter& operator=(const zel_FileWriter&) = delete;

    // Closes the file in hand, then creates or empties path; success shows in isOpen.
    void open(const wchar_t* path, bool unicode);
    // Closes the file in hand, then opens path for appending, creating it when
    // missing. True when the file is open.
    bool openForAppend(const wchar_t* path, bool unicode);
    bool isOpen() const { return m_file != nullptr; }
    void close();

    void writeLine(const char* text);
    void writeLine(const wchar_t* text);
    void writeLine(const zel_String& text);
    void writeLine(const zel_UcString& text);

    // The words joined by ";" (whatever the token string's own separator), then CR LF.
    void writeTokens(const zel_TokenString& tokens);
    void writeTokens(const zel_UcTokenString& tokens);

    // One line of the object's property values for the column names, joined
    // by ";"; a property the object lacks leaves its column empty. Nothing for
    // a null object.
    void writeObjectLine(zel_PropertyObject* object, const zel_TokenString& columns);
    void writeObjectLine(zel_PropertyObject* object, const zel_UcTokenString& columns);
    // A header line of the column names, then one object line per object.
    void writeObjects(vc_Collection<zel_PropertyObject> objects, const zel_TokenString& columns);
    void writeObjects(vc_Collection<zel_PropertyObject> objects, const zel_UcTokenString& columns);

    // Copies every line of the file at path into this one. False when either
    // file is not open.
    bool appendFile(const wchar_t* path);

private:
    void putBytes(const void* data, std::size_t size);
    void putWideLine(const wchar_t* text);
    void putNarrowLine(const char* text);

    std::FILE* m_file = nullptr;
    bool m_unicode = false;
};
