#pragma once
// The settings commands of the project tree's menu:
// - CSetFonts edits the fonts of the trees, the tables and the user
//   interface (an empty face is the system font);
// - CPdfConfig edits the paper sizes and the orientation of PDF output,
//   kept as the per-user values "PDF_DOC_PAPERSIZE", "PDF_CAD_PAPERSIZE",
//   "PDF_CAD_LANDSCAPE" and "PDF_CAD_PAPERSIZE_PER_LAYOUT" (the printers
//   are shown, not changed);
// - CContextConfig opens the context configuration dialog of the outside
//   user-interface implementation, when the main view supplies one.
// The first two read the settings (step 1), show their dialog (step 2; the
// command ends there, writing nothing, unless the user confirms) and write
// the settings back (step 3). Each run answers 1.

#include "vc_String.h"
#include "zel_Command.h"

class zel_CmdInterpreter;

class CSetFonts : public zel_Command {
public:
    CSetFonts();
    explicit CSetFonts(zel_CmdInterpreter* interpreter);

    int step() override;

    // The values in hand (read by the tests).
    const vc_String& treeFont() const { return m_treeFont; }
    const vc_String& tableFont() const { return m_tableFont; }
    const vc_String& uiFont() const { return m_uiFont; }
    int treeFontSize() const { return m_treeFontSize; }
    int tableFontSize() const { return m_tableFontSize; }
    bool treeFontBold() const { return m_treeFontBold; }
    bool tableFontBold() const { return m_tableFontBold; }

private:
    vc_String m_treeFont;
    vc_String m_tableFont;
    vc_String m_uiFont;
    int m_treeFontSize = 10;
    int m_tableFontSize = 10;
    bool m_treeFontBold = false;
    bool m_tableFontBold = true;
};

class CPdfConfig : public zel_Command {
public:
    static const wchar_t* const kDocumentPaperValue;
    static const wchar_t* const kCadPaperValue;
    static const wchar_t* const kCadLandscapeValue;
    static const wchar_t* const kPerLayoutValue;

    CPdfConfig();
    explicit CPdfConfig(zel_CmdInterpreter* interpreter);

    int step() override;

    const vc_String& psPrinter() const { return m_psPrinter; }
    const vc_String& cadPrinter() const { return m_cadPrinter; }
    const vc_String& documentPaperSize() const { return m_documentPaperSize; }
    const vc_String& cadPaperSize() const { return m_cadPaperSize; }
    bool portrait() const { return m_portrait; }
    bool paperSizePerLayout() const { return m_perLayout; }

private:
    vc_String m_psPrinter;
    vc_String m_cadPrinter;
    vc_String m_documentPaperSize;
    vc_String m_cadPaperSize;
    bool m_portrait = true;
    bool m_perLayout = false;
};

// The context configuration dialog as the outside user-interface
// implementation supplies it through zel_InfoManager::newContextConfigDialog:
// the pointer that operation answers is one of these. It stays the outside
// implementation's; the command does not release it.
class mi_ContextConfigDialog {
public:
    virtual ~mi_ContextConfigDialog() = default;
    virtual int run(void* context) = 0;
};

class CContextConfig : public zel_Command {
public:
    CContextConfig() = default;
    explicit CContextConfig(void* context) : m_context(context) {}
    // The argument is not looked at; the context stays null.
    explicit CContextConfig(int ignored);

    int step() override;

    void* context() const { return m_context; }

private:
    void* m_context = nullptr;
};
