#pragma once
// wordDocumentEngine: the document engine for Word documents (DOCX and
// DOCM), beside the RTF engine and with its operations. rtfDocumentEngine
// hands every Word document to it, so that the list generator fills Word
// templates as it fills RTF ones.
//
// A document is its package (the ZIP archive as read) and its main part,
// word/document.xml, parsed with libxml2. Every edit works on the main part;
// saving puts the edited parts into a copy of the package and leaves every
// other part as it was, byte for byte (styles, pictures, a DOCM's macros).
//
// - Text is the text of the paragraphs: the w:t of a paragraph's runs
//   joined, so that a "$" marker that Word split over several runs (a change
//   of formatting, a spelling mark) is found whole. A replacement goes into
//   the run where the match begins and takes its formatting; the rest of the
//   match is taken out of the runs it covered. Matches never reach over the
//   end of a paragraph.
// - Text put in is text: line feeds become line breaks, tabs tabs; a
//   file's content comes in only through insertFile (the body of a Word
//   document, else the file's text).
// - The property table is the first table row (w:tr) that holds a "$";
//   initPropertyTable repeats it, replaceTableText fills one repetition. The
//   content (initDocContent) is the body but its section properties.
// - Headers and footers (word/headerN.xml, word/footerN.xml) are searched
//   by replace and getAllKeywords(false), and saved with the document.
// - Custom document properties are read from docProps/custom.xml.
// - A binary DOC is not read: no office converter entry turns it into DOCX.
//   Why a document did not open is in lastError() and on the error
//   manager's console. Files are read only when they are regular files,
//   parts only up to DOCX_MAX_PART_MB (256 unless set).
// - Files are written through a new file beside the old one, renamed over it
//   only when complete, never through a link.

#include "rtfInterface.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class wordDocumentEngine : public rtfInterface {
public:
    wordDocumentEngine();
    ~wordDocumentEngine() override;

    // True for the names this engine takes: ".doc", ".docx", ".docm".
    static bool isWordName(const std::wstring& name);

    int openRtfFile(const std::wstring& name, bool readFields, bool fillCopy) override;
    int createRtfFile(const std::wstring& name) override;
    int closeRtfFile(bool save) override;
    int closeRtfFile2(const std::wstring& name, bool save) override;
    int saveRtfFile() override;
    int saveAsRtfFile(const std::wstring& name) override;
    int exportAsPDF(const std::wstring& name) override;
    int appendContentFile(const std::wstring& name) override;
    int replaceWithContents(const std::wstring& marker, const std::wstring& name) override;
    int replace(const std::wstring& text, const std::wstring& by, bool all, bool pattern) override;
    int insertFile(int repetition, const std::wstring& marker, const std::wstring& file, std::uint64_t maxBytes,
                   std::wstring* why) override;
    int delDoubleLineBreakAtEnd() override;
    int switchToParent(const std::wstring& name) override;
    int addBookMarke() override;
    std::wstring getAllKeywords(bool contentOnly) override;
    int initPropertyTable(int repetitions) override;
    int releasePropertyTable() override;
    int initDocContent(int repetitions) override;
    std::wstring getActivDocName() override;
    std::wstring getCustomDocPropty(const std::wstring& name) override;
    int replaceTableText(int tableRows, int repetition, const std::wstring& marker, const std::wstring& text) override;
    int updateTableOfContents() override;
    void searchInHiddenText(bool on) override;
    void skipSpellGrammerCheck(bool skip) override;
    void useClipboard(bool use) override;
    int replaceLogo(const std::wstring& file) override;

    // Whether a document of that name is open here; whether one is active.
    bool holds(const std::wstring& name) const;
    bool hasActive() const { return current != nullptr; }
    std::size_t openCount() const { return documents.size(); }
    // Makes no document active (another engine's document became active).
    void deactivate() { current = nullptr; }
    // Why the last open, create or save failed.
    const std::wstring& lastError() const { return error; }
    // The text of the active document's paragraphs, each ended by "\n"; for
    // tests and diagnostics.
    std::wstring plainText() const;

    struct Document;

private:
    Document* find(const std::wstring& name) const;
    bool write(Document& document, const std::wstring& name);
    // The first paragraph with the marker among those the search of a
    // repetition covers (all while no table is in use), and where the
    // marker lies in it; false when none has it or the table has no such
    // repetition.
    bool markerIn(int repetition, const std::wstring& marker, struct _xmlNode*& paragraph, std::size_t& at) const;

    std::vector<std::unique_ptr<Document>> documents;
    Document* current = nullptr;
    int bookmarks = 0;
    // Hidden text (runs with "w:vanish") is searched until
    // searchInHiddenText(false).
    bool searchHidden = true;
    std::wstring error;
};

// Reading a Word document back, as a reader of it sees it (tests).
namespace wordText {

// The paragraphs' text of word/document.xml in the file, each ended by
// "\n"; table cells end with "\t". Empty when the file is no Word document.
std::wstring plainText(const std::wstring& file);
// The bytes of one part of the package; false when missing.
bool part(const std::wstring& file, const std::string& name, std::string& bytes);

}  // namespace wordText
