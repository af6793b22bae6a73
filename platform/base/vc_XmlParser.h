#pragma once
// vc_XmlParser: the one way the suite's readers parse XML through libxml2,
// so that every XML file costs time and memory in step with its size and
// names nothing outside itself that would be fetched.
//
// - Nothing is fetched from the network, no DTD is loaded, no entity is
//   substituted, and libxml2's own limits of depth, text length and entity
//   amplification stay on (no XML_PARSE_HUGE).
// - A document that declares an entity (general or parameter, internal or
//   outside) or refers to one that XML does not define itself is refused
//   with a reason naming the file. The formats read here never use them,
//   and an entity expanded where the document uses it is how a small file
//   grows to gigabytes. Character references ("&#x41;") and the five
//   predefined entities ("&amp;", "&lt;", "&gt;", "&quot;", "&apos;") read
//   as their characters, in text and in attributes alike.
// - The bytes are parsed in pieces, so that a large document (a database
//   export of many megabytes) is read in any encoding; libxml2's limits
//   bound what one element's name, attribute value or text may hold.
// - Attribute values and element text are read here in one pass over their
//   children, never through libxml2's list-joining helpers, whose cost grows
//   with the square of the number of pieces.
//
// libxml2's types are only named here; the readers that walk a tree include
// libxml2's headers themselves.

#include <memory>
#include <string>

struct _xmlDoc;
struct _xmlNode;
struct _xmlAttr;

struct vc_XmlDocFree {
    void operator()(_xmlDoc* document) const;
};
// A parsed document; freed with the owner.
using vc_XmlDocument = std::unique_ptr<_xmlDoc, vc_XmlDocFree>;

class vc_XmlParser {
public:
    // Parses the bytes; a document with a root element, or null with the
    // reason in error. "what" names the input in the reason (the file's
    // path, or a part of it such as "book.xlsx: xl/workbook.xml").
    // dropBlanks leaves out text between elements that is only blanks.
    static vc_XmlDocument parse(const std::string& bytes, const std::wstring& what, std::wstring& error,
                                bool dropBlanks = false);

    // The attribute's value as UTF-8.
    static std::string attributeText(const _xmlAttr* attribute);
    // The first attribute of the node of that local name, whatever its
    // namespace; null when there is none.
    static const _xmlAttr* findAttribute(const _xmlNode* node, const char* name);
    // The attribute of that local name in the namespace named by its URI
    // (null: the attribute without a namespace); null when there is none.
    static const _xmlAttr* findAttributeNs(const _xmlNode* node, const char* name, const char* namespaceUri);
    // The value of findAttribute; empty when there is none.
    static std::string attribute(const _xmlNode* node, const char* name);
    // The text of the node as UTF-8: a text or CDATA node's own, and for an
    // element the text and CDATA of all its descendants in document order.
    static std::string text(const _xmlNode* node);
};
