// The font, PDF and context settings commands (see the header).
#include "zel_SettingsCommands.h"

#include "giu_GuiContext.h"
#include "owu_Pdf.h"
#include "vc_Environment.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_SettingsDialogs.h"

namespace zel_SettingsCommands_cpp {

vc_String userValue(const wchar_t* name)
{
    return vc_Environment::getRegUserVar(vc_String(), vc_String(name));
}

void setUserValue(const wchar_t* name, const wchar_t* value)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(name), vc_String(value));
}

}  // namespace zel_SettingsCommands_cpp

// --- CSetFonts -------------------------------------------------------------------------------------

CSetFonts::CSetFonts() = default;

CSetFonts::CSetFonts(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}

int CSetFonts::step()
{
    switch (m_step) {
    case 1:
        m_treeFont = vc_Environment::getFontTreeSystem() ? vc_String() : vc_Environment::getTreeFont();
        m_treeFontSize = vc_Environment::getTreeFontSize();
        m_treeFontBold = vc_Environment::getTreeFontIsBold() == 1;
        m_tableFont = vc_Environment::getFontTableSystem() ? vc_String() : vc_Environment::getTableFont();
        m_tableFontSize = vc_Environment::getTableFontSize();
        m_tableFontBold = vc_Environment::getTableFontIsBold() == 1;
        m_uiFont = vc_Environment::getFontUiSystem() ? vc_String() : vc_Environment::getUiFont();
        return 0;
    case 2:
        return mfc_selectFonts(m_treeFont, m_treeFontSize, m_treeFontBold, m_tableFont, m_tableFontSize,
                               m_tableFontBold, m_uiFont) == 1
                   ? 0
                   : 1;
    case 3:
        vc_Environment::setTreeFont(m_treeFont);
        vc_Environment::setTreeFontSize(m_treeFontSize);
        vc_Environment::setTreeFontIsBold(m_treeFontBold ? 1 : 0);
        vc_Environment::setTableFont(m_tableFont);
        vc_Environment::setTableFontSize(m_tableFontSize);
        vc_Environment::setTableFontIsBold(m_tableFontBold ? 1 : 0);
        vc_Environment::setUiFont(m_uiFont);
        // The fonts are read anew, from what was just stored.
        vc_Environment::setFontInit(false);
        vc_Environment::getTreeFont();
        return 0;
    default:
        return 1;
    }
}

// --- CPdfConfig ------------------------------------------------------------------------------------

const wchar_t* const CPdfConfig::kDocumentPaperValue = L"PDF_DOC_PAPERSIZE";
const wchar_t* const CPdfConfig::kCadPaperValue = L"PDF_CAD_PAPERSIZE";
const wchar_t* const CPdfConfig::kCadLandscapeValue = L"PDF_CAD_LANDSCAPE";
const wchar_t* const CPdfConfig::kPerLayoutValue = L"PDF_CAD_PAPERSIZE_PER_LAYOUT";

CPdfConfig::CPdfConfig() = default;

CPdfConfig::CPdfConfig(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}

int CPdfConfig::step()
{
    using namespace zel_SettingsCommands_cpp;
    switch (m_step) {
    case 1: {
        // The first PDF output object of the program loads the configuration.
        const owu_Pdf output;
        m_psPrinter = owu_Pdf::psPrinter;
        m_cadPrinter = owu_Pdf::cadPrinter;
        m_documentPaperSize = userValue(kDocumentPaperValue);
        m_cadPaperSize = userValue(kCadPaperValue);
        if (userValue(kCadLandscapeValue).wstr() == L"1")
            m_portrait = false;
        if (userValue(kPerLayoutValue).wstr() == L"1")
            m_perLayout = true;
        return 0;
    }
    case 2:
        return mfc_pdfconfig(m_psPrinter, m_cadPrinter, m_documentPaperSize, m_cadPaperSize, m_portrait, m_perLayout) ==
                       1
                   ? 0
                   : 1;
    case 3:
        vc_Environment::setRegUserVar(vc_String(), vc_String(kDocumentPaperValue), m_documentPaperSize);
        vc_Environment::setRegUserVar(vc_String(), vc_String(kCadPaperValue), m_cadPaperSize);
        setUserValue(kCadLandscapeValue, m_portrait ? L"0" : L"1");
        setUserValue(kPerLayoutValue, m_perLayout ? L"1" : L"0");
        return 0;
    default:
        return 1;
    }
}

// --- CContextConfig --------------------------------------------------------------------------------

CContextConfig::CContextConfig(int /*ignored*/) {}

int CContextConfig::step()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return 1;
    if (auto* dialog = static_cast<mi_ContextConfigDialog*>(view->newContextConfigDialog())) {
        dialog->run(m_context);
        return 1;
    }
    // The settings are a dialog of another user interface only: the user is
    // told that there is none here.
    const std::wstring title = zel_LangInterface::langStr(vc_String(L"MENU_CONTEXTCONFIG")).wstr();
    const std::wstring text = zel_LangInterface::langStr(vc_String(L"INFO_NO_CONTEXT_DIALOG")).wstr();
    view->infoBox(title.c_str(), text.c_str(), zel_MessageArgs());
    return 1;
}
