#pragma once
// The readers of the ";"-separated definition tables of an installation:
// a header line, then one definition per data line.
//
//   zel_TableReader        the base; its data lines are table labels
//   zel_UnitReader         unit elements (base unit, unit, factor, addend)
//   zel_TableLabelReader   table labels (name, ":" list of columns)
//   zel_ArticleFileReader  articles of the article database
//   zel_ViewTableReader    the drawing view types
//
// The caller chooses the default database before reading: the definition
// database for units, labels and view types, the article database for
// articles. A file that does not open reads as empty. Database errors reach
// the caller.

#include "zel_FileReader.h"

#include <set>
#include <string>
#include <vector>

class ow_GlobalElements;
class vc_String;
class zel_ObjectTable;

class zel_TableReader : public zel_FileReader {
public:
    using Words = std::vector<std::wstring>;

    zel_TableReader() = default;
    explicit zel_TableReader(const vc_String& path);

    // The header line, then every further line once: the first to
    // readFirstDataLine, the others to readDataLine.
    void read();
    virtual void readFirstDataLine(const std::wstring& line);
    // A table label: word 0 the name, word 1 the ":" list of columns.
    virtual void readDataLine(const std::wstring& line);

    const Words& header() const { return m_header; }
    // The words of a line at ";" (none for an empty line).
    static Words split(const std::wstring& line, wchar_t separator = L';');
    static const std::wstring& field(const Words& words, std::size_t index);
    // The file name after its last folder separator up to its first ".".
    static std::wstring baseNameOf(const std::wstring& path);

protected:
    const std::wstring& path() const { return m_path; }

    Words m_header;
    ow_GlobalElements* m_elements = nullptr;

private:
    std::wstring m_path;
};

class zel_UnitReader : public zel_TableReader {
public:
    using zel_TableReader::zel_TableReader;
    void readDataLine(const std::wstring& line) override;
};

class zel_TableLabelReader : public zel_TableReader {
public:
    using zel_TableReader::zel_TableReader;
    void readDataLine(const std::wstring& line) override;
};

class zel_ArticleFileReader : public zel_TableReader {
public:
    zel_ArticleFileReader() = default;
    explicit zel_ArticleFileReader(const vc_String& path);
    void readFirstDataLine(const std::wstring& line) override;
    void readDataLine(const std::wstring& line) override;
    const std::wstring& sheetName() const { return m_sheetName; }

private:
    std::wstring m_sheetName;
};

// The view types are kept in the definition database as the object table
// "viewtypes" of its global elements: one stored line per type, the first
// line of a field 1 wins.
class zel_ViewTableReader : public zel_TableReader {
public:
    zel_ViewTableReader() = default;
    explicit zel_ViewTableReader(const vc_String& path);
    void readDataLine(const std::wstring& line) override;
    static constexpr const char* kContainerName = "viewtypes";

private:
    zel_ObjectTable* m_container = nullptr;
    // The fields 1 of the stored lines, read once: a file of many types is
    // checked in n log n, not against every stored line anew.
    std::set<std::string> m_keys;
    bool m_keysRead = false;
};
