#pragma once
// zel_ObjectWithGraphicInfo: the information object of objects with
// graphics. Its dialog shows the object's comment and revision comment as
// editable fields, the users of the creation and the last update with
// their date and time, the no-graphic flag, and a group of copy and insert
// options (copy mode, distance, number of copies, insert position,
// dimension) that it offers as queries. It asks the attached CAD host to
// measure a distance, to select objects and to show the object's place;
// without a host these requests do nothing. It keeps the article controls
// (the select-article and update buttons, the no-article and can-link
// check boxes) that the derived information objects bind.
//
// The class loads no layout of its own: a derived dialog loads one and
// calls setUpControls (or prepareDialog), which binds the controls the
// layout has: "comment", "revision", "creation", "update", "remap",
// "copydistancebutton", "copydistance", "copynumber", "copyfree",
// "copyaxis", "copypier", "insertleft", "insertmiddle", "insertright",
// "insertcorner", "dimension", "nographic".

#include "zel_Magnitude.h"
#include "zel_PropertyObjectInfo.h"

class VButton;
class VCheckBox;
class zel_ObjectWithGraphic;
class zel_PersistentObject;
class zel_StepLine;

class zel_ObjectWithGraphicInfo : public zel_PropertyObjectInfo {
    V_CLASS(zel_ObjectWithGraphicInfo)
public:
    zel_ObjectWithGraphicInfo();
    explicit zel_ObjectWithGraphicInfo(VWindow* owner);
    ~zel_ObjectWithGraphicInfo() noexcept override;

    // Stores the revision-comment and comment fields into P_revisioncomment
    // and P_comment: the revision comment always, the comment unless its
    // value is read-only. Nothing without an object or a loaded layout.
    void applyChanges();
    // Shows comment, revision comment, creation line and update line.
    void fillControls() override;
    // The bases' OK: stores once through storeValues and closes.
    void okPressed() override;
    // Stores the comment fields into the current object while it is still
    // readable, takes the new object when it is an object with graphics,
    // shows its comments; then the property-object dialog's switch.
    void setObject(zel_PersistentObject* object) override;
    // The object of a popup, handed on to the bases.
    void setPopupObject(zel_PropertyObject* object);
    // The plant-object dialog's binding: this class's controls, then the
    // standard controls, filled from the object (the property-object
    // dialog's own set-up, caption and table are left to its layout).
    void prepareDialog(zel_ObjectWithGraphic* object);
    // The no-article check box: while checked, the select-article and update
    // buttons are off.
    void noArticleChanged();

    zel_ObjectWithGraphic* graphicObject() const { return m_graphicObject; }
    VButton* selectArticleButton() const { return m_selectArticleButton; }
    VButton* updateArticleButton() const { return m_updateArticleButton; }
    VCheckBox* noArticleBox() const { return m_noArticleBox; }
    VCheckBox* canLinkBox() const { return m_canLinkBox; }

protected:
    VButton* m_selectArticleButton = nullptr;
    VButton* m_updateArticleButton = nullptr;
    VCheckBox* m_noArticleBox = nullptr;
    VCheckBox* m_canLinkBox = nullptr;
    // Set while the article buttons stay off whatever the no-article box
    // says (a read-only session, a user-management object).
    bool m_articleButtonsLocked = false;

private:
    zel_ObjectWithGraphic* m_graphicObject = nullptr;

    // ===== options and CAD requests =====
public:
    // The control set-up of a derived dialog's loaded layout: the comment
    // and stamp lines, the copy and insert options (free copy and insert in
    // the middle checked, one copy), the no-graphic box, then the
    // property-object dialog's set-up and the resize rules.
    void setUpControls(zel_ObjectWithGraphic* object);
    // The binding of a menu builder: the object only, no control.
    void bindObject(zel_ObjectWithGraphic* object);
    // storeValues writes the comment fields, then the bases'; showValues
    // fills them, then the bases'.
    void storeValues() override;
    void showValues() override;

    // The option buttons: each sets the check marks of its group.
    void onInsertLeft();
    void onInsertMiddle();
    void onInsertRight();
    void onInsertCorner();
    void onCopyFree();
    void onCopyAxis();
    void onCopyPier();
    // The remap button: nothing to do.
    void onRemap();
    // Measures the copy distance through the CAD host (mode 1 only) and
    // writes it into the copy-distance line with four significant digits.
    void onCopyDistanceButton();

    // The options as the copy or insert reads them; a missing control
    // answers the default.
    // 0 free, 1 along an axis, 2 at a pier; 1 when none is checked.
    int copyMode();
    // 0 left, 1 middle, 2 right, 3 corner (tested left, right, middle,
    // corner); 0 when none is checked.
    int insertPosition();
    // The copy-distance line's value with its unit; 0 m without the line.
    zel_Magnitude copyDistance();
    // The copy-number line's integer; 0 without the line.
    int copyNumber();
    bool withDimension();

    // Requests to the CAD host: the dialog leaves its modal run while the
    // host works and runs modally again afterwards.
    // The host's answer; 0 without a host (distance and dialog untouched).
    int measureDistance(double& distance);
    // The user selects one (selectObject) or several (selectObjects) objects
    // in the drawing; the selected objects of the persistent class name
    // become the selected-objects list, which is emptied first. With rerun
    // the dialog leaves its modal run and, after a selection, runs again.
    void selectObject(const vc_String& className, bool rerun);
    void selectObjects(const vc_String& className, bool rerun);
    const vc_Collection<zel_PropertyObject>& selectionList() const { return m_selectedObjects; }
    // Shows the place of the object's first graphic with a valid origin in
    // the drawing and waits for the user's key; nothing when no graphic has
    // one or no host is attached.
    void showInDrawing();

    zel_StepLine* copyDistanceLine() const { return m_copyDistanceLine; }
    zel_StepLine* copyNumberLine() const { return m_copyNumberLine; }

private:
    // The comment fields into the object (steps shared by storeValues and
    // setObject).
    void storeComments(zel_ObjectWithGraphic* object);
    // The comment fields and stamp lines from the object. With keepTyping
    // (a change notification refreshing the dialog) a comment field whose
    // text the user changed since it was last shown keeps what was typed.
    void showComments(zel_ObjectWithGraphic* object, bool keepTyping = false);
    // The value into a comment field, remembered as the text shown there.
    void showComment(VWindow* field, std::wstring& shown, const std::wstring& value, bool keepTyping);
    // Steps of the set-up that prepareDialog shares.
    void bindOwnControls(zel_ObjectWithGraphic* object);
    void addOwnResizeRules();
    // The comment fields and stamp lines of the loaded layout that are not
    // bound yet.
    void findTextControls();
    // Ends the innermost modal run (the host needs the drawing) and runs
    // this dialog modally again afterwards.
    void leaveModalRun();
    void runModalAgain();
    void runSelection(const vc_String& className, bool rerun, bool several);

    VWindow* m_revisionField = nullptr;
    VWindow* m_updateLine = nullptr;
    VWindow* m_creationLine = nullptr;
    VWindow* m_commentField = nullptr;
    // What the comment fields showed of the object last.
    std::wstring m_shownComment;
    std::wstring m_shownRevision;
    VCheckBox* m_insertCorner = nullptr;
    VButton* m_copyDistanceButton = nullptr;
    zel_StepLine* m_copyDistanceLine = nullptr;
    zel_StepLine* m_copyNumberLine = nullptr;
    VCheckBox* m_copyPier = nullptr;
    VCheckBox* m_copyAxis = nullptr;
    VCheckBox* m_copyFree = nullptr;
    VCheckBox* m_dimensionBox = nullptr;
    VCheckBox* m_insertMiddle = nullptr;
    VCheckBox* m_insertRight = nullptr;
    VCheckBox* m_insertLeft = nullptr;
    vc_Collection<zel_PropertyObject> m_selectedObjects;
};
