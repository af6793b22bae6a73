#pragma once
// The line grammar of the property-definition files (".obj" and their
// companions ".idv" and ".csobj"): words split at ";", the version line,
// the kinds of lines, and the column header the writer puts in.
//
// Words are numbered from 0 and never trimmed; two separators in a row
// enclose an empty word, a trailing ";" adds an empty last word, and an
// empty line has no word at all. A word beyond the end reads as empty.

#include <string>
#include <vector>

class zel_PropertyDefinitionFile {
public:
    enum class LineKind { Type, ConnectionPoint, Property, PropertyWithRule, Format, Comment, Unknown };

    using Words = std::vector<std::wstring>;

    // Also the splitter of the other definition files (their own separators).
    static Words splitWords(const std::wstring& line, wchar_t separator = L';');
    // The word at index, empty beyond the end.
    static const std::wstring& word(const Words& words, std::size_t index);
    static std::wstring upper(const std::wstring& text);

    // Exactly the two words "VERSION" and "R11", letter case ignored.
    static bool isVersionLine(const Words& words);
    // The four plain kinds by word 0 upper-cased first, then comments, then
    // a word 0 whose part before the first ":" is "ATTRIBUTE".
    static LineKind kindOf(const std::wstring& line, const Words& words);
    // The rule of a property line with a rule: word 0 after its first ":",
    // letter case kept.
    static std::wstring ruleOf(const Words& words);

    static constexpr const wchar_t* kVersionLine = L"VERSION;R11";
    static constexpr const wchar_t* kHeaderLine =
        L"#CLASS;UPDATE;NAME;DEFAULT;UNITIMPERIAL;UNIT;MIN;MAX;STEP;FORMATIMPERIAL;FORMAT;PROPTYPE;FORMULA;"
        L"DATATYPE;GROUP;CLASS;CATALOG_LEVEL;SIZE;REVISION;CATALOG_USE;ECLASS";

    // The column numbers of a property line.
    enum Column : std::size_t {
        CLASS = 0,
        UPDATE = 1,
        NAME = 2,
        DEFAULT = 3,
        UNITIMPERIAL = 4,
        UNIT = 5,
        MIN = 6,
        MAX = 7,
        STEP = 8,
        FORMATIMPERIAL = 9,
        FORMAT = 10,
        PROPTYPE = 11,
        FORMULA = 12,
        DATATYPE = 13,
        GROUP = 14,
        FORMATCLASS = 15,
        CATALOG_LEVEL = 16,
        SIZE = 17,
        REVISION = 18,
        CATALOG_USE = 19,
        ECLASS = 20,
    };

    // The type-class codes of word 6 of a type line and their bits; 0 for
    // another code.
    static int typeClassBit(const std::wstring& code);
    // The code of a value that is exactly one of the bits; empty otherwise.
    static const wchar_t* typeClassCode(int bits);
};
