#pragma once
// zel_NewObjectManagerInfo: the object manager dialog ("Object-Manager" of
// iobjmgr.vrf), the catalogue from which the user takes default objects to
// insert into a project. Three nested choices: a type list narrowed by a
// trade (and, on request, by the user's favourite types), shown on pages of
// fifteen type buttons; the libraries of the chosen type as sheet tabs, the
// first always the top-ten list of the most used objects; the default
// objects of the chosen library as table rows, narrowed by a per-type name
// filter, with twelve slide previews beside them.
//
// The lists come from the session's object manager (zel_ObjectManager);
// without one everything stays empty and the library operations do nothing.
// Questions go through the overridable ask operations (the registered main
// view by default), so that every operation also runs without a window.
//
// Files: default objects are written to and read from ".def" files inside
// the library folder only; a folder or file path outside it is refused.
//
// User-interface thread only.

#include "kit.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VPopupMenu;
class gi_SheetLine;
class zel_DefinitionBox;
class zel_GraphicEntry;
class zel_GraphicKey;
class zel_ObjectManager;
class zel_PropertyObject;
class zel_SldView;
class zel_TableView;
class zel_WorldObject;

class zel_NewObjectManagerInfo : public zel_InfoObject {
    V_CLASS(zel_NewObjectManagerInfo)
public:
    // The right to make default objects of the type: the construction sets'
    // right for "ZEL-CSET", the right to create accounts for any other type.
    // Every road that adds a default object asks it.
    static bool mayCreateDefaultsOf(const zel_String& type);

    static constexpr int kTypesPerPage = 15;
    static constexpr int kTypeButtons = 22;
    static constexpr int kTradeCount = 10;
    static constexpr int kAllTrades = 511;
    static constexpr int kSlides = 12;

    zel_NewObjectManagerInfo();
    explicit zel_NewObjectManagerInfo(VWindow* owner);
    zel_NewObjectManagerInfo(const zel_NewObjectManagerInfo&) = delete;
    zel_NewObjectManagerInfo& operator=(const zel_NewObjectManagerInfo&) = delete;
    ~zel_NewObjectManagerInfo() noexcept override;

    // ===== the protocol of the information system manager =====
    // Builds the window once, preselects the type and runs it modally.
    void open(const zel_String& typeCode);
    void preselectType(const zel_String& typeCode);
    // A later run of the window built by open.
    void run();
    // Appends the results the user may create and that are valid objects;
    // nothing after a cancelled run.
    void takeResults(vc_Collection<zel_PropertyObject>& objects);
    void clearResults();

    // ===== the lists =====
    void fillTradeList();
    void tradeChanged(int index);
    void fillTypeList(bool rebuild);
    // The type at index of the type list becomes current (-1: none).
    void typeChanged(int index);
    void updateTypeButtons(bool relabel);
    void previousTypePage();
    void nextTypePage();
    void reloadLibraries();
    void updateLibraries();
    void updateCreateDeleteButtons();
    void librarySelected(int index);
    void reloadRows();
    void filterForType(const zel_String& typeCode);
    // The filter text becomes the current type's filter; reloadRows.
    void applyFilter(const zel_UcString& text);
    void toggleFavourites();
    void addFavourite();
    void removeFavourite();

    // ===== libraries and default objects =====
    void newLibrary();
    void renameLibrary();
    void deleteLibrary();
    void clearTopTen();
    void moveToLibrary(const zel_UcString& library);
    void createDefaultObject();
    // The first slide's page start among the visible rows, as shown.
    static int slidePageStart(int currentPosition);
    void refreshSlides();
    // Slide k (0 to 11) of the page: its object becomes the table's current
    // row (added to the selection with Ctrl held where several rows may be
    // selected), and the slides follow. Nothing beyond the visible rows.
    void selectSlideObject(int k);
    // The selected objects (else the current one) become the results
    // themselves; one use of each is counted.
    void insertOnlySymbol();
    // Copies of them become the results, each shown in its edit dialog
    // first; the copies are the dialog's.
    void insertWithDialog();
    void editObject();
    void showObjectGraphics();
    // The zoomed view of the first marked slide; nothing without one.
    void detailView();
    // F3, Insert and Delete go nowhere, F5 refreshes the default objects,
    // every other key goes to the table; a key the table hands back (and
    // every key without a table) takes the kit's own handling: Tab moves
    // the focus, Escape closes, Enter is enterPressed.
    int keyPressed(int key);
    int keyPress(int key) override { return keyPressed(key); }
    // Enter: in the trade list the trade is taken, in the type list the
    // type, anywhere else the filter line's text becomes the type's name
    // filter. The dialog stays open.
    int enterPressed();
    int defaultAction() override { return enterPressed(); }
    // The loaded layout's size at set-up (100 by 100 before): the window is
    // never laid out for less, where its controls would overlap.
    std::pair<int, int> minimumSize() const;
    int sizeChanged(int width, int height) override;
    // The two sheets, recorded in "LAST_OBJMGR_SHEET" ("SHEET1", "SHEET2"):
    // the table with the twelve slides beside it, or the table alone over
    // the slides' room with the label of the rows' type
    // ("OBJECTMANAGER" + type code) and its label configuration allowed.
    void showSheet1();
    void showSheet2();
    bool isTableSheet() const { return currentSheet() == 1; }
    void selectSheet0() override { showSheet1(); }
    void selectSheet1() override { showSheet2(); }
    // Before insertion: for each current graphic key and object without a
    // default entry of that key (and not an entry with both a property
    // assignment and a variant definition), the user picks one of the
    // object's entries of the key when it has more than one
    // ("INFO_SELDEFGRAENTRY"); the pick becomes the key's only default entry.
    void chooseDefaultGraphicEntries(const vc_Collection<zel_PropertyObject>& objects);
    // "MENU_DEFAULTGRAPHIC": for copies of the first three current graphic
    // keys, as the user leaves them in the graphic key dialog, the current
    // object's default entry of each key is picked anew where it has several
    // ("INFO_ONLYONEGRAENTRY" when none has, "INFO_SELDEFGRAENTRY" when no
    // key has an entry).
    void chooseDefaultGraphic();
    // "graphickey": the graphic key dialog on the current graphic keys.
    void editGraphicKeys();
    // The menus of a library tab and of a row, with their entries enabled
    // as the current library and the user's rights allow; the row menu is
    // null without a current object.
    VPopupMenu* libraryMenu();
    VPopupMenu* entryMenu();

    // ===== default-object files =====
    void exportObject();
    void exportLibrary();
    void writeDefaultObjectFile(zel_PropertyObject* object, const vc_String& path);
    void writeAllDefaultObjectFiles();
    void importDefaultObjects();
    void deleteDefaultObjects();
    // The drawings of the object's construction-set entries and their slides,
    // below the library folder.
    void deleteConstructionSetFiles(zel_WorldObject* object);
    void refreshDefaultObjects();

    // ===== state =====
    const std::vector<zel_String>& typeCodes() const { return m_typeCodes; }
    const std::vector<zel_UcString>& typeNames() const { return m_typeNames; }
    const std::vector<zel_UcString>& libraryNames() const { return m_libraryNames; }
    const zel_UcString& currentLibrary() const { return m_currentLibrary; }
    const zel_UcString& currentFilter() const { return m_currentFilter; }
    int typePageStart() const { return m_typePageStart; }
    int currentTypeIndex() const { return m_currentTypeIndex; }
    int tradeMask() const { return m_tradeMask; }
    int tradeIndex() const { return m_tradeIndex; }
    bool favouritesOnly() const { return m_favouritesOnly; }
    const vc_Collection<zel_PropertyObject>& rows() const { return m_rows; }
    const vc_Collection<zel_PropertyObject>& results() const { return m_results; }
    zel_TableView* table() const { return m_table; }
    // The type code of the current type; empty without one.
    zel_String currentType() const;
    // The object of the current row (the first row without a table).
    zel_PropertyObject* currentObject() const;
    // Makes the row current (tests and the slide clicks).
    void setCurrentRow(int row);
    // The trade bits of all registered default objects together.
    int tradesOfDefaultObjects() const;
    // The tag of the trade button of a trade list index.
    static const wchar_t* tradeButton(int index);
    // The trade mask of a trade list index.
    static int tradeMaskOf(int index);
    // A text with the letters of the library folder confined to it: the
    // native path, empty when the path leads outside the library folder.
    static std::wstring confinedToLibrary(const std::wstring& path);

protected:
    // The questions, through the registered main view; without one they
    // answer no and an unconfirmed empty text.
    virtual bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* key, const std::wstring& argument);
    virtual zel_UcString askText(bool& confirmed, const wchar_t* caption, const wchar_t* prompt,
                                 const zel_UcString& defaultText);
    virtual void showInformation(const wchar_t* key);
    // A folder chosen by the user, starting at start; empty when cancelled.
    virtual std::wstring chooseFolder(const wchar_t* titleKey, const std::wstring& start);
    // A file name to save into, proposed as proposal; empty when cancelled.
    virtual std::wstring chooseSaveFile(const wchar_t* titleKey, const std::wstring& proposal);
    // The slide manager's pick among the object's entries of one key; null
    // when cancelled.
    virtual zel_GraphicEntry* chooseGraphicEntry(zel_PropertyObject* object, vc_Collection<zel_GraphicEntry>& entries);
    // An information text (the information manager's infoBox), its "%s"
    // replaced by the argument.
    virtual void showInfoBox(const wchar_t* key, const std::wstring& argument = std::wstring());
    // The graphic key dialog on the keys; false when cancelled.
    virtual bool editKeys(vc_Collection<zel_GraphicKey>& keys);

private:
    void setUp();
    void bindControls();
    void releaseTypeBitmaps();
    void setTypeButton(int number, const zel_String& typeCode);
    zel_ObjectManager* manager() const;
    bool mayCreateDefaults() const;
    bool mayDeleteDefaults() const;
    // False, after telling the user which right is missing, when the user
    // may not create (change) or delete the default objects of the type.
    bool mayCreateDefaultsOrSay();
    bool mayDeleteDefaultsOrSay();
    bool isTopTen() const;
    void pushTypeList();
    void pushSheets();
    // The objects of the current type and library matching the filter.
    void libraryObjects(vc_Collection<zel_WorldObject>& objects);
    void buildLibraryMenu();
    void showLibraryMenu();
    void libraryRightClick(int) { showLibraryMenu(); }
    void showEntryMenu();
    // The slides' clicks: a click makes the slide's object current, a
    // double click inserts, a right click opens the object's entry menu.
    int slideIndexOf(const zel_SldView* view) const;
    void slideClicked(zel_SldView* view);
    void slideDoubleClicked(zel_SldView* view);
    void slideRightClicked(zel_SldView* view);
    // On the table sheet: the label of the first row's type, when the type
    // changed since the last choice.
    void chooseTableLabel();
    // Where the object's default-object file goes: the folder of its first
    // graphic entry or the library, with its file name or a new free one.
    static std::wstring defaultFilePath(zel_PropertyObject* object);

    gi_SheetLine* m_sheetLine = nullptr;
    std::vector<zel_String> m_typeCodes;
    std::vector<zel_UcString> m_typeNames;
    std::vector<zel_UcString> m_libraryNames;
    std::vector<zel_UcString> m_typeFilters;
    std::vector<zel_String> m_filterCodes;
    zel_UcString m_currentLibrary;
    zel_UcString m_currentFilter;
    int m_typePageStart = 0;
    int m_currentTypeIndex = 0;
    int m_filterSlot = -1;
    VWindow* m_filterLine = nullptr;
    bool m_favouritesOnly = false;
    vc_Collection<zel_PropertyObject> m_results;
    bool m_resultsAreCopies = false;
    int m_tradeMask = kAllTrades;
    int m_tradeIndex = 0;
    zel_DefinitionBox* m_typeList = nullptr;
    zel_DefinitionBox* m_tradeList = nullptr;
    zel_TableView* m_table = nullptr;
    vc_Collection<zel_PropertyObject> m_rows;
    int m_currentRow = -1;
    std::unique_ptr<VPopupMenu> m_libraryMenu;
    std::unique_ptr<VPopupMenu> m_entryMenu;
    std::array<zel_SldView*, kSlides> m_slides{};
    std::vector<std::unique_ptr<VBitMap>> m_typeBitmaps;
    std::vector<zel_String> m_bitmapCodes;
    bool m_setUp = false;
    bool m_forwardingKey = false;
    // The table's frame of the first sheet and the room the slides take.
    VFrame m_slideSheetTable{};
    int m_slidesRight = 0;
    zel_String m_labelType;
    int m_minimumWidth = -1;
    int m_minimumHeight = -1;
};
