#pragma once
// rtfInterface: edits RTF and word-processor documents for the list
// generator and the reports. One document is active at a time; documents are
// named by full file names. Whether documents are used at all is a process-
// wide choice: a driver name (setDriver), none by default, in which case
// lists are written as plain text and no operation here is reached.
//
// rtfInter() answers the installed engine; until an engine is installed it
// is this base, which holds no document: opening fails (-1), every question
// answers empty and every edit does nothing.

#include <cstdint>
#include <string>

class rtfInterface {
public:
    virtual ~rtfInterface();

    // The installed engine, or the base without documents.
    static rtfInterface& rtfInter();
    // Installs an engine (null: the base again); the caller keeps it alive
    // while it is installed. Returns the engine it replaces (null: the
    // base), for the caller to put back.
    static rtfInterface* install(rtfInterface* engine);

    // The driver name, or null when documents are not used.
    static const wchar_t* getDriver();
    // A name, or null (or empty) for none.
    static void setDriver(const wchar_t* driver);

    // Opens the file as the active document; -1 on failure.
    virtual int openRtfFile(const std::wstring& name, bool readFields, bool fillCopy);
    virtual int createRtfFile(const std::wstring& name);
    // Closes the active document, saving it when save is set.
    virtual int closeRtfFile(bool save);
    virtual int closeRtfFile2(const std::wstring& name, bool save);
    virtual int saveRtfFile();
    virtual int saveAsRtfFile(const std::wstring& name);
    virtual int exportAsPDF(const std::wstring& name);
    virtual int appendContentFile(const std::wstring& name);
    // Non-zero when the marker was replaced by the named document's content.
    virtual int replaceWithContents(const std::wstring& marker, const std::wstring& name);
    // Replaces the text (all occurrences, or the first) by `by`, which is
    // always put in as text, whatever it holds. With pattern, "*" in the text
    // stands for any text without a "$" and "[c]" for the character c.
    virtual int replace(const std::wstring& text, const std::wstring& by, bool all, bool pattern);
    // Replaces the first marker by the content of the file: the only way a
    // file's content gets into a document. repetition >= 0 looks in that
    // repetition of the property table (as replaceTableText), < 0 anywhere
    // in the document (as replace). Only a regular file of at most maxBytes
    // is read. 0 when inserted; -1 when the marker is missing or the file is
    // refused (nothing changes; why, when given, gets the reason).
    virtual int insertFile(int repetition, const std::wstring& marker, const std::wstring& file, std::uint64_t maxBytes,
                           std::wstring* why);
    virtual int delDoubleLineBreakAtEnd();
    virtual int switchToParent(const std::wstring& name);
    virtual int addBookMarke();
    // The texts of the "$" markers of the active document in document order,
    // each followed by "$".
    virtual std::wstring getAllKeywords(bool contentOnly);
    virtual int initPropertyTable(int repetitions);
    virtual int releasePropertyTable();
    virtual int initDocContent(int repetitions);
    virtual std::wstring getActivDocName();
    virtual std::wstring getCustomDocPropty(const std::wstring& name);
    virtual int replaceTableText(int tableRows, int repetition, const std::wstring& marker, const std::wstring& text);
    virtual int updateTableOfContents();
    virtual void searchInHiddenText(bool on);
    virtual void skipSpellGrammerCheck(bool skip);
    virtual void useClipboard(bool use);
    virtual int replaceLogo(const std::wstring& file);
};
