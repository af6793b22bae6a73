#include "zel_CatalogueSelector.h"

#include "InstallationCatalogue.h"
#include "win_codepage.h"

#include "kit.h"
#include "vc_Settings.h"
#include "zel_LangInterface.h"

#include <string>

V_CLASS_DEFINE(zel_CatalogueSelectorDialog, zel_InfoObject)

namespace zel_CatalogueSelector_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

}  // namespace zel_CatalogueSelector_cpp

namespace zcs = zel_CatalogueSelector_cpp;

zel_CatalogueSelectorDialog::zel_CatalogueSelectorDialog() : zel_InfoObject(nullptr) {}

zel_CatalogueSelectorDialog::zel_CatalogueSelectorDialog(VWindow* owner) : zel_InfoObject(owner) {}

zel_CatalogueSelectorDialog::~zel_CatalogueSelectorDialog() = default;

long long zel_CatalogueSelectorDialog::choose(SqliteCatalog& catalog, std::size_t limit)
{
    m_catalog = &catalog;
    m_limit = limit;
    m_chosen = 0;
    loadDialog(vc_String(L"igselect.vrf"), vc_String(L"CatalogueSelector"));
    if (!loadedDialog())
        return 0;
    bindStandardControls(nullptr);
    setText(zcs::text(L"TITLE_CATALOGUESELECTOR"));
    m_search = kit_cast<VEditLine>(findControl(vc_String(L"search")));
    m_list = kit_cast<VListBox>(findControl(vc_String(L"articles")));
    if (m_search != nullptr)
        m_search->uponTextChange([this] { refill(); });
    if (m_list != nullptr)
        m_list->uponDoubleClick([this] {
            if (m_list->chosenRow() >= 0)
                okPressed();
        });
    refill();
    showModal();
    const long long chosen = wasAccepted() != 0 ? m_chosen : 0;
    m_search = nullptr;
    m_list = nullptr;
    m_catalog = nullptr;
    return chosen;
}

void zel_CatalogueSelectorDialog::refill()
{
    if (m_catalog == nullptr || m_list == nullptr)
        return;
    const std::wstring wanted = m_search != nullptr ? m_search->text() : std::wstring();
    m_listed = m_catalog->articles(wanted, m_limit);
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(m_listed.size());
    for (const SqliteCatalog::Article& article : m_listed)
        // The type by its text; the list keeps the article's code for the choice.
        rows.push_back({zcs::text(article.typeCode.c_str()), article.pipeSpec, article.description});
    m_list->setRows({zcs::text(L"TEXT_CATALOGUE_TYPE"), zcs::text(L"TEXT_CATALOGUE_CLASS"),
                     zcs::text(L"TEXT_CATALOGUE_DESCRIPTION")},
                    {110, 90, 260}, std::move(rows));
    if (!m_listed.empty())
        m_list->setChosenRow(0);
}

void zel_CatalogueSelectorDialog::applyValues()
{
    const int row = m_list != nullptr ? m_list->chosenRow() : -1;
    m_chosen =
        row >= 0 && static_cast<std::size_t>(row) < m_listed.size() ? m_listed[static_cast<std::size_t>(row)].id : 0;
}

namespace zel_CatalogueSelector {

vc_String catalogueFile()
{
    return vc_String(win::utf8ToWide(InstallationCatalogue::file()).c_str());
}

std::size_t listLimit()
{
    return static_cast<std::size_t>(settings::CatalogSelectorRows.read());
}

}  // namespace zel_CatalogueSelector
