#pragma once
// zel_CatalogSelector: the catalogue selector, an outside component that
// lets the user (or a silent search) choose an entry of a parts catalogue.
// The system only calls it. Without one installed, the built-in selector
// offers nothing: no part selector is available and nothing is chosen.

#include "vc_String.h"

#include <utility>
#include <vector>

class zel_CatalogSelector {
public:
    virtual ~zel_CatalogSelector();

    // The installed selector, or the built-in one that offers nothing.
    static zel_CatalogSelector* selector();
    // Installs a selector (not owned); null goes back to the built-in one.
    static void install(zel_CatalogSelector* selector);

    // Whether the named part selector (for example "CADENAS_PSOL") can be
    // offered.
    virtual bool isSelectorAvailable(const vc_String& name);

    // ===== objuser =====
    // The kind of entry the selector offers: 1 articles, 2 parts articles,
    // 4 the current article. One value for the program; the built-in
    // selector keeps it and starts with 1.
    virtual int selectorVersion();
    virtual void setSelectorVersion(int version);
    // An entry (property name and value pairs) chosen by the user for an
    // object type; typeCode and catalogId are taken in and give the entry's
    // back. 0 when nothing was chosen, as always with the built-in selector.
    using Values = std::vector<std::pair<vc_String, vc_String>>;
    virtual int showSelektor(vc_String& typeCode, vc_String& catalogId, Values& values, int mode);
    // ===== netentries =====
    // Lets the user choose the catalogues a project may use: names holds the
    // allowed ones (empty: all) and gets the user's choice; true when the
    // user confirmed a new list. The built-in selector asks nothing.
    virtual bool selectCatalogs(std::vector<vc_String>& /*names*/, int /*unitSystem*/, bool /*flag*/) { return false; }
    // Makes the names the selector's allowed catalogues (empty: all).
    virtual void setAllowedCatalogs(const std::vector<vc_String>& /*names*/) {}
};
