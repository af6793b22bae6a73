#pragma once
// vc_XmlData, vc_XmlElement, vc_XmlAttribute: a read-only tree of an XML
// file as the XML imports walk it: elements with their name, attributes,
// children in document order and their own text (the text and CDATA nodes
// directly inside them).
//
// Parsed through vc_XmlParser: without network access, without loading a
// DTD, and a document with entities of its own (declared, or referred to
// under an outside DTD) is refused, so a file can name no outside resource
// that the reader would fetch and costs in step with its size. Character
// references and the predefined entities read as their characters, in
// text and attributes alike. Nesting deeper than libxml2's default limit is
// refused as a damaged file; only a regular file is read.
//
// An attribute keeps its prefix as written ("ss:Index"); asking for a name
// without a prefix also finds a prefixed attribute of that local name. The
// namespace declarations stand as "xmlns" attributes, so that a document
// written back (bytes) keeps them.

#include "vc_String.h"

#include <memory>
#include <string>
#include <vector>

class vc_XmlWriter;

class vc_XmlAttribute {
public:
    vc_XmlAttribute(const vc_String& name, const vc_String& value) : m_name(name), m_value(value) {}
    const vc_String& getAttribName() const { return m_name; }
    const vc_String& getAttribValue() const { return m_value; }

private:
    vc_String m_name;
    vc_String m_value;
};

class vc_XmlElement {
public:
    explicit vc_XmlElement(const vc_String& name) : m_name(name) {}

    const vc_String& getElementName() const { return m_name; }
    const vc_String& getElementValue() const { return m_value; }
    void setElementValue(const vc_String& value) { m_value = value; }
    // The attribute of that name (exact comparison), or null.
    const vc_XmlAttribute* getAttribute(const vc_String& name) const;
    int getChildCount() const { return static_cast<int>(m_children.size()); }
    // The child at the index in document order; null outside.
    vc_XmlElement* getChildAt(int index) const;

    // Building (the reader).
    void addAttribute(const vc_String& name, const vc_String& value) { m_attributes.emplace_back(name, value); }
    vc_XmlElement* addChild(const vc_String& name);
    void appendText(const vc_String& text) { m_value += text; }

    // The attribute at the index in document order; null outside.
    const vc_XmlAttribute* attributeAt(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_attributes.size()) ? &m_attributes[index] : nullptr;
    }
    // Writes the element and its children.
    void write(vc_XmlWriter& writer, bool ownLine) const;

private:
    vc_String m_name;
    vc_String m_value;
    std::vector<vc_XmlAttribute> m_attributes;
    std::vector<std::unique_ptr<vc_XmlElement>> m_children;
};

class vc_XmlData {
public:
    vc_XmlData() = default;
    vc_XmlData(const vc_XmlData&) = delete;
    vc_XmlData& operator=(const vc_XmlData&) = delete;

    // Reads the file (a path of this system, mapped to the native one);
    // false, with an error text naming the file, when it cannot be read, is
    // not a regular file, is not well-formed or has entities of its own.
    bool read(const vc_String& path);
    // The same for bytes in memory.
    bool readMemory(const std::string& bytes);
    // The document's element when it has that name, else null.
    vc_XmlElement* getChild(const vc_String& name) const;
    vc_XmlElement* root() const { return m_root.get(); }
    const vc_String& error() const { return m_error; }
    // A header entry: a processing instruction before the document's
    // element ("<?name progid=\"x\" version='1'?>") as an element of that
    // name with its name="value" pairs as attributes; null when there is none.
    const vc_XmlElement* getHeader(const vc_String& name) const;
    // The document as UTF-8 XML: the declaration, the header entries and the
    // element tree (an element's own text before its children).
    std::string bytes() const;

private:
    bool parse(const std::string& bytes, const std::wstring& what);

    std::unique_ptr<vc_XmlElement> m_root;
    std::vector<std::unique_ptr<vc_XmlElement>> m_headers;
    vc_String m_error;
};
