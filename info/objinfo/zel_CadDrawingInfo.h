#pragma once
// zel_CadDrawingInfo: the information object of CAD drawings and other
// documents (zel_CadDrawing, ow_Document). As a dialog it shows the document
// with the plant-object layout, its article controls off; as a menu builder
// it adds the drawing's own entries (add, view and open the drawing, attach
// a file, open the hyperlink, the outside document manager's commands and,
// for debugging, the graphic LOIDs) before those of plant objects.
//
// Every command works on the document and does nothing without one.

#include "zel_WorldObjectInfo.h"

#include <memory>
#include <string>
#include <vector>

class zel_ObjectViewer;
class VMenu;
class VMenuItem;
class VPopupMenu;
class VWindow;
class ow_Document;
class zel_PropertyObject;

class zel_CadDrawingInfo : public zel_WorldObjectInfo {
    V_CLASS(zel_CadDrawingInfo)
public:
    zel_CadDrawingInfo();
    explicit zel_CadDrawingInfo(VWindow* owner);
    ~zel_CadDrawingInfo() noexcept override;

    // Deletes this information object; answers 1.
    int release();

    // The document only, no control (the binding of a menu builder).
    void attachObject(zel_PropertyObject* document);
    // The document and the controls of the loaded layout; the article
    // controls are off.
    void bindControls(zel_PropertyObject* document);
    // The dialog "ZElHTObject" run modally while it observes the database;
    // the document.
    zel_PropertyObject* open(zel_PropertyObject* document);
    zel_PropertyObject* document() const { return m_document; }

    VMenu* showPopupMenu(int x, int y, VMenu* menu, int show) override;

    // ----- menu handlers -----
    void onAddDrawing();
    void onViewDrawing();
    void onOpenDrawing();
    void onAttachFile();
    void onOpenUrl();
    void onInsertDocument();
    void onClearDocumentHandle();
    void onCheckOut();
    void onCancelCheckOut();
    void onCheckIn();
    void onReadValues();
    bool onSetGraphicLoids();

    // ----- operations no entry binds -----
    // The main view's object editor on the document.
    bool editDocument();
    // The document in the main view's object viewer, which the answer is;
    // null when the main view offers none (the programs here).
    zel_ObjectViewer* showInObjectViewer();
    // The document's tree in a tree dialog of this dialog.
    void showTree();
    // Deletes the drawing object with its CAD-side objects and, when the
    // user wants it, its file.
    void deleteDrawing();

    // Opens a stored hyperlink. The link is checked first (see
    // isOpenableLink); the opener gets the argument vector of the configured
    // open program and the link, never a shell. Tests install a recording one.
    class LinkOpener {
    public:
        virtual ~LinkOpener() = default;
        // True when the program was started.
        // The built-in one (the file viewer's road) tells the user in a box
        // when the opener starts and then opens nothing.
        virtual bool open(const std::vector<std::wstring>& args);
    };
    // Installs an opener (not owned); null goes back to the built-in one.
    static void installLinkOpener(LinkOpener* opener);
    // Whether a stored link may be opened: "http://", "https://" and
    // "mailto:" links, and "file:///" links without "%", "?" or "#" to a
    // file inside the document's project folder. Anything else (a program path, a custom handler's
    // scheme) could start a program of the data's choice.
    static bool isOpenableLink(const std::wstring& link, ow_Document* document);

private:
    // A command of the plant object on the document; nothing without one.
    void runPlantCommand(void (zel_WorldObjectInfo::*command)(VMenuItem&));
    // The file kinds of the document's "P_filename": Visio, AutoCAD.
    bool isVisioDrawing() const;
    bool isAcadDrawing() const;
    // Asks to check the document out when the manager knows it as checked
    // in; runs the check-out on yes.
    void offerCheckOut();
    // The three-bit check of a chosen file's link file against the document.
    int linkMismatch(const vc_String& path, const vc_String& database, const vc_String& loid);

    zel_PropertyObject* m_document = nullptr;
    std::unique_ptr<VPopupMenu> m_ownMenu;
};
