#pragma once
// rtfDocumentEngine: the document engine behind rtfInterface, for RTF files,
// read and written by ourselves (no word processor is needed).
//
// A document is held as its RTF source, one character per byte of the file.
// Its body is what follows the header (the font, colour and style tables, the
// information group and the custom properties) up to the closing brace; the
// "$" markers, the tables and every edit are found in the body's source text.
//
// - Fields: "$", the expression, "$" as plain text of the body. The content
//   (getAllKeywords(true)) leaves out headers and footers.
// - The property table is the first table row (\trowd ... \row) that holds a
//   "$" marker; initPropertyTable repeats it, replaceTableText fills one
//   repetition. The content (initDocContent) is the whole body.
// - Custom document properties are read from the RTF user properties,
//   {\*\userprops {\propname reportProp_1}\proptype30{\staticval hasTableOnly}}.
// - Text put in by replace and replaceTableText is text, whatever it holds:
//   it is escaped for RTF (backslash and braces, line feeds as \par,
//   characters above 127 as \u). A file's content comes in only through
//   insertFile: the body of an RTF file, else the file's text.
// - The pattern search of replace runs in one pass over the text, however
//   many "*" and candidate places there are; matches lie inside the body.
// - Hidden text (\v) is searched like any other until
//   searchInHiddenText(false): then the searches of replace,
//   replaceWithContents, replaceTableText and insertFile skip the places
//   that begin in it.
// - Files are read only when they are regular files: a FIFO or a device is
//   refused, never waited for or read without end.
// - Word documents (DOCX, DOCM; a name ending ".doc", ".docx" or ".docm")
//   go to the Word engine (wordDocumentEngine): while one of them is the
//   active document, every operation is that engine's.
// - exportAsPDF converts through the office program (LibreOffice, headless,
//   as ProcessRunner::findOfficeProgram finds it); without it the export
//   fails and writes nothing.
// - Files are written through a new file beside the old one, renamed over it
//   only when complete, never through a link.

#include "rtfInterface.h"
#include "wordDocumentEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace rtfDocumentEngine_cpp {
struct Span;
}

class rtfDocumentEngine : public rtfInterface {
public:
    rtfDocumentEngine();
    ~rtfDocumentEngine() override;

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

    // The RTF source of the open document (empty when none is open by that
    // name); for tests and diagnostics.
    std::wstring sourceOf(const std::wstring& name) const;
    std::size_t openCount() const { return documents.size() + word.openCount(); }
    // The engine of the Word documents (why one could not be opened).
    const wordDocumentEngine& wordDocuments() const { return word; }

    struct Document;

private:
    // The part of the active document a repetition of the property table
    // covers, the whole body while no table is in use; false for a
    // repetition the table does not have.
    bool repetitionBounds(int repetition, std::size_t& from, std::size_t& to) const;
    Document* find(const std::wstring& name) const;
    Document* active() const;
    // The hidden text of the active document that searches skip: none
    // while hidden text is searched.
    std::vector<rtfDocumentEngine_cpp::Span> hiddenToSkip() const;
    bool write(const Document& document, const std::wstring& name) const;

    // A Word document is the active one.
    bool wordActive() const { return !current && word.hasActive(); }

    std::vector<std::unique_ptr<Document>> documents;
    Document* current = nullptr;
    wordDocumentEngine word;
    int bookmarks = 0;
    bool searchHidden = true;
};

// Reading RTF text back, as a reader of the document sees it.
namespace rtfText {

// The RTF source of a file, one character per byte; empty when unreadable
// or not a regular file.
std::wstring readFile(const std::wstring& path);
// The text of the document's body: paragraphs end with "\n", cells with
// "\t"; escapes and \u characters decoded; destinations left out.
std::wstring plainText(const std::wstring& rtf);
// The rows of the document's tables, each the texts of its cells.
std::vector<std::vector<std::wstring>> tableRows(const std::wstring& rtf);
// A text escaped as RTF body text.
std::wstring escaped(const std::wstring& text);

}  // namespace rtfText
