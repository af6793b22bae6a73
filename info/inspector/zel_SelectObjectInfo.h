#pragma once
// zel_SelectObjectInfo: the choice of one of several default objects (stored
// objects that serve as patterns) to insert. The user confirms with "insert
// with dialog" (the copy is then opened in the object editor) or "insert
// only the symbol"; chooseObject returns a new copy of the chosen default
// object, which the caller takes over, and nothing after cancel.

#include "vc_Collection.h"
#include "zel_InfoObject.h"

class VWindow;
class zel_PropertyObject;
class zel_TableView;
class zel_TokenString;

class zel_SelectObjectInfo : public zel_InfoObject {
    V_CLASS(zel_SelectObjectInfo)
public:
    zel_SelectObjectInfo();
    explicit zel_SelectObjectInfo(VWindow* owner);
    ~zel_SelectObjectInfo() override;

    // The default objects are the caller's; the column names are separated by ":".
    vc_Collection<zel_PropertyObject> chooseObject(vc_Collection<zel_PropertyObject>* defaults,
                                                   const zel_TokenString& columns);
    void setUpControls();
    void onInsertWithDialog();
    void onInsertOnlySymbol();

    bool withDialog() const { return m_withDialog; }
    zel_TableView* tableView() const { return m_tableView; }
    VWindow* insertWithDialogButton() const { return m_insertWithDialogButton; }
    VWindow* insertOnlySymbolButton() const { return m_insertOnlySymbolButton; }

private:
    bool m_withDialog = false;
    zel_TableView* m_tableView = nullptr;
    VWindow* m_insertWithDialogButton = nullptr;
    VWindow* m_insertOnlySymbolButton = nullptr;
};
