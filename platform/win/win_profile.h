#pragma once
// Profile (INI) files as Windows' private-profile functions read and write
// them, plus the whole-file access that the configuration needs.
//
// Format: "[section]" lines open a section; "key=value" lines are entries;
// lines whose first non-blank character is ";" or "#" are comments. Section
// and key names compare without letter case; names and values are trimmed of
// blanks and tabs, and one pair of matching quotes ("..." or '...') around a
// value is removed. There are no comments after a value: ";" belongs to the
// value, as lists in this system are ";"-separated. Entries before the first
// section line belong to the unnamed section "". A line that is none of these
// is malformed and ignored; so is a section line without "]", and the entries
// after it up to the next valid section line belong to no section.
// Lines may end with CR LF or LF. Files are read as narrow text in the ANSI
// code page, or as UTF-8 or UTF-16LE when they start with the matching mark;
// writing keeps the file's encoding, comments and order, and every line it
// does not write byte for byte (its code page, its line end, bytes that are
// not valid text): only a written line is encoded anew, and new lines end as
// the file's first line does. Files are read only when they are regular
// files of at most kMaxProfileFileBytes.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

using ProfileEntry = std::pair<std::wstring, std::wstring>;  // key, value

// The largest profile file read; a larger one is refused, never read in part.
constexpr unsigned long long kMaxProfileFileBytes = 16ull << 20;

class Profile {
public:
    Profile();
    ~Profile();
    Profile(const Profile& other);
    Profile& operator=(const Profile& other);
    Profile(Profile&&) noexcept;
    Profile& operator=(Profile&&) noexcept;

    // Replaces the content with the file's. False (and an empty profile) when
    // the file cannot be read: missing, not a regular file, larger than
    // kMaxProfileFileBytes; why, when given, then says which.
    bool Load(std::wstring_view path, std::wstring* why = nullptr);
    // Replaces the content with the given file bytes.
    void Parse(std::string_view bytes);
    // The file bytes of the content: the bytes parsed, but for the lines
    // written since.
    std::string Serialize() const;
    // Writes the file whole or not at all: a temporary file in the same folder
    // is written, flushed and renamed over the target. An existing file keeps
    // its permission bits; a new one gets newFileMode less the umask.
    bool Save(std::wstring_view path, unsigned newFileMode = 0666) const;

    // True when the key exists; value gets its text (else it is emptied).
    bool GetString(std::wstring_view section, std::wstring_view key, std::wstring& value) const;
    std::wstring GetString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue) const;
    // The value's leading decimal integer (optional sign); the default when the
    // key is missing or does not start with a number.
    int GetInt(std::wstring_view section, std::wstring_view key, int defaultValue) const;

    // Sets the first entry of that key, or adds one at the end of the section
    // (creating the section at the end of the file). False for a name or value
    // that the format cannot hold: line breaks, a key with "=" or starting with
    // "[", ";" or "#", a section name with "]", an empty key.
    bool SetString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    // Removes every entry of the key in the section; false when there was none.
    bool DeleteKey(std::wstring_view section, std::wstring_view key);
    // Removes the section's lines and entries; false when there was none.
    bool DeleteSection(std::wstring_view section);

    bool HasSection(std::wstring_view section) const;
    // Named sections in file order, each once (the unnamed section is not listed).
    std::vector<std::wstring> SectionNames() const;
    // The section's entries in file order, repeated keys included.
    std::vector<ProfileEntry> SectionEntries(std::wstring_view section) const;
    // The section's lines as Windows' GetPrivateProfileSectionW hands them
    // over, in file order: every line but blank ones and ";" comments, trimmed
    // of blanks, with the blanks around its first "=" removed; quotes stay, and
    // so do lines without "=" and "#" lines, which Windows does not take for
    // comments.
    std::vector<std::wstring> SectionLines(std::wstring_view section) const;

    // What Windows' GetPrivateProfileSectionNamesW and GetPrivateProfileSectionW
    // put into a buffer of size wide characters: the texts, each ended by a
    // null, and a closing null. The result is the number of characters before
    // the closing null, or size - 2 when the texts do not fit: the names when
    // they need more than size - 1 characters, the lines when they need size - 2
    // or more (so a caller that tests for size - 2 never takes a cut list).
    // The out list gets the texts that fit whole.
    int SectionNames(std::vector<std::wstring>& names, std::size_t size) const;
    int SectionLines(std::wstring_view section, std::vector<std::wstring>& lines, std::size_t size) const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Reads, changes and writes a profile file under its lock (FileUpdateLock),
// the road of every change of a profile file: writers in other processes or
// threads that change the same file in the meantime wait, so that none loses
// another's change. A missing file is an empty profile; a file that is there
// but cannot be read (or is no regular file) is never written over: false.
// change answers whether there is anything to write; false writes nothing.
bool UpdatePrivateProfile(std::wstring_view path, const std::function<bool(Profile&)>& change,
                          unsigned newFileMode = 0666);

// Windows' private-profile functions over a file path: each call reads the
// file; each write is an UpdatePrivateProfile.
std::wstring GetPrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue,
                                     std::wstring_view path);
int GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int defaultValue, std::wstring_view path);
bool WritePrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                               std::wstring_view path);
// Windows spells these as writes of a null value and of a null key.
bool DeletePrivateProfileKey(std::wstring_view section, std::wstring_view key, std::wstring_view path);
bool DeletePrivateProfileSection(std::wstring_view section, std::wstring_view path);
std::vector<ProfileEntry> GetPrivateProfileSection(std::wstring_view section, std::wstring_view path);
std::vector<std::wstring> GetPrivateProfileSectionNames(std::wstring_view path);
// The buffer forms (Profile::SectionNames and Profile::SectionLines over the file).
int GetPrivateProfileSectionNames(std::vector<std::wstring>& names, std::size_t size, std::wstring_view path);
int GetPrivateProfileSection(std::wstring_view section, std::vector<std::wstring>& lines, std::size_t size,
                             std::wstring_view path);

}  // namespace win
