#pragma once
// giu_LayoutGraphicDialog: the choice of one drawing among those that show
// the layouts of a pipeline (layout "LayoutGraphics" of "igpopup.vrf"): a
// list of the drawings by name; OK or a double click on a row takes the
// chosen one. Callers make it on giu_GuiContext::dialogParent and delete it
// after the run.

#include "zel_InfoObject.h"

#include <vector>

class VListBox;
class VWindow;
class zel_CadDrawing;

class giu_LayoutGraphicDialog : public zel_InfoObject {
    V_CLASS(giu_LayoutGraphicDialog)
public:
    giu_LayoutGraphicDialog();
    explicit giu_LayoutGraphicDialog(VWindow* owner);
    ~giu_LayoutGraphicDialog() override;
    giu_LayoutGraphicDialog(const giu_LayoutGraphicDialog&) = delete;
    giu_LayoutGraphicDialog& operator=(const giu_LayoutGraphicDialog&) = delete;

    // Runs the dialog over the drawings (the first row chosen at the
    // start). The chosen drawing; null when the user cancelled, chose no
    // row or the layout could not be loaded.
    zel_CadDrawing* choose(const std::vector<zel_CadDrawing*>& drawings);
    // The list of the loaded dialog; null before a run or without one.
    VListBox* list() const { return m_list; }

protected:
    void applyValues() override;

private:
    std::vector<zel_CadDrawing*> m_drawings;
    VListBox* m_list = nullptr;
    int m_chosen = -1;
};
