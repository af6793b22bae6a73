#pragma once
// zel_CatalogSelector: the catalogue selector, an outside component that
// lets the user (or a silent search) choose an entry of a parts catalogue.
// The system only calls it. Without one installed, the built-in selector
// answers the searches without a user from the installation's catalogue
// (InstallationCatalogue, the file of the setting CATALOG_FILE): the silent
// search (mfc_quickSelektor) and the item of an item text (mfc_getCatalogItem,
// the entry's CATALOG_GUID); the dialog selector (mfc_showSelektor) shows
// our own selector dialog over that catalogue, and its multiple choice
// (mfc_quickMultiSelektor) the installed choice dialog over it. It offers
// no part selector.
//
// The catalogue selector library's multiple choice (the SAP material runs)
// is our choice dialog (zel_CatalogueChoiceDialog), which the information
// layer's start-up installs (zel_CatalogueChoice).

#include "SqliteCatalog.h"
#include "SqliteSelectorLibrary.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_InfoObject.h"

#include <cstddef>
#include <utility>
#include <vector>

class VEditLine;
class VListBox;
class VWindow;
class vc_KelvornObject;

// The catalogue's multiple choice ("CatalogueChoice" of "igselect.vrf"): the
// search line narrows the list of the catalogue's articles as in the
// selector dialog; Add (or a double click) puts the article chosen there on
// the list of the chosen articles, once; Remove takes the one chosen there
// off again. OK hands out the chosen articles in the order they were added,
// Cancel none.
class zel_CatalogueChoiceDialog : public zel_InfoObject {
    V_CLASS(zel_CatalogueChoiceDialog)
public:
    zel_CatalogueChoiceDialog();
    explicit zel_CatalogueChoiceDialog(VWindow* owner);
    ~zel_CatalogueChoiceDialog() override;

    // Loads the layout, lists the catalogue's articles (at most limit at
    // once) and runs the dialog modally; the chosen articles' entries, none
    // when cancelled.
    std::vector<long long> choose(SqliteCatalog& catalog, std::size_t limit);

    // The controls and the articles listed and chosen, for the callers' tests.
    VEditLine* searchLine() const { return m_search; }
    VListBox* articleList() const { return m_list; }
    VListBox* chosenList() const { return m_chosenList; }
    const std::vector<SqliteCatalog::Article>& listed() const { return m_listed; }
    const std::vector<SqliteCatalog::Article>& chosen() const { return m_chosen; }

protected:
    // OK hands out the chosen articles.
    void applyValues() override;

private:
    void refill();
    void add();
    void remove();
    void showChosen();

    SqliteCatalog* m_catalog = nullptr;
    std::size_t m_limit = 0;
    VEditLine* m_search = nullptr;
    VListBox* m_list = nullptr;
    VListBox* m_chosenList = nullptr;
    std::vector<SqliteCatalog::Article> m_listed;
    std::vector<SqliteCatalog::Article> m_chosen;
    std::vector<long long> m_handedOut;
};

// The catalogue selector library's multiple choice in our choice dialog,
// owned by the program's dialog parent.
class zel_CatalogueChoice : public CatalogueChoiceDialog {
public:
    std::vector<long long> chooseEntries(SqliteCatalog& catalog) override;
};

class zel_CatalogSelector {
public:
    virtual ~zel_CatalogSelector();

    // The installed selector, or the built-in one that offers nothing.
    static zel_CatalogSelector* selector();
    // Installs a selector (not owned); null goes back to the built-in one.
    static void install(zel_CatalogSelector* selector);
    // Whether a selector is installed (the built-in one chooses no catalogues).
    static bool isInstalled();

    // Whether the named part selector (for example "CADENAS_PSOL") can be
    // offered.
    virtual bool isSelectorAvailable(const vc_String& name);

    // ===== the kind of entry offered =====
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
    // ===== the catalogues of a project =====
    // Lets the user choose the catalogues a project may use: names holds the
    // allowed ones (empty: all) and gets the user's choice; true when the
    // user confirmed a new list. The built-in selector asks nothing.
    virtual bool selectCatalogs(std::vector<vc_String>& /*names*/, int /*unitSystem*/, bool /*flag*/) { return false; }
    // Makes the names the selector's allowed catalogues (empty: all).
    virtual void setAllowedCatalogs(const std::vector<vc_String>& /*names*/) {}
    // ===== selector calls =====
    // What every selector call of the take-over hands in: the type code and
    // the catalogue id (in, and out with the chosen entry's), the filter
    // lines ("0;1;" property name, operator, value), the two right lists of
    // the user manager, the user's name and id ("P_uid"), the selector
    // tokens and the language. The result item is handed in empty and stays
    // the caller's.
    struct Request {
        vc_String typeCode;
        vc_String catalogId;
        vc_Collection<vc_TokenString>* filterLines = nullptr;
        vc_Collection<vc_String>* rightNames = nullptr;
        vc_Collection<vc_String>* rightValues = nullptr;
        vc_String userName;
        vc_String userId;
        vc_TokenString selectorTokens;
        vc_String language;
    };
    // The dialog selector; non-zero when an entry was chosen (the request's
    // type code and catalogue id are then the entry's, the item holds it:
    // one line "value;name" per value of the entry). The built-in selector
    // shows our own selector dialog over the installation's catalogue.
    virtual int mfc_showSelektor(Request& request, vc_KelvornObject& item, int number, bool mode);
    // The same without a dialog: the entry the filter lines determine.
    virtual int mfc_quickSelektor(Request& request, vc_KelvornObject& item);
    // The property lines of every chosen entry, with the wanted property
    // names, appended to lines; the result code means nothing.
    virtual int mfc_quickMultiSelektor(Request& request, const vc_Collection<vc_String>& wantedNames,
                                       vc_Collection<vc_TokenString>& lines);
    // The catalogue item of an item text; 0 when nothing was found, else the
    // request's catalogue id and the item hold the entry.
    virtual int mfc_getCatalogItem(const vc_String& itemText, Request& request, vc_KelvornObject& item);
};
