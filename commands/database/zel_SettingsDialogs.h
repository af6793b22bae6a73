#pragma once
// The dialogs of the font and PDF settings commands, layouts "SelectFonts"
// and "PdfConfig" of "cmdsettings.vrf".
//
// mfc_selectFonts shows the faces, sizes and boldness of the trees' and the
// tables' font and the face of the user interface's font; an empty face
// stands for the system font. mfc_pdfconfig shows the configured PostScript
// and CAD printers (read-only), the paper sizes of documents and of CAD
// output, the orientation of CAD output and whether the paper size is taken
// per layout.
//
// OK answers 1 and hands the dialog's values back through the arguments; a
// size that is no whole number from 1 to 999 keeps the value it replaced.
// Cancel, closing, or a layout that cannot be loaded answers 2 and leaves
// every argument as it was.

#include "vc_String.h"
#include "zel_InfoObject.h"

int mfc_selectFonts(vc_String& treeFace, int& treeSize, bool& treeBold, vc_String& tableFace, int& tableSize,
                    bool& tableBold, vc_String& uiFace);

int mfc_pdfconfig(vc_String& psPrinter, vc_String& cadPrinter, vc_String& documentPaper, vc_String& cadPaper,
                  bool& portrait, bool& perLayout);

class mfc_SelectFontsDialog : public zel_InfoObject {
    V_CLASS(mfc_SelectFontsDialog)
public:
    mfc_SelectFontsDialog();
    explicit mfc_SelectFontsDialog(VWindow* owner);

    int run(vc_String& treeFace, int& treeSize, bool& treeBold, vc_String& tableFace, int& tableSize, bool& tableBold,
            vc_String& uiFace);
};

class mfc_PdfConfigDialog : public zel_InfoObject {
    V_CLASS(mfc_PdfConfigDialog)
public:
    // The paper sizes offered besides the one in use.
    static const wchar_t* const kPaperSizes[];

    mfc_PdfConfigDialog();
    explicit mfc_PdfConfigDialog(VWindow* owner);

    int run(vc_String& psPrinter, vc_String& cadPrinter, vc_String& documentPaper, vc_String& cadPaper, bool& portrait,
            bool& perLayout);
};
