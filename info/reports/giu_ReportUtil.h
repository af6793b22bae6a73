#pragma once
// giu_ReportUtil: the information layer's utility for documents and reports
// made from templates. Every view that offers report and document commands
// holds one and hands it the object (or objects) in question; popup commands
// make short-lived ones on the stack.
//
// It keeps what lies between building a menu and the command the user picks
// from it (the template paths behind the entries, the favourites shown, the
// objects concerned) and the settings of a report that a program call
// requests. Used on the user-interface thread only.

#include "kit_Object.h"
#include "vc_Collection.h"
#include "vc_String.h"

#include <functional>
#include <string>

class VMenu;
class VMenuItem;
class VWindow;
class vc_FileTree;
class vc_FileTreeItem;
class vc_TokenString;
class zel_MdiTreeDialog;
class zel_PropertyObject;

class giu_ReportUtil : public VObject {
    V_CLASS(giu_ReportUtil)
public:
    giu_ReportUtil();
    ~giu_ReportUtil() override;

    // --- the utility itself ------------------------------------------------------------------------------

    void setOwner(VWindow* window) { owner = window; }
    // The tree window whose menu holds the report entries: in the project
    // manager an entry without an object reports on the object selected in
    // it. Without one the active tree window of the main view is asked.
    void setTreeWindow(zel_MdiTreeDialog* window) { treeWindow = window; }
    // Prints a report document ("ZEL-REPO") through the shell; anything else,
    // or a report without a file, is left alone.
    void printReport(zel_PropertyObject* object);
    int printReports(vc_Collection<zel_PropertyObject>& list);
    // A report document that remembers the template it was made from.
    bool isReportWithTemplate(zel_PropertyObject* object) const;
    // True when a search for the path (wildcards allowed) finds an entry.
    static bool fileExists(const vc_String& path);
    // The first free numbered file name in the folder: prefix (or "vskr")
    // and a counter of at least four digits.
    vc_String nextCounterFileName(const vc_String& folder, const vc_String& extension, const vc_String& prefix);

    // --- report documents and their files ------------------------------------------------------------------

    // The report options dialog (it is told outsideProject) and the full path
    // of the report file it leads to. False when no dialog is available (no
    // main view), when the user cancels, when the chosen file would lie
    // outside its folder, or when the folder cannot be created.
    bool askReportFile(zel_PropertyObject* target, const vc_String& prefix, const vc_String& extension, vc_String& path,
                       bool& createDocument, bool& exportForConfiguration, bool& attachToObject,
                       zel_PropertyObject*& targetFolder, int& reportLanguage, vc_String& outputLanguage,
                       bool& wholeSelection, bool noCounter, bool& inBackground, bool perObjectNoCounter,
                       bool forceCounter, bool& onServer, const vc_String& documentGroupStatement);
    static zel_PropertyObject* createReportDocument(zel_PropertyObject* parent, const vc_String& path,
                                                    const vc_String& typeCode);
    static zel_PropertyObject* createReportDocumentForObjects(vc_Collection<zel_PropertyObject>& list,
                                                              const vc_String& path, const vc_String& typeCode);
    static zel_PropertyObject* openReportProject(zel_PropertyObject* object, bool& opened);
    static bool checkMustFields(zel_PropertyObject* object, bool withFileName);

    // The logic analyser of a Quintar installation ("QUINTAR" is "ON"): the
    // question "YESNO_LOGICANALYSER" goes to ask, and a yes runs the
    // rule-based property check of the object to its end. Reports on an
    // object ask it before they are made.
    static void offerLogicAnalyser(zel_PropertyObject* object, const std::function<bool(const vc_String&)>& ask);

    // The document-management system: whether the new documents of one call
    // go to it (its import folder "DCMTIMPDIR" of section "DOCUMENTUM" is set
    // and the user agrees), and the hand-over of one new document with its
    // file (drawing: the name of a "CadDrawing" becomes the file's name).
    // False when the copy into the import folder or the export fails; the
    // document then keeps its local file.
    static bool askHandOverToDms();
    static bool handOverToDms(zel_PropertyObject* document, const std::wstring& file, bool drawing);

    // --- viewing documents -----------------------------------------------------------------------------------

    static bool viewFile(const vc_String& filePath, zel_PropertyObject* object);
    static bool viewFile(const vc_String& filePath);

    // --- attaching files to documents ------------------------------------------------------------------------

    static bool attachFileToDocument(zel_PropertyObject* document);
    static int registerDrawingFile(const vc_String& filePath, const vc_String& databaseName, const vc_String& loidText);

    // --- new documents from templates and added files ---------------------------------------------------------

    void newDocumentFromTemplate(VMenuItem& item);
    bool addFilesToObject(zel_PropertyObject* target, vc_Collection<vc_String>* files, const wchar_t* originProperty,
                          bool noQuestion);
    // One generic document ("ZEL-RDOC") per file of the list (words split at
    // "#§#") below the target by a STRUCTURE link, named after its file and
    // recording the whole path in the named property. The documents join the
    // target's project (the target itself when it is one). False when there
    // is no target, project or object manager, or a document could not be
    // made; the documents made before stay.
    static bool addDocuments(zel_PropertyObject* target, const vc_String& files, const vc_String& propertyName);
    vc_String chooseTemplateForFile(const vc_String& filePath, const vc_String& extension, vc_String& application,
                                    vc_Collection<vc_String>& propertyPairs, vc_String& viewType);
    bool fillDocumentMenu(zel_PropertyObject* object, VMenu* menu);
    bool addDrawingTemplates(VMenu* menu, const vc_String& folderPath);
    // The folder of the document templates (the configuration's
    // "ZEL_PATPATH"), without a closing separator; empty when none is set.
    static vc_String documentTemplateFolder();
    // The document templates on offer: every ".tpl" file below that folder,
    // folder by folder in the listing's order, never through a linked folder.
    static void documentTemplateFiles(vc_Collection<vc_String>& files);

    // --- report creation ---------------------------------------------------------------------------------------

    // The handler of every report-menu entry; null for a program call that
    // stored its request first.
    void createReport(VMenuItem* item);
    zel_PropertyObject* createReportFromTemplate(zel_PropertyObject* object, zel_PropertyObject* folder, vc_String name,
                                                 vc_String templateFile, vc_String& fileName, bool silentCall,
                                                 bool asDocument, bool attach, bool background, bool server,
                                                 int language);
    zel_PropertyObject* createReportsFromTemplate(vc_Collection<zel_PropertyObject> list, zel_PropertyObject* folder,
                                                  vc_String name, vc_String templateFile, vc_String& fileName,
                                                  bool silentCall, bool asDocument, bool attach, bool combined,
                                                  bool background, bool server);

    // --- report template menus and favourites ------------------------------------------------------------------

    // With an owner, the entries call the owner's report handler instead of
    // createReport (the owner registers it beside setOwner).
    bool fillReportMenu(zel_PropertyObject* object, VMenu* menu);
    // The report menus read the template folders once per process; this
    // forgets what was read, so that the next menu reads them again (for a
    // process that changes the report folder, such as the tests).
    static void forgetTemplateFolders();
    bool fillReportMenuForObjects(vc_Collection<zel_PropertyObject> list, VMenu* menu);
    bool addTemplateFolder(VMenu* menu, vc_FileTree* tree, vc_FileTreeItem* folder);
    void addFavourites(VMenu* menu, const vc_String& registryKey, vc_Collection<vc_TokenString>& paths,
                       vc_Collection<vc_String>& favourites, VObject* target,
                       void (giu_ReportUtil::*handler)(VMenuItem&), bool byFileName);
    void rememberFavourite(const vc_String& registryKey, vc_Collection<vc_String>& favourites, const vc_String& path);
    static vc_FileTree* reportTemplateTree();
    // The handler of the report entries: createReport with the entry.
    void chooseReport(VMenuItem& item) { createReport(&item); }
    // A template folder whose name begins with "!" is for users with the
    // protected-data right (or the access-evaluation flag) only; a template
    // path is usable when none of its folders below the report folder is such
    // a folder the user may not see.
    static bool mayUseTemplateFolder(const vc_String& folderName);
    static bool mayUseTemplatePath(const vc_String& path);
    // The report handler of the owner window; called with the chosen entry.
    std::function<void(VMenuItem&)> ownerReportHandler;

    // --- updating report documents -----------------------------------------------------------------------------

    bool recreateReport(zel_PropertyObject* report, int recalcAnswer, bool inPlace, vc_String& fileName,
                        bool& languageRefused);
    bool recreateReportCopy(zel_PropertyObject* object, bool view, int recalcAnswer);
    bool updateReport(zel_PropertyObject* object, bool view, bool withRevisionCheck, int recalcAnswer);
    bool updateReports(vc_Collection<zel_PropertyObject>& list);

    // --- state ---------------------------------------------------------------------------------------------------

    vc_Collection<vc_TokenString> reportTemplates;  // owned; an entry's datum is its index
    vc_Collection<vc_TokenString> documentTemplates;
    vc_Collection<vc_String> documentFavourites;  // most recent first
    vc_Collection<vc_String> reportFavourites;
    zel_PropertyObject* currentObject = nullptr;
    vc_Collection<zel_PropertyObject> objects;  // not owned; empty for a single object
    VWindow* owner = nullptr;
    zel_MdiTreeDialog* treeWindow = nullptr;
    vc_String reportName;
    vc_String templatePath;
    vc_String resultFileName;
    zel_PropertyObject* resultDocument = nullptr;
    zel_PropertyObject* targetFolder = nullptr;
    bool silent = false;
    bool createDocument = false;
    bool inBackground = false;
    bool attachToObject = false;
    bool outsideProject = false;
    bool combinedReport = false;
    bool onServer = false;
    int reportLanguage = 1;
};
