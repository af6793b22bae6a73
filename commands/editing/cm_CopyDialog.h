#pragma once
// cm_CopyDialog: our copy dialog ("CopyDialog" of "igcopy.vrf"), the one a
// main view hands out to the interactive copy. The owners are listed on the
// left: the chosen row is the owner taken along (the copy adds the owners
// between it and the objects). The structure sub objects are listed on the
// right and go along all together. The copy options are check boxes; the
// reset of visibility is offered only with the drawing options.

#include "mi_CopyDialog.h"
#include "zel_InfoObject.h"

class VCheckBox;
class VListBox;

class cm_CopyDialog : public zel_InfoObject, public mi_CopyDialog {
    V_CLASS(cm_CopyDialog)
public:
    cm_CopyDialog();
    explicit cm_CopyDialog(VWindow* owner);
    ~cm_CopyDialog() override;

    void setCopyEvenWhenNotConfirmed(bool on) override { m_evenUnconfirmed = on; }
    void enableDrawingOptions() override { m_drawingOptions = true; }
    void setWithDocumentGroups(bool on) override { m_documentGroups = on; }
    // Loads the layout, fills it and runs it modally.
    void show(Objects& objects, Objects& allOwners, Objects& directOwners, Objects& subObjects) override;
    bool confirmed() override { return wasAccepted() != 0; }
    bool takeSubObjects() override { return m_takeSubs; }
    void getSubObjects(Objects& result) override;
    bool takeOwners() override { return m_takeOwners && m_chosenOwner != nullptr; }
    void getOwners(Objects& result) override;
    bool resetObjectRevision() override { return m_options[0]; }
    bool resetDocumentRevision() override { return m_options[1]; }
    bool resetCreator() override { return m_options[2]; }
    bool enableAutoMerge() override { return m_options[3]; }
    bool resetCounter() override { return m_options[4]; }
    void getResetVisibility(bool& reset) override { reset = m_options[5]; }
    void proposeSubObjects(bool on) override { m_proposeSubs = on; }

    // The controls, for the callers' tests.
    VListBox* ownerList() const { return m_ownerList; }
    VListBox* subObjectList() const { return m_subList; }
    VCheckBox* box(const wchar_t* name);

protected:
    // OK takes the answers over before the dialog closes.
    void applyValues() override;

private:
    void fill(Objects& allOwners, Objects& subObjects);

    VListBox* m_ownerList = nullptr;
    VListBox* m_subList = nullptr;
    Objects m_offeredOwners;
    Objects m_offeredSubs;
    zel_PropertyObject* m_chosenOwner = nullptr;
    bool m_takeOwners = false;
    bool m_takeSubs = false;
    bool m_evenUnconfirmed = false;
    bool m_drawingOptions = false;
    bool m_documentGroups = false;
    bool m_proposeSubs = false;
    // Object revision, document revision, creator, auto merge, counter, visibility.
    bool m_options[6] = {false, false, true, false, true, false};
};
