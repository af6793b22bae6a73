#pragma once
// What the sources of the RTF document engine share (rtfDocumentEngine.cpp,
// rtfDocumentEngine_*.cpp): a document as the engine holds it, and the
// reading of RTF syntax: control words, groups, the header and the body.

#include "rtfDocumentEngine.h"

#include <cstddef>
#include <string>
#include <vector>

struct rtfDocumentEngine::Document {
    std::wstring name;
    std::wstring text;
    // The property table while it is in use: the start of each repetition
    // and, last, the end of the last one.
    std::vector<std::size_t> rows;
};

namespace rtfDocumentEngine_cpp {

using Document = rtfDocumentEngine::Document;

// A part of the source: [at, end).
struct Span {
    std::size_t at = 0;
    std::size_t end = 0;
};

std::wstring widen(const std::string& bytes);
bool isLetter(wchar_t c);
std::size_t groupEnd(const std::wstring& text, std::size_t open);
std::wstring controlWord(const std::wstring& text, std::size_t at);
bool startsWith(const std::wstring& text, std::size_t at, const wchar_t* what);
bool isHeaderGroup(const std::wstring& text, std::size_t at);
std::size_t bodyStart(const std::wstring& text);
std::size_t bodyEnd(const std::wstring& text);
std::wstring bodyOf(const std::wstring& text);
void edit(Document& document, std::size_t at, std::size_t length, const std::wstring& by);
bool isHeaderFooter(const std::wstring& text, std::size_t at);
// The spans of hidden text of a source, in order; whether a place lies in
// one; the first place of a text in [from, to) that begins in none.
std::vector<Span> hiddenSpans(const std::wstring& text);
bool within(const std::vector<Span>& spans, std::size_t at);
std::size_t findShown(const std::wstring& source, const std::wstring& text, std::size_t from, std::size_t to,
                      const std::vector<Span>& hidden);

}  // namespace rtfDocumentEngine_cpp
