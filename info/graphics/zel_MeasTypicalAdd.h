#pragma once
// zel_MeasTypicalAdd: the choice of a measuring typical, a default object of
// the type "ZEL-TYPI" of the session's object manager. The user picks a
// library, then a typical of it, whose construction-set graphic is shown in
// the preview. Layout "Slide-Manager" of "msr.vrf".

#include "zel_InfoObject.h"

#include <string>
#include <vector>

class VListBox;
class zel_SldView;
class zel_WorldObject;

class zel_MeasTypicalAdd : public zel_InfoObject {
    V_CLASS(zel_MeasTypicalAdd)
public:
    zel_MeasTypicalAdd();
    explicit zel_MeasTypicalAdd(VWindow* owner);
    ~zel_MeasTypicalAdd() override;

    // Runs the dialog; the typical chosen when it ended with OK, else null.
    // The typical belongs to the object manager.
    zel_PropertyObject* chooseTypical();

private:
    void onLibraryChosen();
    void onTypicalChosen();
    void fillTypicals();

    // Kept in plain strings: the kit's window destructors may not throw.
    std::string m_type;
    std::wstring m_library;
    std::vector<zel_WorldObject*> m_typicals;
    zel_SldView* m_slide = nullptr;
    VListBox* m_libraries = nullptr;
    VListBox* m_typicalList = nullptr;
    std::vector<std::wstring> m_libraryNames;
};
