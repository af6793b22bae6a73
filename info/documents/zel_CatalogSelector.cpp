#include "zel_CatalogSelector.h"

#include "InstallationCatalogue.h"
#include "SqliteCatalog.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "vc_KelvornObject.h"
#include "zel_CatalogueSelector.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <algorithm>
#include <string>

V_CLASS_DEFINE(zel_CatalogueChoiceDialog, zel_InfoObject)

namespace zel_CatalogSelector_cpp {

int& version()
{
    static int value = 1;
    return value;
}

zel_CatalogSelector*& installed()
{
    static zel_CatalogSelector* selector = nullptr;
    return selector;
}

// The class the request names, every class of the catalogue without one.
std::wstring classOf(const zel_CatalogSelector::Request& request)
{
    return request.catalogId.isEmpty() ? std::wstring(L"*") : request.catalogId.wstr();
}

// The item gets the entry's values ("value;name"), the request the entry's class.
int handOut(SqliteCatalog& catalog, long long entry, zel_CatalogSelector::Request& request, vc_KelvornObject& item)
{
    if (entry == 0)
        return 0;
    for (const auto& [name, value] : catalog.entryValues(entry))
        item.properties.append(new vc_TokenString(vc_String(value + L";" + name), vc_String(L";")));
    request.catalogId = vc_String(catalog.pipeSpecOf(entry));
    return 1;
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The articles as the list's rows: type, piping class, description.
void showArticles(VListBox& list, const std::vector<SqliteCatalog::Article>& articles)
{
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(articles.size());
    for (const SqliteCatalog::Article& article : articles)
        rows.push_back({article.typeCode, article.pipeSpec, article.description});
    list.setRows({text(L"TEXT_CATALOGUE_TYPE"), text(L"TEXT_CATALOGUE_CLASS"), text(L"TEXT_CATALOGUE_DESCRIPTION")},
                 {110, 90, 260}, std::move(rows));
}

// The article of the list's chosen row; null for none.
const SqliteCatalog::Article* chosenOf(const VListBox* list, const std::vector<SqliteCatalog::Article>& articles)
{
    const int row = list != nullptr ? list->chosenRow() : -1;
    return row >= 0 && static_cast<std::size_t>(row) < articles.size() ? &articles[static_cast<std::size_t>(row)]
                                                                       : nullptr;
}

}  // namespace zel_CatalogSelector_cpp

// ===== the multiple choice =====

zel_CatalogueChoiceDialog::zel_CatalogueChoiceDialog() : zel_InfoObject(nullptr) {}

zel_CatalogueChoiceDialog::zel_CatalogueChoiceDialog(VWindow* owner) : zel_InfoObject(owner) {}

zel_CatalogueChoiceDialog::~zel_CatalogueChoiceDialog() = default;

std::vector<long long> zel_CatalogueChoiceDialog::choose(SqliteCatalog& catalog, std::size_t limit)
{
    m_catalog = &catalog;
    m_limit = limit;
    m_chosen.clear();
    m_handedOut.clear();
    loadDialog(vc_String(L"igselect.vrf"), vc_String(L"CatalogueChoice"));
    if (!loadedDialog())
        return {};
    bindStandardControls(nullptr);
    setText(zel_CatalogSelector_cpp::text(L"TITLE_CATALOGUECHOICE"));
    m_search = kit_cast<VEditLine>(findControl(vc_String(L"search")));
    m_list = kit_cast<VListBox>(findControl(vc_String(L"articles")));
    m_chosenList = kit_cast<VListBox>(findControl(vc_String(L"chosen")));
    if (m_search != nullptr)
        m_search->uponTextChange([this] { refill(); });
    if (m_list != nullptr)
        m_list->uponDoubleClick([this] { add(); });
    if (auto* button = kit_cast<VPushButton>(findControl(vc_String(L"addbutton"))))
        button->uponClick([this] { add(); });
    if (auto* button = kit_cast<VPushButton>(findControl(vc_String(L"removebutton"))))
        button->uponClick([this] { remove(); });
    refill();
    showChosen();
    showModal();
    std::vector<long long> chosen = wasAccepted() != 0 ? m_handedOut : std::vector<long long>();
    m_search = nullptr;
    m_list = nullptr;
    m_chosenList = nullptr;
    m_catalog = nullptr;
    return chosen;
}

void zel_CatalogueChoiceDialog::refill()
{
    if (m_catalog == nullptr || m_list == nullptr)
        return;
    m_listed = m_catalog->articles(m_search != nullptr ? m_search->text() : std::wstring(), m_limit);
    zel_CatalogSelector_cpp::showArticles(*m_list, m_listed);
    if (!m_listed.empty())
        m_list->setChosenRow(0);
}

void zel_CatalogueChoiceDialog::add()
{
    const SqliteCatalog::Article* article = zel_CatalogSelector_cpp::chosenOf(m_list, m_listed);
    if (article == nullptr)
        return;
    const long long id = article->id;
    if (std::none_of(m_chosen.begin(), m_chosen.end(), [id](const SqliteCatalog::Article& a) { return a.id == id; }))
        m_chosen.push_back(*article);
    showChosen();
}

void zel_CatalogueChoiceDialog::remove()
{
    const int row = m_chosenList != nullptr ? m_chosenList->chosenRow() : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= m_chosen.size())
        return;
    m_chosen.erase(m_chosen.begin() + row);
    showChosen();
    if (!m_chosen.empty())
        m_chosenList->setChosenRow(std::min(row, static_cast<int>(m_chosen.size()) - 1));
}

void zel_CatalogueChoiceDialog::showChosen()
{
    if (m_chosenList != nullptr)
        zel_CatalogSelector_cpp::showArticles(*m_chosenList, m_chosen);
}

void zel_CatalogueChoiceDialog::applyValues()
{
    m_handedOut.clear();
    for (const SqliteCatalog::Article& article : m_chosen)
        m_handedOut.push_back(article.id);
}

std::vector<long long> zel_CatalogueChoice::chooseEntries(SqliteCatalog& catalog)
{
    zel_CatalogueChoiceDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.choose(catalog, zel_CatalogueSelector::listLimit());
}

// ===== the selector =====

zel_CatalogSelector::~zel_CatalogSelector() = default;

zel_CatalogSelector* zel_CatalogSelector::selector()
{
    static zel_CatalogSelector builtIn;
    zel_CatalogSelector* selector = zel_CatalogSelector_cpp::installed();
    return selector != nullptr ? selector : &builtIn;
}

void zel_CatalogSelector::install(zel_CatalogSelector* selector)
{
    zel_CatalogSelector_cpp::installed() = selector;
}

bool zel_CatalogSelector::isInstalled()
{
    return zel_CatalogSelector_cpp::installed() != nullptr;
}

bool zel_CatalogSelector::isSelectorAvailable(const vc_String&)
{
    return false;
}

int zel_CatalogSelector::selectorVersion()
{
    return zel_CatalogSelector_cpp::version();
}

void zel_CatalogSelector::setSelectorVersion(int version)
{
    zel_CatalogSelector_cpp::version() = version;
}

int zel_CatalogSelector::showSelektor(vc_String&, vc_String&, Values&, int)
{
    return 0;
}

// The user chooses the article in our own selector dialog over the
// installation's catalogue; none when it cannot be opened or nothing is
// chosen.
int zel_CatalogSelector::mfc_showSelektor(Request& request, vc_KelvornObject& item, int, bool)
{
    SqliteCatalog* catalog = InstallationCatalogue::instance().catalogue();
    if (catalog == nullptr) {
        // The user asked for the selector: a catalogue that is not there is
        // told, not only written into the error file.
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage((zel_LangInterface::langStr(vc_String(L"CATALOG_FILE_NOT_OPENED")).wstr() + L" " +
                                 zel_CatalogueSelector::catalogueFile().wstr())
                                    .c_str());
        return 0;
    }
    zel_CatalogueSelectorDialog dialog(giu_GuiContext::instance().dialogParent());
    const long long entry = dialog.choose(*catalog, zel_CatalogueSelector::listLimit());
    if (entry == 0)
        return 0;
    for (const SqliteCatalog::Article& article : dialog.listed())
        if (article.id == entry)
            request.typeCode = vc_String(article.typeCode.c_str());
    return zel_CatalogSelector_cpp::handOut(*catalog, entry, request, item);
}

// The first entry of the installation's catalogue, of the request's type and
// class, that meets every filter line ("0;1;" name, operator, value).
int zel_CatalogSelector::mfc_quickSelektor(Request& request, vc_KelvornObject& item)
{
    SqliteCatalog* catalog = InstallationCatalogue::instance().catalogue();
    if (catalog == nullptr || request.typeCode.isEmpty())
        return 0;
    vc_TokenString query(vc_String(L"0;1"), vc_String(L";"));
    if (request.filterLines != nullptr)
        for (uint32_t i = 0; i < request.filterLines->count(); ++i)
            if (const vc_TokenString* line = request.filterLines->at(i))
                for (int w = 2; w < line->wordNumber(); ++w)
                    query.addWord(line->word(w));
    const long long entry =
        catalog->findEntry(zel_CatalogSelector_cpp::classOf(request), request.typeCode.wstr(), query);
    return zel_CatalogSelector_cpp::handOut(*catalog, entry, request, item);
}

// The user chooses the entries in the installed multiple choice over the
// installation's catalogue; each chosen entry gives one line "value;name" per
// wanted property it has, in the order of the wanted names.
int zel_CatalogSelector::mfc_quickMultiSelektor(Request&, const vc_Collection<vc_String>& wantedNames,
                                                vc_Collection<vc_TokenString>& lines)
{
    SqliteCatalog* catalog = InstallationCatalogue::instance().catalogue();
    CatalogueChoiceDialog* choice = CatalogueChoiceDialog::installed();
    if (catalog == nullptr || choice == nullptr)
        return 0;
    int handed = 0;
    for (const long long entry : choice->chooseEntries(*catalog)) {
        const SqliteCatalog::Values values = catalog->entryValues(entry);
        for (std::uint32_t w = 0; w < wantedNames.count(); ++w) {
            const vc_String* wanted = wantedNames.at(w);
            if (wanted == nullptr || wanted->isEmpty())
                continue;
            for (const auto& [name, value] : values)
                if (name == wanted->wstr()) {
                    lines.append(new vc_TokenString(vc_String((value + L";" + name).c_str()), vc_String(L";")));
                    break;
                }
        }
        ++handed;
    }
    return handed;
}

// The entry of the installation's catalogue whose CATALOG_GUID is the item text.
int zel_CatalogSelector::mfc_getCatalogItem(const vc_String& itemText, Request& request, vc_KelvornObject& item)
{
    SqliteCatalog* catalog = InstallationCatalogue::instance().catalogue();
    if (catalog == nullptr || itemText.isEmpty())
        return 0;
    const long long entry = catalog->findEntryByValue(zel_CatalogSelector_cpp::classOf(request),
                                                      request.typeCode.wstr(), L"CATALOG_GUID", itemText.wstr());
    return zel_CatalogSelector_cpp::handOut(*catalog, entry, request, item);
}
