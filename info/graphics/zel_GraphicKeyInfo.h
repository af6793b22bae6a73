#pragma once
// zel_GraphicKeyInfo: the graphic key defaults ("Voreinstellungen" of
// "igendlga.vrf"): for which realities (2D, 3D, symbol) and which view type
// graphics are placed, for every norm of the drawing's or project's
// standards. It edits a list of keys the caller hands in; OK replaces the
// list's keys (all 2D keys by norm, then 3D, then symbol) and, when the
// list is the keys in effect, gives them to the current drawing and tells
// the CAD host. Cancel changes nothing.

#include "zel_InfoObject.h"

#include <string>

class VCheckBox;
class VListBox;
class zel_GraphicKey;
class zel_ObjectTable;
template <class T>
class vc_Collection;

class zel_GraphicKeyInfo : public zel_InfoObject {
    V_CLASS(zel_GraphicKeyInfo)
public:
    zel_GraphicKeyInfo();
    explicit zel_GraphicKeyInfo(VWindow* owner);
    ~zel_GraphicKeyInfo() override;

    // Runs the dialog on the keys (the list owns its keys).
    void run(vc_Collection<zel_GraphicKey>* keys);

    // The standards text: norm numbers separated by ":".
    const std::wstring& standards() const { return m_standards; }

    void applyValues() override {}

private:
    void bindControls();
    void fillControls() override;
    void storeControls();
    void onViewTypeChosen();
    void onStandards();
    // Word of the view-type line at the list row; empty on a database error
    // (reported with the line given).
    std::wstring viewTypeWord(int row, int word, int reportLine) const;

    vc_Collection<zel_GraphicKey>* m_keys = nullptr;
    std::wstring m_standards;
    zel_ObjectTable* m_viewTypes = nullptr;
    VCheckBox* m_twoD = nullptr;
    VCheckBox* m_threeD = nullptr;
    VCheckBox* m_symbol = nullptr;
    VListBox* m_viewType = nullptr;
};
