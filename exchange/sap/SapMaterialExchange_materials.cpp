// The catalogue runs of the material exchange: catalogue items chosen by the
// user go to SAP ("MAT") or are looked up there ("ABG"), and what SAP answers
// goes back into the catalogue. The selector library does the choosing and
// the updating; the main view's exchange asks the registered error manager
// instead, whose request writer takes the tag column from the project.

#include "SapMaterialExchange.h"

#include "CatalogSelectorLibrary.h"
#include "ErpLineTable.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <string>
#include <vector>

namespace {

constexpr int kExportMode = 0;
constexpr int kImportMode = 1;

// The selector library's items: lists of token-string entries.
using LibraryItems = vc_Collection<vc_Collection<vc_TokenString>>;

void clearLibraryItems(LibraryItems& items)
{
    for (uint32_t i = 0; i < items.count(); ++i)
        if (vc_Collection<vc_TokenString>* item = items.at(i))
            item->clearAndDestroy();
    items.clearAndDestroy();
}

// The chosen items as exchange lines: value, property and unit of each entry.
void appendChosen(const LibraryItems& chosen, SapItemList& items)
{
    for (uint32_t i = 0; i < chosen.count(); ++i) {
        auto* line = new SapExchangeLine();
        if (const vc_Collection<vc_TokenString>* item = chosen.at(i))
            for (uint32_t e = 0; e < item->count(); ++e)
                if (const vc_TokenString* entry = item->at(e))
                    line->append(ErpLineTable::pairOfPeerEntry(*entry));
        items.append(line);
    }
}

// The result lines as the library's items; each word of an entry reads
// back whole, a value holding ";" among them.
void appendForLibrary(const SapItemList& items, LibraryItems& library)
{
    for (uint32_t i = 0; i < items.count(); ++i) {
        auto* item = new vc_Collection<vc_TokenString>();
        if (const SapExchangeLine* line = items.at(i))
            for (uint32_t e = 0; e < line->count(); ++e)
                if (const ErpPair* pair = line->at(e))
                    item->append(ErpLineTable::peerEntryOfPair(*pair));
        library.append(item);
    }
}

// The user data every catalogue call hands on.
struct SelectorUser {
    vc_Collection<vc_String>* rights1 = nullptr;
    vc_Collection<vc_String>* rights2 = nullptr;
    zel_UcString name;
    std::wstring uid;
    vc_TokenString* tokens = nullptr;

    SelectorUser()
    {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        context.rightLists(rights1, rights2);
        name = context.currentUserName();
        uid = context.currentUserUid() ? context.currentUserUid() : L"";
        tokens = &context.selectorTokens();
    }
};

}  // namespace

bool SapMaterialExchange::exportMaterialsToSap()
{
    return runCatalogExchange(kExportMode, false);
}

bool SapMaterialExchange::importMaterialsFromSap()
{
    return runCatalogExchange(kImportMode, false);
}

bool SapMaterialExchange::exportMaterialsToSapViaErrorManager()
{
    return runCatalogExchange(kExportMode, true);
}

bool SapMaterialExchange::importMaterialsFromSapViaErrorManager()
{
    return runCatalogExchange(kImportMode, true);
}

bool SapMaterialExchange::runCatalogExchange(int runMode, bool viaErrorManager)
{
    vc_String parameterFile, fields, requestFile, resultFile, assignFile, defaultFile, configFile;
    if (!readSapParameterFile(runMode, parameterFile, fields, requestFile, resultFile, assignFile, defaultFile,
                              configFile))
        return false;
    readAssignTable(assignFile);
    readDefaultTable(defaultFile);
    readConfigTable(configFile);

    // The import asks the selector for the values SAP is to look up, in the
    // language of the user; the export takes every value of an item.
    const bool import = runMode == kImportMode;
    vc_TokenString fieldList;
    for (const vc_String& field : ErpLineTable::wordsOf(fields, L";"))
        fieldList.addWord(sapPropertyName(field));
    const vc_String language = import ? vc_Environment::language() : vc_String();
    const vc_TokenString* askedFields = import ? &fieldList : nullptr;

    SelectorUser user;
    LibraryItems library(100000);
    vc_Collection<vc_TokenString> preset;
    int chosen = 0;
    if (viaErrorManager) {
        if (zel_ErrorManager* manager = ow_GlobalContext::instance().errorManager())
            chosen = manager->selectCatalogItems(vc_String(L"*"), vc_String(L"*"), preset, library, user.rights1,
                                                 user.rights2, user.name, user.uid.c_str(), *user.tokens, language,
                                                 askedFields);
    } else {
        chosen = mfc_quickMultiSelektor(L"*", L"*", preset, library, user.rights1, user.rights2, user.name.asWChar(),
                                        user.uid.c_str(), *user.tokens, language.asWChar(), askedFields);
    }
    SapItemList items;
    appendChosen(library, items);
    clearLibraryItems(library);
    if (chosen == 0) {
        clearItems(items);
        return false;
    }

    const bool written = viaErrorManager ? writeTaggedMaterialRequest(runMode, nullptr, requestFile, fields, items)
                                         : writeMaterialRequest(runMode, nullptr, requestFile, fields, items);
    clearItems(items);
    if (!written)
        return false;
    if (!runBridge(parameterFile, vc_String(import ? L"ABG" : L"MAT"), false))
        return false;
    if (!readMaterialResult(runMode, nullptr, resultFile, items)) {
        clearItems(items);
        return false;
    }

    appendForLibrary(items, library);
    clearItems(items);
    int updated = 0;
    if (viaErrorManager) {
        if (zel_ErrorManager* manager = ow_GlobalContext::instance().errorManager())
            updated = manager->updateCatalogData(vc_String(L"*"), library, 0, vc_String(L"ITEMKEY"), user.rights1,
                                                 user.rights2, user.name, user.uid.c_str(), *user.tokens);
    } else {
        updated = mfc_updateCatalogData(L"*", library, 0, L"ITEMKEY", user.rights1, user.rights2, user.name.asWChar(),
                                        user.uid.c_str(), *user.tokens);
    }
    clearLibraryItems(library);
    return updated != 0;
}

bool SapMaterialExchange::writeTaggedMaterialRequest(int runMode, zel_PropertyObject* project, const vc_String& file,
                                                     const vc_String& fields, const SapItemList& items)
{
    vc_String tag(L"PLANT_BMK");
    if (project) {
        const vc_String tagging = project->getPropertyValue(L"SAP_TAGGING");
        if (!tagging.isEmpty())
            tag = tagging;
    }
    return writeMaterialRequest(runMode, project, file, fields, items, tag);
}
