#pragma once
// zel_CatalogueSelector: our catalogue selector over the SQLite catalogue
// (SqliteCatalog), the dialog of the built-in catalogue selector.
//
// The dialog ("CatalogueSelector" of "igselect.vrf") lists the catalogue's
// articles (type, piping class, description); what the user types in its
// search line narrows the list to the articles that hold the text (in the
// type, the class or any value). OK (or a double click) takes the chosen
// row, Cancel nothing.
//
// Settings: CATALOG_FILE, the catalogue file (default "catalogue.sqlite" in
// the root path); CATALOG_SELECTOR_ROWS, the most articles listed at once
// (default 500).

#include "SqliteCatalog.h"
#include "vc_String.h"
#include "zel_InfoObject.h"

#include <cstddef>
#include <vector>

class VEditLine;
class VListBox;
class VWindow;

class zel_CatalogueSelectorDialog : public zel_InfoObject {
    V_CLASS(zel_CatalogueSelectorDialog)
public:
    zel_CatalogueSelectorDialog();
    explicit zel_CatalogueSelectorDialog(VWindow* owner);
    ~zel_CatalogueSelectorDialog() override;

    // Loads the layout, lists the catalogue's articles (at most limit) and
    // runs the dialog modally; the chosen article's entry, 0 for none.
    long long choose(SqliteCatalog& catalog, std::size_t limit);

    // The controls and the listed articles, for the callers' tests.
    VEditLine* searchLine() const { return m_search; }
    VListBox* articleList() const { return m_list; }
    const std::vector<SqliteCatalog::Article>& listed() const { return m_listed; }

protected:
    // OK takes the chosen row over before the dialog closes.
    void applyValues() override;

private:
    void refill();

    SqliteCatalog* m_catalog = nullptr;
    std::size_t m_limit = 0;
    VEditLine* m_search = nullptr;
    VListBox* m_list = nullptr;
    std::vector<SqliteCatalog::Article> m_listed;
    long long m_chosen = 0;
};

namespace zel_CatalogueSelector {

// The catalogue file of the setting CATALOG_FILE, else "catalogue.sqlite"
// in the root path.
vc_String catalogueFile();
// The most articles the selector lists at once (CATALOG_SELECTOR_ROWS, 500
// unless set to a positive number).
std::size_t listLimit();

}  // namespace zel_CatalogueSelector
