#pragma once
// zel_ObjectWithGraphicInfo: the information object of objects with
// graphics. Its dialog shows the object's comment, revision comment and
// the users of the creation and the last update; it keeps the article
// controls (the select-article and update buttons, the no-article and
// can-link check boxes) that the derived information objects bind.
//
// Control names of its layouts: "comment", "revisioncomment",
// "creationuser", "updateuser".

#include "zel_PropertyObjectInfo.h"

class VButton;
class VCheckBox;
class zel_ObjectWithGraphic;
class zel_PersistentObject;

class zel_ObjectWithGraphicInfo : public zel_PropertyObjectInfo {
    V_CLASS(zel_ObjectWithGraphicInfo)
public:
    zel_ObjectWithGraphicInfo();
    explicit zel_ObjectWithGraphicInfo(VWindow* owner);
    ~zel_ObjectWithGraphicInfo() noexcept override;

    // Stores the revision-comment and comment controls into P_revisioncomment
    // and P_comment (nothing in a read-only session or for an unchanged text).
    void applyChanges();
    // Shows comment, revision comment, creation user and update user.
    void fillControls() override;
    // Applies the changes, marks the dialog accepted and closes it.
    void okPressed() override;
    // Stores the open dialog's comment fields into the previous object,
    // takes the new object when it is an object with graphics, and shows it.
    virtual void setObject(zel_PersistentObject* object);
    // The object of a popup, handed on to the bases.
    void setPopupObject(zel_PropertyObject* object);
    // Takes the object and binds and fills the controls of the loaded layout.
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
};
