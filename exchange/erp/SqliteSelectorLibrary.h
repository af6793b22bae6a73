#pragma once
// SqliteSelectorLibrary: the catalogue selector library over our SQLite
// catalogue (SqliteCatalog). A catalogue is the entries of one piping
// class (pipeSpec) of the file; the catalogue name of the calls is that
// class's name. An entry is found by its "CATALOG_GUID" value (a
// configuration by its "CFGGUID"), of the object's type code when one is
// given. An entry's time stamp is its value "CATALOG_TIMESTAMP", which the
// parts taken from the catalogue carry along.
//
// Time stamps: per identifier the entry's stamp. An identifier that is no
// entry's "CATALOG_GUID" and holds a ":" is read as a property name and a
// value ("NAME:value"), the first entry with that value giving the stamp.
// Anything else (also the placeholder "'ABC'") gives the empty stamp.
//
// Update, per object: the key's entry ("CATALOG_GUID=g" or "CFGGUID=c";
// none: bit 1, or bit 2 for a configuration; a configuration whose stamp
// names a "CATALOG_GUID" that no entry has: bit 4); an entry whose stamp is
// not the object's (word 0 of its stamp) was changed by someone else since and
// is left alone (bit 8). Otherwise the rows' values that differ from the
// entry's are stored with a new time stamp, which becomes word 0 of the
// object's stamp; without a difference the entry and its stamp stay. Objects
// of one call that took the same entry (the objects of a sum row) all get the
// entry's new stamp: the change made for the first is not someone else's.
//
// Item numbers: each entry found gets its "KMST_ITEMID"; the result is the
// number of identifiers that found no entry.
//
// Catalogue data: each item's entries (word 0 the value, word 1 the name)
// are stored into the entry whose keyField value (in any piping class for
// the filter "*") is the item's value of that name, with a new time stamp
// when a value changed.
// The result is 1 when every item found its entry and was stored, else 0.
//
// Multiple choice: the user chooses articles in the installed choice dialog
// (CatalogueChoiceDialog; none installed: nothing is chosen). Each chosen
// entry becomes one item with an entry (value, name) per value it has, in
// the order stored, or, with a field list, per field the entry has a value
// for, in the field list's order. The catalogue's values carry no unit. The
// result is the number of items handed out, 0 when the user cancelled or
// chose nothing. The two filters and the preset restrict nothing: every
// piping class's articles are offered.
//
// The user's rights and tokens restrict nothing here: the catalogue file's
// own access rights decide who may change it.

#include "CatalogSelectorLibrary.h"

#include <vector>

class SqliteCatalog;

// The user's multiple choice among a catalogue's articles, shown by the
// library's multiple choice. A program with a user installs its dialog (the
// information layer's start-up installs the catalogue choice dialog).
class CatalogueChoiceDialog {
public:
    virtual ~CatalogueChoiceDialog() = default;
    // The entries the user chose, in the order chosen, each once; empty when
    // the user cancelled or chose none.
    virtual std::vector<long long> chooseEntries(SqliteCatalog& catalog) = 0;

    // The process's dialog (not owned; null removes it) and the installed one.
    static void install(CatalogueChoiceDialog* dialog);
    static CatalogueChoiceDialog* installed();
};

class SqliteSelectorLibrary : public CatalogSelectorLibrary {
public:
    // The catalogue is not owned; it must have been opened for update for the two changing calls.
    explicit SqliteSelectorLibrary(SqliteCatalog& catalog) : m_fixed(&catalog) {}
    // The library over the installation's catalogue (InstallationCatalogue),
    // which the programs install (installInstallationCatalogue). A catalogue
    // that cannot be opened answers as no library does: no stamps (1), no
    // entry (bit 1), every item number missing, nothing written.
    static SqliteSelectorLibrary& installation();

    int getCvcTimeStamps(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                         const vc_Collection<vc_String>& typeCodes, const CatalogSelectorUser& user,
                         vc_Collection<vc_String>& stamps) override;
    int updateCatalogObjects(const wchar_t* catalogId, const vc_Collection<vc_String>& keys,
                             const vc_Collection<vc_String>& typeCodes,
                             const vc_Collection<vc_Collection<vc_TokenString>>& rows, const CatalogSelectorUser& user,
                             vc_Collection<vc_TokenString>& stamps) override;
    int updateMovexItemId(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                          const vc_Collection<vc_String>& typeCodes, const CatalogSelectorUser& user,
                          const vc_Collection<vc_String>& itemNumbers) override;
    int quickMultiSelect(const wchar_t* filter1, const wchar_t* filter2, const vc_Collection<vc_TokenString>& preset,
                         vc_Collection<vc_Collection<vc_TokenString>>& items, const CatalogSelectorUser& user,
                         const wchar_t* language, const vc_TokenString* fields) override;
    int updateCatalogData(const wchar_t* filter, const vc_Collection<vc_Collection<vc_TokenString>>& items, int flag,
                          const wchar_t* keyField, const CatalogSelectorUser& user) override;

private:
    SqliteSelectorLibrary() = default;
    // The catalogue the calls go to; null when it is not open.
    SqliteCatalog* current() const;

    SqliteCatalog* m_fixed = nullptr;  // null: the installation's
};
