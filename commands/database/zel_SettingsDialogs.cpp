// The dialogs of the font and PDF settings (see the header).
#include "zel_SettingsDialogs.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "zel_PropertyValueBox.h"

#include <algorithm>
#include <string>
#include <vector>

V_CLASS_DEFINE(mfc_SelectFontsDialog, zel_InfoObject)
V_CLASS_DEFINE(mfc_PdfConfigDialog, zel_InfoObject)

namespace zel_SettingsDialogs_cpp {

const wchar_t* const kFile = L"cmdsettings.vrf";

// The size typed in the line, or the fallback when it is no size.
int sizeOr(const std::wstring& text, int fallback)
{
    std::wstring digits = text;
    while (!digits.empty() && digits.front() == L' ')
        digits.erase(0, 1);
    while (!digits.empty() && digits.back() == L' ')
        digits.pop_back();
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of(L"0123456789") != std::wstring::npos)
        return fallback;
    const int size = std::stoi(digits);
    return size > 0 ? size : fallback;
}

void showText(VWindow* control, const std::wstring& text)
{
    if (control != nullptr)
        control->setText(text);
}

void setChecked(VWindow* control, bool on)
{
    if (auto* box = kit_cast<VCheckBox>(control))
        box->setChecked(on);
}

bool checked(VWindow* control, bool fallback)
{
    auto* box = kit_cast<VCheckBox>(control);
    return box != nullptr ? box->isChecked() : fallback;
}

// The paper sizes with the current one chosen; a size that is not among
// them is offered first.
void fillPapers(zel_PropertyValueBox* box, const vc_String& current)
{
    if (box == nullptr)
        return;
    std::vector<std::wstring> entries;
    for (const wchar_t* const* size = mfc_PdfConfigDialog::kPaperSizes; *size != nullptr; ++size)
        entries.emplace_back(*size);
    if (!current.isEmpty() && std::find(entries.begin(), entries.end(), current.wstr()) == entries.end())
        entries.insert(entries.begin(), current.wstr());
    box->setEntries(entries);
    if (!current.isEmpty())
        box->setSelection(box->find(current.wstr()));
}

vc_String chosenPaper(const zel_PropertyValueBox* box, const vc_String& fallback)
{
    if (box == nullptr || box->selection() < 0)
        return fallback;
    return vc_String(box->selectedText());
}

}  // namespace zel_SettingsDialogs_cpp

mfc_SelectFontsDialog::mfc_SelectFontsDialog() : zel_InfoObject(nullptr) {}

mfc_SelectFontsDialog::mfc_SelectFontsDialog(VWindow* owner) : zel_InfoObject(owner) {}

int mfc_SelectFontsDialog::run(vc_String& treeFace, int& treeSize, bool& treeBold, vc_String& tableFace, int& tableSize,
                               bool& tableBold, vc_String& uiFace)
{
    using namespace zel_SettingsDialogs_cpp;
    loadDialog(vc_String(kFile), vc_String(L"SelectFonts"));
    bindStandardControls(nullptr);
    auto control = [this](const wchar_t* name) { return findControl(vc_String(name)); };
    showText(control(L"treeface"), treeFace.wstr());
    showText(control(L"treesize"), std::to_wstring(treeSize));
    setChecked(control(L"treebold"), treeBold);
    showText(control(L"tableface"), tableFace.wstr());
    showText(control(L"tablesize"), std::to_wstring(tableSize));
    setChecked(control(L"tablebold"), tableBold);
    showText(control(L"uiface"), uiFace.wstr());

    showModal();
    if (!wasAccepted())
        return 2;
    auto face = [&](const wchar_t* name, vc_String& value) {
        if (VWindow* line = control(name)) {
            value = vc_String(line->text());
            value.trim();
        }
    };
    auto size = [&](const wchar_t* name, int& value) {
        if (VWindow* line = control(name))
            value = sizeOr(line->text(), value);
    };
    face(L"treeface", treeFace);
    size(L"treesize", treeSize);
    treeBold = checked(control(L"treebold"), treeBold);
    face(L"tableface", tableFace);
    size(L"tablesize", tableSize);
    tableBold = checked(control(L"tablebold"), tableBold);
    face(L"uiface", uiFace);
    return 1;
}

const wchar_t* const mfc_PdfConfigDialog::kPaperSizes[] = {L"A0", L"A1",     L"A2",    L"A3",      L"A4",
                                                           L"A5", L"Letter", L"Legal", L"Tabloid", nullptr};

mfc_PdfConfigDialog::mfc_PdfConfigDialog() : zel_InfoObject(nullptr) {}

mfc_PdfConfigDialog::mfc_PdfConfigDialog(VWindow* owner) : zel_InfoObject(owner) {}

int mfc_PdfConfigDialog::run(vc_String& psPrinter, vc_String& cadPrinter, vc_String& documentPaper, vc_String& cadPaper,
                             bool& portrait, bool& perLayout)
{
    using namespace zel_SettingsDialogs_cpp;
    loadDialog(vc_String(kFile), vc_String(L"PdfConfig"));
    bindStandardControls(nullptr);
    auto control = [this](const wchar_t* name) { return findControl(vc_String(name)); };
    showText(control(L"psprinter"), psPrinter.wstr());
    showText(control(L"cadprinter"), cadPrinter.wstr());
    auto* documentBox = kit_cast<zel_PropertyValueBox>(control(L"docpaper"));
    auto* cadBox = kit_cast<zel_PropertyValueBox>(control(L"cadpaper"));
    fillPapers(documentBox, documentPaper);
    fillPapers(cadBox, cadPaper);
    setChecked(control(L"landscape"), !portrait);
    setChecked(control(L"perlayout"), perLayout);

    showModal();
    if (!wasAccepted())
        return 2;
    documentPaper = chosenPaper(documentBox, documentPaper);
    cadPaper = chosenPaper(cadBox, cadPaper);
    portrait = !checked(control(L"landscape"), !portrait);
    perLayout = checked(control(L"perlayout"), perLayout);
    return 1;
}

int mfc_selectFonts(vc_String& treeFace, int& treeSize, bool& treeBold, vc_String& tableFace, int& tableSize,
                    bool& tableBold, vc_String& uiFace)
{
    mfc_SelectFontsDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(treeFace, treeSize, treeBold, tableFace, tableSize, tableBold, uiFace);
}

int mfc_pdfconfig(vc_String& psPrinter, vc_String& cadPrinter, vc_String& documentPaper, vc_String& cadPaper,
                  bool& portrait, bool& perLayout)
{
    mfc_PdfConfigDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(psPrinter, cadPrinter, documentPaper, cadPaper, portrait, perLayout);
}
