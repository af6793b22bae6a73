#pragma once
// giu_MenuFile: the lines of the menu description files that apply to one
// popup menu, gathered before the menu is touched.
//
// A line is "application;type;command;key;key;...": words 1 and 2 name the
// application key and the object type code the line is for ("Default" for
// any, "NULL" as type for a menu without an object), word 3 is HIDE, SHOW,
// ADD or SORT, and the further words are entry keys (an empty word stands
// for a separator in ADD and SORT lines). Comment lines
// (vc_FileReader::isCommentLine) and blank lines are skipped. A damaged line
// (fewer than four words, or a command this reader does not know) changes
// nothing; it is kept in problems() with its file and line number so that the
// reader can log it, since a site's typing error would otherwise go unseen.

#include "vc_String.h"

#include <string>
#include <unordered_map>
#include <vector>

class giu_MenuFile {
public:
    struct Problem {
        vc_String file;
        int line = 0;  // counted from 1
        vc_String reason;
    };

    // The lines for applicationKey (or "Default") and typeCode (or
    // "Default") are used; design collects the texts of the design listing.
    giu_MenuFile(const vc_String& applicationKey, const vc_String& typeCode, bool design);

    // The lines of the files for a popup, read once and kept: read again
    // only when the list of files or one of the files changed (its size,
    // time of change or identity on disk), or when a file changed so
    // recently that a change within the file system's clock step could still
    // be unseen. fresh tells whether the files were read for this call.
    static giu_MenuFile lines(const vc_String& applicationKey, const vc_String& typeCode, bool design,
                              const std::vector<vc_String>& files, bool* fresh = nullptr);

    // Reads the file; a file that cannot be opened is skipped (its name is
    // still listed). False when it was not read to its end.
    bool readFile(const vc_String& path);
    // One line of file (lineNumber counted from 1). Every key of a line is
    // looked up in constant time: a file of many HIDE and SHOW words is read
    // in time linear in its length.
    void readLine(const vc_String& file, int lineNumber, const vc_String& line);

    // The keys to hide, in the order they were first named.
    const std::vector<vc_String>& hideList() const;
    // Takes the key at index out of the hide list.
    void unhide(std::size_t index);
    // One entry per ADD line in force: the title key, then the entry keys.
    const std::vector<std::vector<vc_String>>& addList() const;
    // The words after "SORT" of the last SORT line that applied.
    bool hasSortList() const { return m_hasSort; }
    const std::vector<vc_String>& sortList() const { return m_sort; }

    // The design listing: the files read (in order), the SORT text, the ADD
    // texts and the hide/show texts.
    const std::vector<vc_String>& fileNames() const { return m_files; }
    const vc_String& sortText() const { return m_sortText; }
    const std::vector<vc_String>& addTexts() const;
    const std::vector<vc_String>& hideShowTexts() const { return m_hideShowTexts; }

    const std::vector<Problem>& problems() const { return m_problems; }

    // The index of key in the hide list, -1 when none.
    int findMenuKey(const vc_String& key) const;
    // The index of the ADD line whose title key is key, -1 when none.
    int findMenuGroup(const vc_String& key) const;

private:
    void problem(const vc_String& file, int lineNumber, const wchar_t* reason);
    // Words 1 to count joined by single blanks.
    static vc_String joined(const std::vector<vc_String>& words, std::size_t count);
    // The lists in force, from the entries named so far (those taken back left out).
    void compact() const;

    vc_String m_application;
    vc_String m_type;
    bool m_design;
    // Every key named by a HIDE that took effect, in order, and whether a
    // SHOW took it back since; the keys in force by their position.
    std::vector<vc_String> m_hideNamed;
    std::vector<bool> m_hideTaken;
    std::unordered_map<std::wstring, std::size_t> m_hideAt;
    // Every ADD line that applied, in order, with its design text, and
    // whether a later line of its title replaced it; the lines in force by title.
    std::vector<std::vector<vc_String>> m_addNamed;
    std::vector<vc_String> m_addNamedTexts;
    std::vector<bool> m_addReplaced;
    std::unordered_map<std::wstring, std::size_t> m_addAt;
    mutable bool m_stale = false;
    mutable std::vector<vc_String> m_hide;
    mutable std::vector<std::vector<vc_String>> m_add;
    mutable std::vector<vc_String> m_addTexts;
    bool m_hasSort = false;
    std::vector<vc_String> m_sort;
    std::vector<vc_String> m_files;
    vc_String m_sortText;
    std::vector<vc_String> m_hideShowTexts;
    std::vector<Problem> m_problems;
};
