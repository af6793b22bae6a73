#pragma once
// utl_XMLHelper: the small XML document through which report jobs are handed
// to the outside report generator. It holds one document and a current
// element: a document read from a file or made new starts at its root, a
// child added becomes the current element, toParent goes back up.
//
// Attributes are written in the order they are added. Boolean values are
// written as "true" and "false". The file is UTF-8 with an XML declaration,
// one element a line, children indented by two blanks.
//
// Writing replaces the file whole: the text goes into a new file beside it,
// which takes the old one's place only when everything was written. So a
// failed write leaves the old file, and a reader never sees half a file.

#include "vc_String.h"

#include <string>

struct _xmlDoc;
struct _xmlNode;

class utl_XMLHelper {
public:
    utl_XMLHelper() = default;
    ~utl_XMLHelper();
    utl_XMLHelper(const utl_XMLHelper&) = delete;
    utl_XMLHelper& operator=(const utl_XMLHelper&) = delete;

    // Reads the document of the file; its root becomes the current element.
    // False, with no document in hand, when the file cannot be read (missing,
    // a link, no regular file) or holds no XML document with a root.
    bool readFile(const vc_String& path);
    // Starts a new document with a root element of the name (current).
    void newDocument(const vc_String& rootName);
    bool hasDocument() const { return m_document != nullptr; }

    // Appends a child of the name to the current element and makes it the
    // current element. False without a document or for an empty name.
    bool addChild(const vc_String& name);
    // The parent of the current element becomes current; false at the root.
    bool toParent();
    // Adds an attribute to the current element (after those it has). False
    // without a document or for an empty name.
    bool addAttribute(const vc_String& name, const vc_String& value);
    bool addBoolAttribute(const vc_String& name, bool value);
    static const wchar_t* boolText(bool value) { return value ? L"true" : L"false"; }

    // The document as the file holds it.
    std::string text() const;
    // Writes the document to the file, replacing it whole. False without a
    // document, when something other than a regular file (a link, a folder)
    // stands at the path, or when the write fails; the old file then stays.
    bool writeFile(const vc_String& path) const;

private:
    void release();

    _xmlDoc* m_document = nullptr;
    _xmlNode* m_current = nullptr;
};
