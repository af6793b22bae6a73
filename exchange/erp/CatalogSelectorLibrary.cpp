// The catalogue selector library's calls: handed to the installed library.

#include "CatalogSelectorLibrary.h"

#include "ow_GlobalContext.h"
#include "zel_UcString.h"

namespace {

CatalogSelectorLibrary* g_library = nullptr;

CatalogSelectorUser userOf(vc_Collection<vc_String>* rights1, vc_Collection<vc_String>* rights2, const wchar_t* name,
                           const wchar_t* uid, const vc_TokenString& tokens)
{
    CatalogSelectorUser user;
    user.rights1 = rights1;
    user.rights2 = rights2;
    user.name = name ? name : L"";
    user.uid = uid ? uid : L"";
    user.tokens = &tokens;
    return user;
}

}  // namespace

CatalogSelectorUser CatalogSelectorUser::current()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    CatalogSelectorUser user;
    context.rightLists(user.rights1, user.rights2);
    user.name = context.currentUserName().asWChar();
    user.uid = context.currentUserUid();
    user.tokens = &context.selectorTokens();
    return user;
}

void CatalogSelectorLibrary::install(CatalogSelectorLibrary* library)
{
    g_library = library;
}

CatalogSelectorLibrary* CatalogSelectorLibrary::installed()
{
    return g_library;
}

int mfc_getCvcTimeStamps(const wchar_t* catalogId, vc_Collection<vc_String>& entryIds,
                         vc_Collection<vc_String>& typeCodes, vc_Collection<vc_String>* rights1,
                         vc_Collection<vc_String>* rights2, const wchar_t* userName, const wchar_t* userUid,
                         const vc_TokenString& selectorTokens, vc_Collection<vc_String>& stamps)
{
    if (!g_library)
        return 1;
    return g_library->getCvcTimeStamps(catalogId ? catalogId : L"", entryIds, typeCodes,
                                       userOf(rights1, rights2, userName, userUid, selectorTokens), stamps);
}

int mfc_UpdateCatalogObjects(const wchar_t* catalogId, vc_Collection<vc_String>& keys,
                             vc_Collection<vc_String>& typeCodes, vc_Collection<vc_Collection<vc_TokenString>>& rows,
                             vc_Collection<vc_String>* rights1, vc_Collection<vc_String>* rights2,
                             const wchar_t* userName, const wchar_t* userUid, const vc_TokenString& selectorTokens,
                             vc_Collection<vc_TokenString>& stamps)
{
    if (!g_library)
        return 1;
    return g_library->updateCatalogObjects(catalogId ? catalogId : L"", keys, typeCodes, rows,
                                           userOf(rights1, rights2, userName, userUid, selectorTokens), stamps);
}

int mfc_updateMovexItemId(const wchar_t* catalogId, vc_Collection<vc_String>& entryIds,
                          vc_Collection<vc_String>& typeCodes, vc_Collection<vc_String>* rights1,
                          vc_Collection<vc_String>* rights2, const wchar_t* userName, const wchar_t* userUid,
                          const vc_TokenString& selectorTokens, vc_Collection<vc_String>& itemNumbers)
{
    if (!g_library)
        return 1;
    return g_library->updateMovexItemId(catalogId ? catalogId : L"", entryIds, typeCodes,
                                        userOf(rights1, rights2, userName, userUid, selectorTokens), itemNumbers);
}

int mfc_quickMultiSelektor(const wchar_t* filter1, const wchar_t* filter2, vc_Collection<vc_TokenString>& preset,
                           vc_Collection<vc_Collection<vc_TokenString>>& items, vc_Collection<vc_String>* rights1,
                           vc_Collection<vc_String>* rights2, const wchar_t* userName, const wchar_t* userUid,
                           const vc_TokenString& selectorTokens, const wchar_t* language, const vc_TokenString* fields)
{
    if (!g_library)
        return 0;
    return g_library->quickMultiSelect(filter1 ? filter1 : L"", filter2 ? filter2 : L"", preset, items,
                                       userOf(rights1, rights2, userName, userUid, selectorTokens),
                                       language ? language : L"", fields);
}

int mfc_updateCatalogData(const wchar_t* filter, vc_Collection<vc_Collection<vc_TokenString>>& items, int flag,
                          const wchar_t* keyField, vc_Collection<vc_String>* rights1, vc_Collection<vc_String>* rights2,
                          const wchar_t* userName, const wchar_t* userUid, const vc_TokenString& selectorTokens)
{
    if (!g_library)
        return 0;
    return g_library->updateCatalogData(filter ? filter : L"", items, flag, keyField ? keyField : L"",
                                        userOf(rights1, rights2, userName, userUid, selectorTokens));
}
