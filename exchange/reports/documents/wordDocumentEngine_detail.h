#pragma once
// What the sources of the Word document engine share (wordDocumentEngine.cpp,
// wordDocumentEngine_*.cpp): a document as the engine holds it, the names of
// the package, the reading and writing of its parts, and the walks and edits
// of the main part's paragraphs.

#include "wordDocumentEngine.h"

#include "vc_XmlParser.h"

#include <libxml/tree.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct wordDocumentEngine::Document {
    std::wstring name;
    // The archive as read, or the one a new document was made from (empty:
    // made from nothing).
    std::string package;
    vc_XmlDocument xml;  // word/document.xml
    // The headers and footers, by part name: searched and filled like the
    // main part, but no content of it.
    std::vector<std::pair<std::string, vc_XmlDocument>> margins;
    // Further parts that changed, by name.
    std::map<std::string, std::string> parts;
    // The property table while it is in use: its rows, one per repetition.
    std::vector<xmlNodePtr> rows;
    bool updateFields = false;
};

namespace wordDocumentEngine_cpp {

using Document = wordDocumentEngine::Document;

const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char* const kMainPart = "word/document.xml";
const char* const kMainType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char* const kMacroMainType = "application/vnd.ms-word.document.macroEnabled.main+xml";
const char* const kVbaType = "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
constexpr uint64_t kMegabyte = 1024 * 1024;

// The package (wordDocumentEngine_package.cpp).
bool isPackageName(const std::wstring& name);
bool readPart(const std::string& archive, const std::string& name, std::string& bytes, std::wstring& error);
std::vector<std::string> partNames(const std::string& archive);
bool isMarginPart(const std::string& name);
bool repack(const std::string& archive, const std::map<std::string, std::string>& parts, std::string& out,
            std::wstring& error);
std::string serialized(xmlDocPtr doc);
bool currentPart(const Document& document, const std::string& name, std::string& bytes, std::wstring& error);

// The main part (wordDocumentEngine_paragraphs.cpp).
bool isW(xmlNodePtr node, const char* name);
bool named(xmlNodePtr node, const char* name);
xmlNodePtr bodyOf(xmlDocPtr doc);
void paragraphsUnder(xmlNodePtr node, std::vector<xmlNodePtr>& out);
std::wstring textOf(xmlNodePtr t);

// A paragraph's joined text and where each piece begins in it.
struct Joined {
    std::vector<xmlNodePtr> pieces;
    std::vector<std::size_t> starts;
    std::wstring text;
};

Joined joined(xmlNodePtr paragraph);
std::size_t shownLength(const std::wstring& text);
void replaceRange(const Joined& j, std::size_t at, std::size_t end, const std::wstring& by);

// The pattern of replace: "*" any text without a "$", "[c]" the character
// c. The first match at or after from in the text: [at, end).
class Pattern {
public:
    explicit Pattern(const std::wstring& pattern)
    {
        m_pieces.emplace_back();
        for (std::size_t p = 0; p < pattern.size();) {
            if (pattern[p] == L'*') {
                m_pieces.emplace_back();
                ++p;
                continue;
            }
            if (pattern[p] == L'[' && p + 2 < pattern.size() && pattern[p + 2] == L']') {
                m_pieces.back() += pattern[p + 1];
                p += 3;
                continue;
            }
            m_pieces.back() += pattern[p++];
        }
    }

    bool next(const std::wstring& text, std::size_t from, std::size_t& at, std::size_t& end) const
    {
        for (std::size_t start = from; start < text.size(); ++start) {
            if (!m_pieces.front().empty()) {
                start = text.find(m_pieces.front(), start);
                if (start == std::wstring::npos)
                    return false;
            }
            std::size_t reached = start + m_pieces.front().size();
            bool matched = true;
            for (std::size_t i = 1; i < m_pieces.size() && matched; ++i) {
                const std::size_t place = text.find(m_pieces[i], reached);
                if (place == std::wstring::npos)
                    return false;
                const std::size_t dollar = text.find(L'$', reached);
                matched = dollar == std::wstring::npos || dollar >= place;
                reached = place + m_pieces[i].size();
            }
            if (matched && reached > start) {
                at = start;
                end = reached;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::wstring> m_pieces;
};

std::vector<xmlNodePtr> contentOf(xmlNodePtr body);
void appendToBody(xmlNodePtr body, const std::vector<xmlNodePtr>& nodes);
bool hasText(xmlNodePtr paragraph);
void putAfter(xmlNodePtr paragraph, const std::vector<xmlNodePtr>& nodes);
bool hiddenAt(const Joined& j, std::size_t at);
bool findMarker(const std::vector<xmlNodePtr>& paragraphs, const std::wstring& marker, xmlNodePtr& paragraph,
                std::size_t& at, bool skipHidden);
std::string attributeNs(xmlNodePtr node, const char* name, const char* ns);
xmlNodePtr firstNamed(xmlNodePtr node, const char* name);

}  // namespace wordDocumentEngine_cpp
