#include "mfc_selectText.h"

#include "kit.h"
#include "kit_Notifier.h"
#include "owu_DictionaryText.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "zel_LangInterface.h"
#include "zel_LanguageTexts.h"

#include <algorithm>
#include <cwctype>

namespace mfc_selectText_cpp {

int columnOf(const std::vector<std::wstring>& header, const vc_String& language)
{
    if (language.isEmpty())
        return -1;
    const std::wstring wanted = vc_upper(language.wstr());
    for (std::size_t i = 0; i < header.size(); ++i)
        if (vc_upper(header[i]) == wanted)
            return int(i);
    return -1;
}

std::wstring cellOf(const std::vector<std::wstring>& cells, int column)
{
    return column >= 0 && std::size_t(column) < cells.size() ? cells[std::size_t(column)] : std::wstring();
}

}  // namespace mfc_selectText_cpp

namespace selecttext = mfc_selectText_cpp;

V_CLASS_DEFINE(mfc_SelectTextDialog, zel_InfoObject)

mfc_SelectTextDialog::mfc_SelectTextDialog() : zel_InfoObject(nullptr) {}

mfc_SelectTextDialog::mfc_SelectTextDialog(VWindow* owner, const vc_String& dictionaryFile,
                                           const vc_String& firstLanguage, const vc_String& secondLanguage,
                                           const vc_String& currentText)
    : zel_InfoObject(owner), m_answer(zel_LanguageTexts::kCancelled)
{
    m_entries = readDictionary(dictionaryFile, firstLanguage, secondLanguage);
    m_hasSecondLanguage = !secondLanguage.isEmpty();
    // The languages name the columns; a project without a first language
    // still shows its entries.
    m_firstTitle = firstLanguage.isEmpty() ? zel_LangInterface::langStr(vc_String(L"TEXT_SELECTTEXT_FIRST")).wstr()
                                           : firstLanguage.wstr();
    m_secondTitle = secondLanguage.wstr();
    loadDialog(vc_String(L"igtexts.vrf"), vc_String(L"SelectText"));
    if (!isLoaded())
        return;
    m_firstText = kit_cast<VEditLine>(findControl(vc_String(L"firsttext")));
    m_secondText = kit_cast<VEditLine>(findControl(vc_String(L"secondtext")));
    m_entryList = kit_cast<VListBox>(findControl(vc_String(L"entries")));
    if (VWindow* label = findControl(vc_String(L"firstlabel")))
        label->setText(m_firstTitle);
    if (VWindow* label = findControl(vc_String(L"secondlabel"))) {
        label->setText(secondLanguage.wstr());
        if (!m_hasSecondLanguage)
            label->hide();
    }
    if (m_secondText != nullptr && !m_hasSecondLanguage)
        m_secondText->hide();
    if (m_firstText != nullptr)
        m_firstText->setText(currentText.wstr());
    if (auto* find = kit_cast<VPushButton>(findControl(vc_String(L"findbutton"))))
        find->uponClick([this] { narrow(); });
    if (m_entryList != nullptr)
        m_entryList->uponRowChosen([this] { takeChosenRow(); });
    bindStandardControls(nullptr);
    narrow();
}

mfc_SelectTextDialog::~mfc_SelectTextDialog() = default;

std::vector<mfc_SelectTextDialog::Entry> mfc_SelectTextDialog::readDictionary(const vc_String& path,
                                                                              const vc_String& firstLanguage,
                                                                              const vc_String& secondLanguage)
{
    std::vector<Entry> entries;
    owu_DictionaryText text;
    if (path.isEmpty() || !text.read(path) || text.lineCount() == 0)
        return entries;
    const std::vector<std::wstring> header = vc_split(text.line(0).wstr(), L';');
    const int first = selecttext::columnOf(header, firstLanguage);
    const int second = selecttext::columnOf(header, secondLanguage);
    if (first < 0)
        return entries;
    for (std::size_t i = 1; i < text.lineCount(); ++i) {
        if (owu_DictionaryText::isComment(text.line(i)))
            continue;
        const std::vector<std::wstring> cells = vc_split(text.line(i).wstr(), L';');
        std::wstring firstText = selecttext::cellOf(cells, first);
        if (!firstText.empty())
            entries.emplace_back(std::move(firstText), selecttext::cellOf(cells, second));
    }
    return entries;
}

void mfc_SelectTextDialog::narrow()
{
    const std::wstring typed = m_firstText != nullptr ? vc_lower(m_firstText->text()) : std::wstring();
    m_shown.clear();
    for (const Entry& entry : m_entries)
        if (typed.empty() || vc_lower(entry.first).find(typed) != std::wstring::npos)
            m_shown.push_back(entry);
    if (m_entryList == nullptr)
        return;
    std::vector<std::wstring> titles{m_firstTitle};
    // Room is left for the vertical scroll bar.
    const int room = std::max(m_entryList->frame().width - 24, 40);
    std::vector<int> widths{m_hasSecondLanguage ? room / 2 : room};
    if (m_hasSecondLanguage) {
        titles.push_back(m_secondTitle);
        widths.push_back(room - widths.front());
    }
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(m_shown.size());
    for (const Entry& entry : m_shown)
        rows.push_back(m_hasSecondLanguage ? std::vector<std::wstring>{entry.first, entry.second}
                                           : std::vector<std::wstring>{entry.first});
    m_entryList->setRows(std::move(titles), std::move(widths), std::move(rows));
}

void mfc_SelectTextDialog::takeChosenRow()
{
    const int row = m_entryList != nullptr ? m_entryList->chosenRow() : -1;
    if (row < 0 || std::size_t(row) >= m_shown.size())
        return;
    if (m_firstText != nullptr)
        m_firstText->setText(m_shown[std::size_t(row)].first);
    if (m_secondText != nullptr && m_hasSecondLanguage)
        m_secondText->setText(m_shown[std::size_t(row)].second);
}

vc_String mfc_SelectTextDialog::answer() const
{
    std::wstring text = m_firstText != nullptr ? m_firstText->text() : std::wstring();
    const std::wstring second = m_secondText != nullptr && m_hasSecondLanguage ? m_secondText->text() : std::wstring();
    if (!second.empty())
        text += L";" + second;
    return vc_String(text.c_str());
}

void mfc_SelectTextDialog::applyValues()
{
    m_answer = answer();
}

vc_String mfc_SelectTextDialog::run()
{
    if (!isLoaded())
        return vc_String(zel_LanguageTexts::kFailed);
    m_answer = vc_String(zel_LanguageTexts::kCancelled);
    showModal();
    return wasAccepted() ? m_answer : vc_String(zel_LanguageTexts::kCancelled);
}

vc_String mfc_selectText(const vc_String& dictionaryFile, const vc_String& /*userName*/, const vc_String& firstLanguage,
                         const vc_String& secondLanguage, const vc_String& currentText, int /*dictionaryReadOnly*/)
{
    mfc_SelectTextDialog dialog(VNotifier::instance().modalTop(), dictionaryFile, firstLanguage, secondLanguage,
                                currentText);
    return dialog.run();
}
