// The dialog of the project translation (see the header).
#include "zel_ProjectTranslatorDialog.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "vc_TokenString.h"
#include "zel_PropertyValueBox.h"

#include <string>
#include <vector>

V_CLASS_DEFINE(mfc_TranslationDialog, zel_InfoObject)

namespace zel_ProjectTranslatorDialog_cpp {

// Fills the drop-down from a two-word list: the choices of the second
// word, the first word chosen (shown as it is when it is no choice).
void fillChoices(zel_PropertyValueBox* box, const vc_TokenString& list)
{
    if (box == nullptr)
        return;
    const vc_TokenString choices(list.word(1), vc_String(L","));
    std::vector<std::wstring> entries;
    for (int i = 0; i < choices.wordNumber(); ++i)
        entries.push_back(choices.word(i).wstr());
    box->setEntries(entries);
    const std::wstring current = list.word(0).wstr();
    const int entry = box->find(current);
    if (entry >= 0)
        box->setSelection(entry);
    else
        box->setShownText(current);
}

// The list with the box's choice as its first word.
void takeChoice(const zel_PropertyValueBox* box, vc_TokenString& list)
{
    if (box == nullptr)
        return;
    const vc_String all = list.word(1);
    list.assign(vc_String(box->selectedText() + L";" + all.wstr()));
}

}  // namespace zel_ProjectTranslatorDialog_cpp

mfc_TranslationDialog::mfc_TranslationDialog() : zel_InfoObject(nullptr) {}

mfc_TranslationDialog::mfc_TranslationDialog(VWindow* owner) : zel_InfoObject(owner) {}

int mfc_TranslationDialog::run(vc_TokenString& dictionaries, vc_TokenString& sourceLanguages,
                               vc_TokenString& targetLanguages, vc_TokenString& configurations, vc_String& languageList,
                               int& subObjects, bool& overwrite, bool& showErrorLog)
{
    using namespace zel_ProjectTranslatorDialog_cpp;
    loadDialog(vc_String(L"cmdsettings.vrf"), vc_String(L"Translation"));
    bindStandardControls(nullptr);
    auto box = [this](const wchar_t* name) { return kit_cast<zel_PropertyValueBox>(findControl(vc_String(name))); };
    auto check = [this](const wchar_t* name) { return kit_cast<VCheckBox>(findControl(vc_String(name))); };
    fillChoices(box(L"dictionary"), dictionaries);
    fillChoices(box(L"configuration"), configurations);
    fillChoices(box(L"source"), sourceLanguages);
    fillChoices(box(L"target"), targetLanguages);
    VWindow* languages = findControl(vc_String(L"languages"));
    if (languages != nullptr)
        languages->setText(languageList.wstr());
    const struct {
        const wchar_t* name;
        bool on;
    } options[] = {{L"subobjects", subObjects != 0}, {L"overwrite", overwrite}, {L"showlog", showErrorLog}};
    for (const auto& option : options)
        if (VCheckBox* b = check(option.name))
            b->setChecked(option.on);

    showModal();
    if (!wasAccepted())
        return 2;
    takeChoice(box(L"dictionary"), dictionaries);
    takeChoice(box(L"configuration"), configurations);
    takeChoice(box(L"source"), sourceLanguages);
    takeChoice(box(L"target"), targetLanguages);
    if (languages != nullptr)
        languageList = vc_String(languages->text());
    if (VCheckBox* b = check(L"subobjects"))
        subObjects = b->isChecked() ? 1 : 0;
    if (VCheckBox* b = check(L"overwrite"))
        overwrite = b->isChecked();
    if (VCheckBox* b = check(L"showlog"))
        showErrorLog = b->isChecked();
    return 1;
}

int mfc_translationDialog(vc_TokenString& dictionaries, vc_TokenString& sourceLanguages,
                          vc_TokenString& targetLanguages, vc_TokenString& configurations, vc_String& languageList,
                          int& subObjects, bool& overwrite, bool& showErrorLog)
{
    mfc_TranslationDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(dictionaries, sourceLanguages, targetLanguages, configurations, languageList, subObjects,
                      overwrite, showErrorLog);
}
