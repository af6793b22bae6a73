// The database initialisation dialog (see the header).
#include "mfc_initdialog.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "vc_TokenString.h"

#include <string>

V_CLASS_DEFINE(mfc_InitDialog, zel_InfoObject)

const wchar_t* const mfc_InitDialog::kBoxNames[mfc_InitDialog::kOptions] = {
    L"modulefiles",      L"defaultobjects", L"writedefaultfiles", L"libraryfolder",
    L"projectdatabases", L"systemdatabase", L"articledatabase"};

mfc_InitDialog::mfc_InitDialog() : zel_InfoObject(nullptr) {}

mfc_InitDialog::mfc_InitDialog(VWindow* owner) : zel_InfoObject(owner) {}

int mfc_InitDialog::run(vc_TokenString& options)
{
    loadDialog(vc_String(L"igdefini.vrf"), vc_String(L"InitDatabase"));
    bindStandardControls(nullptr);
    for (int i = 0; i < kOptions; ++i)
        if (auto* box = kit_cast<VCheckBox>(findControl(vc_String(kBoxNames[i]))))
            box->setChecked(options.wordNumber() > i && options.word(i).wstr() == L"1");

    showModal();
    if (!wasAccepted())
        return 1;
    // The words are read before the options change: the separator is theirs.
    const std::wstring separator = options.token().wstr();
    std::wstring words;
    for (int i = 0; i < kOptions; ++i) {
        auto* box = kit_cast<VCheckBox>(findControl(vc_String(kBoxNames[i])));
        if (i > 0)
            words += separator;
        words += box != nullptr && box->isChecked() ? L"1" : L"0";
    }
    options.assign(vc_String(words));
    return 0;
}

int mfc_initdialog(vc_TokenString& options)
{
    mfc_InitDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(options);
}
