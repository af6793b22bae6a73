#include "utl_XMLHelper.h"

#include "ow_FileUtil.h"
#include "vc_FileWriter.h"
#include "vc_XmlParser.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"

#include <libxml/tree.h>

namespace utl_XMLHelper_cpp {

// A job file holds a few reports; anything near this size is no job file.
constexpr std::uint64_t kMaxFileBytes = 64u * 1024u * 1024u;

const xmlChar* xml(const std::string& utf8)
{
    return reinterpret_cast<const xmlChar*>(utf8.c_str());
}

}  // namespace utl_XMLHelper_cpp

utl_XMLHelper::~utl_XMLHelper()
{
    release();
}

void utl_XMLHelper::release()
{
    if (m_document)
        xmlFreeDoc(m_document);
    m_document = nullptr;
    m_current = nullptr;
}

bool utl_XMLHelper::readFile(const vc_String& path)
{
    release();
    const std::wstring file = win::ToNativePath(path.wstr());
    std::string bytes;
    if (file.empty() || ow_FileUtil::isSymbolicLink(vc_String(file)) ||
        !win::ReadFileBytes(file, bytes, utl_XMLHelper_cpp::kMaxFileBytes) || bytes.empty())
        return false;
    // Blank text between elements is dropped so that what is added later is
    // indented like the rest; nothing outside the file is fetched, and a
    // file with entities of its own is no job file (vc_XmlParser).
    std::wstring why;
    vc_XmlDocument document = vc_XmlParser::parse(bytes, file, why, true);
    if (!document)
        return false;
    m_current = xmlDocGetRootElement(document.get());
    m_document = document.release();
    return true;
}

void utl_XMLHelper::newDocument(const vc_String& rootName)
{
    release();
    m_document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    m_current = xmlNewDocNode(m_document, nullptr, utl_XMLHelper_cpp::xml(win::wideToUtf8(rootName.wstr())), nullptr);
    xmlDocSetRootElement(m_document, m_current);
}

bool utl_XMLHelper::addChild(const vc_String& name)
{
    if (!m_document || !m_current || name.isEmpty())
        return false;
    xmlNode* child = xmlNewChild(m_current, nullptr, utl_XMLHelper_cpp::xml(win::wideToUtf8(name.wstr())), nullptr);
    if (!child)
        return false;
    m_current = child;
    return true;
}

bool utl_XMLHelper::toParent()
{
    if (!m_current || !m_current->parent || m_current->parent->type != XML_ELEMENT_NODE)
        return false;
    m_current = m_current->parent;
    return true;
}

bool utl_XMLHelper::addAttribute(const vc_String& name, const vc_String& value)
{
    if (!m_document || !m_current || name.isEmpty())
        return false;
    using utl_XMLHelper_cpp::xml;
    return xmlNewProp(m_current, xml(win::wideToUtf8(name.wstr())), xml(win::wideToUtf8(value.wstr()))) != nullptr;
}

bool utl_XMLHelper::addBoolAttribute(const vc_String& name, bool value)
{
    return addAttribute(name, vc_String(boolText(value)));
}

std::string utl_XMLHelper::text() const
{
    if (!m_document)
        return std::string();
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_document, &buffer, &size, "UTF-8", 1);
    std::string bytes =
        buffer ? std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size)) : std::string();
    xmlFree(buffer);
    return bytes;
}

bool utl_XMLHelper::writeFile(const vc_String& path) const
{
    if (!m_document)
        return false;
    const vc_String file(win::ToNativePath(path.wstr()));
    if (file.isEmpty() || ow_FileUtil::isSymbolicLink(file) ||
        (win::PathExists(file.wstr()) && !win::FileExists(file.wstr())))
        return false;
    const std::string bytes = text();
    if (bytes.empty())
        return false;
    vc_FileWriter writer;
    if (!writer.openReplacing(file, false))
        return false;
    // Narrow text goes out as the bytes it is: the document is UTF-8.
    const bool written = writer.writeString(bytes.c_str());
    return writer.close() && written;
}
