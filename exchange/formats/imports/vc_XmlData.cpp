#include "vc_XmlData.h"

#include "vc_XmlParser.h"
#include "vc_XmlWriter.h"
#include "win_codepage.h"
#include "win_file.h"

#include <libxml/tree.h>

#include <utility>

namespace vc_XmlData_cpp {

vc_String textOf(const xmlChar* text)
{
    return vc_String(win::utf8ToWide(text ? reinterpret_cast<const char*>(text) : "").c_str());
}

// Copies the node's attributes, text and element children into the element;
// the walk keeps its own stack, so the depth costs no call stack.
void copyTree(xmlNode* top, vc_XmlElement& target)
{
    std::vector<std::pair<xmlNode*, vc_XmlElement*>> pending{{top, &target}};
    while (!pending.empty()) {
        auto [node, element] = pending.back();
        pending.pop_back();
        for (xmlNs* ns = node->nsDef; ns; ns = ns->next) {
            vc_String name(L"xmlns");
            if (ns->prefix) {
                name += vc_String(L":");
                name += textOf(ns->prefix);
            }
            element->addAttribute(name, textOf(ns->href));
        }
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            const std::string value = vc_XmlParser::attributeText(attribute);
            vc_String name = textOf(attribute->name);
            if (attribute->ns && attribute->ns->prefix) {
                vc_String qualified = textOf(attribute->ns->prefix);
                qualified += vc_String(L":");
                qualified += name;
                name = qualified;
            }
            element->addAttribute(name, textOf(reinterpret_cast<const xmlChar*>(value.c_str())));
        }
        std::vector<std::pair<xmlNode*, vc_XmlElement*>> children;
        for (xmlNode* child = node->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                children.emplace_back(child, element->addChild(textOf(child->name)));
            else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
                element->appendText(textOf(child->content));
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

// The name="value" pairs of a processing instruction's text; parsing stops
// at the first text that is not such a pair.
void addPseudoAttributes(const std::string& text, vc_XmlElement& target)
{
    std::size_t at = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (true) {
        while (at < text.size() && blank(text[at]))
            ++at;
        const std::size_t nameStart = at;
        while (at < text.size() && text[at] != '=' && !blank(text[at]))
            ++at;
        const std::string name = text.substr(nameStart, at - nameStart);
        while (at < text.size() && blank(text[at]))
            ++at;
        if (name.empty() || at >= text.size() || text[at] != '=')
            return;
        ++at;
        while (at < text.size() && blank(text[at]))
            ++at;
        if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
            return;
        const char quote = text[at++];
        const std::size_t end = text.find(quote, at);
        if (end == std::string::npos)
            return;
        target.addAttribute(textOf(reinterpret_cast<const xmlChar*>(name.c_str())),
                            textOf(reinterpret_cast<const xmlChar*>(text.substr(at, end - at).c_str())));
        at = end + 1;
    }
}

}  // namespace vc_XmlData_cpp

const vc_XmlAttribute* vc_XmlElement::getAttribute(const vc_String& name) const
{
    for (const vc_XmlAttribute& attribute : m_attributes)
        if (attribute.getAttribName() == name)
            return &attribute;
    const std::wstring& wanted = name.wstr();
    if (wanted.find(L':') != std::wstring::npos)
        return nullptr;
    for (const vc_XmlAttribute& attribute : m_attributes) {
        const std::wstring& own = attribute.getAttribName().wstr();
        const std::size_t colon = own.find(L':');
        if (colon != std::wstring::npos && own.compare(0, colon, L"xmlns") != 0 && own.substr(colon + 1) == wanted)
            return &attribute;
    }
    return nullptr;
}

vc_XmlElement* vc_XmlElement::getChildAt(int index) const
{
    if (index < 0 || index >= getChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

vc_XmlElement* vc_XmlElement::addChild(const vc_String& name)
{
    m_children.push_back(std::make_unique<vc_XmlElement>(name));
    return m_children.back().get();
}

bool vc_XmlData::read(const vc_String& path)
{
    m_root.reset();
    m_headers.clear();
    m_error = vc_String();
    // Only a regular file is read: a FIFO or a device is refused before
    // anything waits for it.
    std::string bytes;
    std::wstring why;
    if (!win::ReadFileBytes(path.wstr(), bytes, win::kReadFileLimit, &why)) {
        m_error = vc_String(L"The XML file cannot be read: " + why);
        return false;
    }
    return parse(bytes, path.wstr());
}

bool vc_XmlData::readMemory(const std::string& bytes)
{
    return parse(bytes, L"The XML document");
}

bool vc_XmlData::parse(const std::string& bytes, const std::wstring& what)
{
    m_root.reset();
    m_headers.clear();
    m_error = vc_String();
    std::wstring why;
    const vc_XmlDocument document = vc_XmlParser::parse(bytes, what, why);
    if (!document) {
        m_error = vc_String(why);
        return false;
    }
    xmlDoc* doc = document.get();
    xmlNode* top = xmlDocGetRootElement(doc);
    m_root = std::make_unique<vc_XmlElement>(vc_XmlData_cpp::textOf(top->name));
    vc_XmlData_cpp::copyTree(top, *m_root);
    for (xmlNode* node = doc->children; node != nullptr && node != top; node = node->next) {
        if (node->type != XML_PI_NODE)
            continue;
        m_headers.push_back(std::make_unique<vc_XmlElement>(vc_XmlData_cpp::textOf(node->name)));
        vc_XmlData_cpp::addPseudoAttributes(node->content ? reinterpret_cast<const char*>(node->content) : "",
                                            *m_headers.back());
    }
    return true;
}

vc_XmlElement* vc_XmlData::getChild(const vc_String& name) const
{
    return m_root && m_root->getElementName() == name ? m_root.get() : nullptr;
}

void vc_XmlElement::write(vc_XmlWriter& writer, bool ownLine) const
{
    writer.writeStartElement(m_name.wstr(), ownLine);
    for (const vc_XmlAttribute& attribute : m_attributes)
        writer.writeAttributeString(attribute.getAttribName().wstr(), attribute.getAttribValue().wstr());
    // The layout blanks between child elements are no text of the element:
    // written again they would grow with every round. Children of an element
    // with text of its own stay on its line, so that none are added.
    const bool blank = m_value.wstr().find_first_not_of(L" \t\r\n") == std::wstring::npos;
    if (!m_value.isEmpty() && (m_children.empty() || !blank))
        writer.writeString(m_value.wstr());
    for (const auto& child : m_children)
        child->write(writer, blank);
    writer.writeEndElement(true, false);
}

std::string vc_XmlData::bytes() const
{
    vc_XmlWriter writer;
    writer.writeHeader(L"?xml version=\"1.0\"?");
    for (const auto& header : m_headers) {
        std::wstring inner = L"?" + header->getElementName().wstr();
        for (int i = 0;; ++i) {
            const vc_XmlAttribute* attribute = header->attributeAt(i);
            if (!attribute)
                break;
            inner += L" " + attribute->getAttribName().wstr() + L"=\"" + attribute->getAttribValue().wstr() + L"\"";
        }
        writer.writeHeader(inner + L"?");
    }
    if (m_root)
        m_root->write(writer, false);
    return writer.bytes();
}

const vc_XmlElement* vc_XmlData::getHeader(const vc_String& name) const
{
    for (const auto& header : m_headers)
        if (header->getElementName() == name)
            return header.get();
    return nullptr;
}
