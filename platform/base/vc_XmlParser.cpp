#include "vc_XmlParser.h"

#include "vc_Text.h"
#include "win_codepage.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>

namespace vc_XmlParser_cpp {

// What a parse met that makes the document refused.
struct Findings {
    std::string entity;  // the first entity declared or referred to
    bool declared = false;
    bool overLimit = false;  // a report of one of libxml2's limits
};

// Whether the report is one of libxml2's limits (of one text, value or name,
// of the nesting, of what it looks ahead), not a fault of the document's form.
bool isLimit(const xmlError& error)
{
    if (error.code == XML_ERR_NAME_TOO_LONG)
        return true;
    const std::string message = error.message ? error.message : "";
    for (const char* sign : {"Huge input lookup", "huge text node", "Excessive depth", "too long", "too big"})
        if (message.find(sign) != std::string::npos)
            return true;
    return false;
}

Findings& findingsOf(void* context)
{
    return *static_cast<Findings*>(static_cast<xmlParserCtxt*>(context)->_private);
}

void noteEntity(void* context, const xmlChar* name, bool declared)
{
    Findings& findings = findingsOf(context);
    if (!findings.entity.empty())
        return;
    findings.entity = name ? reinterpret_cast<const char*>(name) : "";
    findings.declared = declared;
}

// A declaration is noted and never registered: whatever refers to the
// entity later finds none, so nothing is expanded on the way to the end of
// the parse, where the document is refused.
void onEntityDeclaration(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    noteEntity(context, name, true);
}

void onUnparsedEntityDeclaration(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, const xmlChar*)
{
    noteEntity(context, name, true);
}

// libxml2's reports go into the reason, never to the console. A reference
// to an entity that nobody declared (which a document naming an outside
// DTD may hold and libxml2 then passes over) is noted.
void onError(void* context, xmlError* error)
{
    if (!context || !error)
        return;
    if (error->code == XML_ERR_UNDECLARED_ENTITY || error->code == XML_WAR_UNDECLARED_ENTITY)
        noteEntity(context, reinterpret_cast<const xmlChar*>(error->str1), false);
    if (isLimit(*error))
        findingsOf(context).overLimit = true;
}

void quietGeneric(void*, const char*, ...) {}

// Keeps libxml2's messages that know no parser (of the encoding conversion)
// off the console while a document is parsed; this thread's handler is
// restored afterwards.
class QuietParse {
public:
    QuietParse() : m_function(xmlGenericError), m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, &quietGeneric);
    }
    ~QuietParse() { xmlSetGenericErrorFunc(m_context, m_function); }
    QuietParse(const QuietParse&) = delete;
    QuietParse& operator=(const QuietParse&) = delete;

private:
    xmlGenericErrorFunc m_function;
    void* m_context;
};

struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// The parser's last report as one line ("line 3: Opening and ending tag
// mismatch: B line 1 and A").
std::wstring lastReport(xmlParserCtxt* context)
{
    const xmlError* last = xmlCtxtGetLastError(context);
    if (!last || !last->message)
        return L"the document is empty or cut short";
    std::wstring message = vc_fromUtf8(last->message);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return last->line > 0 ? L"line " + std::to_wstring(last->line) + L": " + message : message;
}

void appendContent(const xmlNode* node, std::string& text)
{
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
        text += reinterpret_cast<const char*>(node->content);
}

}  // namespace vc_XmlParser_cpp

void vc_XmlDocFree::operator()(_xmlDoc* document) const
{
    xmlFreeDoc(document);
}

vc_XmlDocument vc_XmlParser::parse(const std::string& bytes, const std::wstring& what, std::wstring& error,
                                   bool dropBlanks)
{
    using namespace vc_XmlParser_cpp;
    error.clear();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = what + L" is too large to be read as XML.";
        return {};
    }
    QuietParse quiet;
    // The bytes go to the parser in pieces (a push parser): a document read
    // from memory in one piece is refused by libxml2 as a "huge input
    // lookup" once it passes 10 MB in an encoding other than UTF-8, whatever
    // its elements; read in pieces, only what one piece of markup or text
    // holds counts against libxml2's limits. The first four bytes go first,
    // so that the encoding is known before anything is parsed.
    const std::size_t head = std::min<std::size_t>(bytes.size(), 4);
    std::unique_ptr<xmlParserCtxt, ContextFree> context(
        xmlCreatePushParserCtxt(nullptr, nullptr, bytes.data(), static_cast<int>(head), nullptr));
    if (!context || !context->sax) {
        error = what + L" cannot be read: no memory for the XML parser.";
        return {};
    }
    // No XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_HUGE: nothing
    // substituted or loaded, libxml2's limits kept.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (dropBlanks)
        options |= XML_PARSE_NOBLANKS;
    xmlCtxtUseOptions(context.get(), options);
    Findings findings;
    context->_private = &findings;
    context->sax->entityDecl = &onEntityDeclaration;
    context->sax->unparsedEntityDecl = &onUnparsedEntityDeclaration;
    context->sax->serror = &onError;
    constexpr std::size_t kPiece = 64 * 1024;
    for (std::size_t at = head; at < bytes.size() && !context->disableSAX; at += kPiece)
        xmlParseChunk(context.get(), bytes.data() + at, static_cast<int>(std::min(kPiece, bytes.size() - at)), 0);
    xmlParseChunk(context.get(), nullptr, 0, 1);
    vc_XmlDocument document(context->myDoc);
    context->myDoc = nullptr;
    if (!findings.entity.empty()) {
        error = what + (findings.declared ? L" declares the entity \"" : L" refers to the entity \"") +
                vc_fromUtf8(findings.entity.c_str()) + L"\"; documents with entities of their own are not read.";
        return {};
    }
    // A parse stopped on the way (a limit met, no memory) may leave a
    // well-formed looking tree of what came before: it is refused too.
    if (!context->wellFormed || context->disableSAX || !document || !xmlDocGetRootElement(document.get())) {
        error =
            what +
            (findings.overLimit ? L" is over the XML reader's limits (one text, value or name too long, or elements "
                                  L"nested too deep): "
                                : L" is not well-formed XML: ") +
            lastReport(context.get());
        return {};
    }
    return document;
}

std::string vc_XmlParser::attributeText(const _xmlAttr* attribute)
{
    std::string text;
    if (!attribute)
        return text;
    for (const xmlNode* child = attribute->children; child; child = child->next)
        vc_XmlParser_cpp::appendContent(child, text);
    return text;
}

const _xmlAttr* vc_XmlParser::findAttribute(const _xmlNode* node, const char* name)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return nullptr;
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
        if (xmlStrEqual(attribute->name, reinterpret_cast<const xmlChar*>(name)))
            return attribute;
    return nullptr;
}

const _xmlAttr* vc_XmlParser::findAttributeNs(const _xmlNode* node, const char* name, const char* namespaceUri)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return nullptr;
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (!xmlStrEqual(attribute->name, reinterpret_cast<const xmlChar*>(name)))
            continue;
        if (namespaceUri == nullptr
                ? attribute->ns == nullptr
                : attribute->ns != nullptr &&
                      xmlStrEqual(attribute->ns->href, reinterpret_cast<const xmlChar*>(namespaceUri)))
            return attribute;
    }
    return nullptr;
}

std::string vc_XmlParser::attribute(const _xmlNode* node, const char* name)
{
    return attributeText(findAttribute(node, name));
}

std::string vc_XmlParser::text(const _xmlNode* node)
{
    std::string text;
    if (!node)
        return text;
    if (node->type != XML_ELEMENT_NODE) {
        vc_XmlParser_cpp::appendContent(node, text);
        return text;
    }
    // Depth first through the descendants, without a call per level.
    const xmlNode* at = node->children;
    while (at) {
        vc_XmlParser_cpp::appendContent(at, text);
        if (at->type == XML_ELEMENT_NODE && at->children) {
            at = at->children;
            continue;
        }
        while (at != node && !at->next)
            at = at->parent;
        if (at == node)
            break;
        at = at->next;
    }
    return text;
}
