#pragma once
// The catalogue selector library: the three calls through which the catalogue
// version check, the catalogue update after an ERP exchange and the Movex item
// numbers reach the catalogue. Every call concerns the objects of one
// catalogue: the catalogue's name first, then lists with one entry per object
// in the same order, then the current user's data, then one more list aligned
// with the objects. The lists stay the caller's.
//
// The calls go to the library installed in the process
// (CatalogSelectorLibrary::install; a host with a catalogue installs one over
// its catalogue file, tests install their own). With none installed
// the catalogue cannot be asked: the time stamps answer 1 and no stamp, the
// update answers the bit 1 (no entry found) and changes nothing, the item
// numbers are not stored, nothing is chosen and nothing updated.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

// The current user's data that every call hands on, in the order of the calls.
struct CatalogSelectorUser {
    vc_Collection<vc_String>* rights1 = nullptr;
    vc_Collection<vc_String>* rights2 = nullptr;
    const wchar_t* name = L"";
    const wchar_t* uid = L"";
    const vc_TokenString* tokens = nullptr;

    // The logged-in user's data from the global context.
    static CatalogSelectorUser current();
};

class CatalogSelectorLibrary {
public:
    virtual ~CatalogSelectorLibrary() = default;

    // Appends one stamp per entry identifier (a new vc_String, the caller's),
    // empty when the entry is not available. 0 when the catalogue was asked.
    virtual int getCvcTimeStamps(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                                 const vc_Collection<vc_String>& typeCodes, const CatalogSelectorUser& user,
                                 vc_Collection<vc_String>& stamps) = 0;
    // Updates the entries named by the keys ("CFGGUID=..." or "CATALOG_GUID=...")
    // with the rows (word 0 the name, word 1 the value) of the same position.
    // The rows, and the entries of the item lists below, are read word by
    // word: a word holding ";" comes with another separator
    // (ErpLineTable::peerEntry). Stamps holds, per
    // entry, the object's stamp split at "=", and afterwards word 0 is the
    // entry's new time stamp. The bits 1 (no entry for a key), 2 (no
    // configuration for a key), 4 (a configuration without its configured
    // entry) and 8 (the entry changed since the object's stamp).
    virtual int updateCatalogObjects(const wchar_t* catalogId, const vc_Collection<vc_String>& keys,
                                     const vc_Collection<vc_String>& typeCodes,
                                     const vc_Collection<vc_Collection<vc_TokenString>>& rows,
                                     const CatalogSelectorUser& user, vc_Collection<vc_TokenString>& stamps) = 0;
    // Stores the item number of each entry; the result is not looked at.
    virtual int updateMovexItemId(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                                  const vc_Collection<vc_String>& typeCodes, const CatalogSelectorUser& user,
                                  const vc_Collection<vc_String>& itemNumbers) = 0;

    // The multiple choice of catalogue items under the two catalogue filters
    // ("*": every catalogue): each chosen item becomes one list of entries
    // in items (words: value, property, an empty word and the unit of a
    // magnitude), restricted to the fields
    // when given. 0 when nothing was chosen; a library without a user to
    // choose chooses nothing.
    virtual int quickMultiSelect(const wchar_t* /*filter1*/, const wchar_t* /*filter2*/,
                                 const vc_Collection<vc_TokenString>& /*preset*/,
                                 vc_Collection<vc_Collection<vc_TokenString>>& /*items*/,
                                 const CatalogSelectorUser& /*user*/, const wchar_t* /*language*/,
                                 const vc_TokenString* /*fields*/)
    {
        return 0;
    }
    // Writes the items' values into the catalogue entries their keyField
    // entry names, under the filter ("*": every catalogue). Not 0 when every
    // item was written.
    virtual int updateCatalogData(const wchar_t* /*filter*/,
                                  const vc_Collection<vc_Collection<vc_TokenString>>& /*items*/, int /*flag*/,
                                  const wchar_t* /*keyField*/, const CatalogSelectorUser& /*user*/)
    {
        return 0;
    }

    // The process's library (not owned; null removes it) and the installed one.
    static void install(CatalogSelectorLibrary* library);
    static CatalogSelectorLibrary* installed();
};

// The library's calls, arguments in the library's order.
int mfc_getCvcTimeStamps(const wchar_t* catalogId, vc_Collection<vc_String>& entryIds,
                         vc_Collection<vc_String>& typeCodes, vc_Collection<vc_String>* rights1,
                         vc_Collection<vc_String>* rights2, const wchar_t* userName, const wchar_t* userUid,
                         const vc_TokenString& selectorTokens, vc_Collection<vc_String>& stamps);
int mfc_UpdateCatalogObjects(const wchar_t* catalogId, vc_Collection<vc_String>& keys,
                             vc_Collection<vc_String>& typeCodes, vc_Collection<vc_Collection<vc_TokenString>>& rows,
                             vc_Collection<vc_String>* rights1, vc_Collection<vc_String>* rights2,
                             const wchar_t* userName, const wchar_t* userUid, const vc_TokenString& selectorTokens,
                             vc_Collection<vc_TokenString>& stamps);
int mfc_updateMovexItemId(const wchar_t* catalogId, vc_Collection<vc_String>& entryIds,
                          vc_Collection<vc_String>& typeCodes, vc_Collection<vc_String>* rights1,
                          vc_Collection<vc_String>* rights2, const wchar_t* userName, const wchar_t* userUid,
                          const vc_TokenString& selectorTokens, vc_Collection<vc_String>& itemNumbers);
int mfc_quickMultiSelektor(const wchar_t* filter1, const wchar_t* filter2, vc_Collection<vc_TokenString>& preset,
                           vc_Collection<vc_Collection<vc_TokenString>>& items, vc_Collection<vc_String>* rights1,
                           vc_Collection<vc_String>* rights2, const wchar_t* userName, const wchar_t* userUid,
                           const vc_TokenString& selectorTokens, const wchar_t* language, const vc_TokenString* fields);
int mfc_updateCatalogData(const wchar_t* filter, vc_Collection<vc_Collection<vc_TokenString>>& items, int flag,
                          const wchar_t* keyField, vc_Collection<vc_String>* rights1, vc_Collection<vc_String>* rights2,
                          const wchar_t* userName, const wchar_t* userUid, const vc_TokenString& selectorTokens);
