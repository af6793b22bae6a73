// Document caches, text escapes and the report container.

#include "zel_ListToRtf.h"

#include "ow_GlobalContext.h"
#include "ow_NamedContainer.h"
#include "rtfInterface.h"
#include "vc_TokenString.h"
#include "zel_PropertyObject.h"
#include "zel_UcTokenString.h"

#include <string>

namespace zel_ListToRtf_services {

vc_String cacheKey(const std::wstring& name, const wchar_t* suffix)
{
    vc_String key(name);
    key += suffix;
    key.toUpper();
    return key;
}

// The replacement of a character that needs one in XML text; null for one
// written as it is. A carriage return is handled by the caller (only the
// pair with a line feed is replaced).
const wchar_t* markupReference(wchar_t c)
{
    switch (c) {
    case L'<':
        return L"&lt;";
    case L'>':
        return L"&gt;";
    case L'&':
        return L"&amp;";
    case L'\t':
        return L"&#9;";
    case L'\n':
        return L"&#10;";
    case L'"':
        return L"&quot;";
    case L'\'':
        return L"&apos;";
    case 0x2018:
        return L"&lsquo;";
    case 0x2019:
        return L"&rsquo;";
    default:
        return nullptr;
    }
}

}  // namespace zel_ListToRtf_services

const wchar_t* zel_ListToRtf::documentKeywordList(const wchar_t* path, bool onlyContent)
{
    rtfInterface& documents = rtfInterface::rtfInter();
    const wchar_t* suffix = onlyContent ? L"_OnlyContent" : L"_FullDocument";
    const vc_String key =
        zel_ListToRtf_services::cacheKey(path ? std::wstring(path) : documents.getActivDocName(), suffix);
    const auto found = documentKeywords.find(key);
    if (found != documentKeywords.end())
        return found->second.asWChar();
    // A named document not read yet: the caller opens it and asks again for
    // the active document.
    if (path)
        return nullptr;
    const auto stored = documentKeywords.emplace(key, vc_String(documents.getAllKeywords(onlyContent))).first;
    return stored->second.asWChar();
}

const wchar_t* zel_ListToRtf::customDocumentProperty(const wchar_t* name)
{
    rtfInterface& documents = rtfInterface::rtfInter();
    const std::wstring propertyName = name ? name : L"";
    const vc_String key = zel_ListToRtf_services::cacheKey(documents.getActivDocName() + L"_" + propertyName, L"");
    auto found = documentProperties.find(key);
    if (found == documentProperties.end())
        found = documentProperties.emplace(key, vc_String(documents.getCustomDocPropty(propertyName))).first;
    return found->second.asWChar();
}

const wchar_t* zel_ListToRtf::decodeUmlauts(const wchar_t* text)
{
    static const wchar_t* const escapes[][2] = {
        {L"\\'c4", L"\u00C4"}, {L"\\'e4", L"\u00E4"}, {L"\\'d6", L"\u00D6"},
        {L"\\'f6", L"\u00F6"}, {L"\\'dc", L"\u00DC"}, {L"\\'fc", L"\u00FC"},
    };
    // One working text for the program; the static is made once, also when
    // threads ask at the same time. The conversion itself is not locked.
    static vc_TokenString working;
    working.assign(vc_String(text));
    working.multiToken(false);
    for (const auto& escape : escapes) {
        if (working.find(vc_String(escape[0])) < 0)
            continue;
        working.token(vc_String(escape[0]));
        working.replaceToken(vc_String(escape[1]));
    }
    return working.asWChar();
}

void zel_ListToRtf::escapeMarkup(zel_UcTokenString& text) const
{
    const wchar_t* units = text.asWChar();
    const int length = units ? text.length() : 0;
    // First pass: how much longer the text gets; nothing to do when no
    // character needs a reference.
    std::size_t extra = 0;
    int replacements = 0;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = units[i];
        if (c == L'\r' && i + 1 < length && units[i + 1] == L'\n') {
            extra += 5 - 2;
            ++replacements;
            ++i;
        } else if (const wchar_t* reference = zel_ListToRtf_services::markupReference(c)) {
            extra += std::char_traits<wchar_t>::length(reference) - 1;
            ++replacements;
        } else if (!unicodeOutput && static_cast<unsigned long>(c) > 127) {
            extra += std::to_wstring(static_cast<unsigned long>(c)).size() + 3 - 1;
            ++replacements;
        }
    }
    if (replacements == 0)
        return;
    std::wstring result;
    result.reserve(static_cast<std::size_t>(length) + extra);
    for (int i = 0; i < length; ++i) {
        const wchar_t c = units[i];
        if (c == L'\r' && i + 1 < length && units[i + 1] == L'\n') {
            result += L"&#10;";
            ++i;
        } else if (const wchar_t* reference = zel_ListToRtf_services::markupReference(c)) {
            result += reference;
        } else if (!unicodeOutput && static_cast<unsigned long>(c) > 127) {
            result += L"&#";
            result += std::to_wstring(static_cast<unsigned long>(c));
            result += L';';
        } else {
            result += c;
        }
    }
    text.assign(result.c_str());
}

void zel_ListToRtf::addToReportContainer(const vc_Collection<zel_PropertyObject>* objects)
{
    ow_NamedContainer* container = ow_GlobalContext::instance().reportContainer();
    if (!container || !objects)
        return;
    for (std::uint32_t i = 0; i < objects->count(); ++i)
        if (zel_PropertyObject* object = objects->at(i))
            container->addObject(object);
}
