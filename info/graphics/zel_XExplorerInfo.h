#pragma once
// zel_XExplorerInfo: the dialog in which the user edits the settings of the
// drawing explorer (zel_XExplorerSys): object snaps, construction lines,
// angle steps, step distance, cursor, snap box, icon and memory sizes and the
// general switches. It saves the settings as the installation's standard and
// loads the standard back. The layout is "Explorerkonfig" of "igendlga.vrf";
// a control the layout lacks is skipped wherever it would be used.
//
// OK writes the controls into the settings object; cancel does not. Three
// changes do not wait for OK and stay after cancel: the memory bar changes
// the memory size as it moves, "expnewstandard" applies the dialog and
// writes the standard file, and "expgetstandard" reads it.
//
// The settings object is the explorer's: the dialog neither owns nor copies it.

#include "zel_InfoObject.h"

#include <cstdint>

class VCheckBox;
class VEditLine;
class VPushButton;
class VScrollBar;
class zel_SldView;
class zel_StepLine;
class zel_XExplorerSys;

class zel_XExplorerInfo : public zel_InfoObject {
    V_CLASS(zel_XExplorerInfo)
public:
    zel_XExplorerInfo();
    explicit zel_XExplorerInfo(VWindow* owner);
    zel_XExplorerInfo(VWindow* owner, zel_XExplorerSys* settings);
    ~zel_XExplorerInfo() override;

    // Forgets the settings object and loads the layout.
    void loadLayout();
    // Without a settings object (none held and none given) shows nothing and
    // answers null; otherwise binds the controls, runs the dialog modally and
    // answers the settings object.
    zel_XExplorerSys* open(zel_XExplorerSys* settings);
    // Finds the controls, wires their handlers and shows the settings;
    // nothing without a settings object.
    void bindControls();
    // The OK step: the controls' values into the settings object.
    void applyChanges();
    void showAngles();
    void takeAngles();
    void showCursorChoice();

    // Handlers.
    void onAngle15();
    void onAngle30();
    void onAngle45();
    void onNormalCursor();
    void onBigCursor();
    void onSmallCursor();
    void onSelectAllSnaps();
    void onClearSnaps();
    void onSelectAllLines();
    void onClearLines();
    void onCursorScroll(int value);
    void onIconScroll(int value);
    void onMemoryScroll(int value);
    void onNewStandard();
    void onGetStandard();

    zel_XExplorerSys* settings() const { return m_settings; }
    int32_t cursorKind() const { return m_cursorKind; }
    // The slide file of a cursor kind in the suite's slide folder (empty for another kind).
    static vc_String cursorSlide(int32_t kind);
    static vc_String slideFile(const wchar_t* name);

protected:
    void applyValues() override { applyChanges(); }

private:
    VCheckBox* box(const wchar_t* name);
    static void check(VCheckBox* box, bool on);
    static bool isChecked(const VCheckBox* box);
    void setSnapBoxes(bool on);
    void setLineBoxes(bool on);
    void chooseCursor(int32_t kind);
    void bindScroll(VScrollBar*& bar, const wchar_t* name, int maximum, int value,
                    void (zel_XExplorerInfo::*handler)(int), bool runOnce);

    zel_XExplorerSys* m_settings = nullptr;
    int32_t m_cursorKind = 0;

    VCheckBox* m_explorerSwitch = nullptr;
    VCheckBox* m_iconSwitch = nullptr;
    VCheckBox* m_smartWindow = nullptr;
    VCheckBox* m_lastAngleSwitch = nullptr;
    VCheckBox* m_stepSwitch = nullptr;
    zel_StepLine* m_step = nullptr;
    VCheckBox* m_endpoint = nullptr;
    VCheckBox* m_midpoint = nullptr;
    VCheckBox* m_intersection = nullptr;
    VCheckBox* m_appIntersection = nullptr;
    VCheckBox* m_perpendicular = nullptr;
    VCheckBox* m_center = nullptr;
    VCheckBox* m_quadrant = nullptr;
    VCheckBox* m_tangent = nullptr;
    VCheckBox* m_insertion = nullptr;
    VCheckBox* m_point = nullptr;
    VCheckBox* m_rectangle = nullptr;
    VCheckBox* m_near = nullptr;
    VCheckBox* m_useVskrInsPoint = nullptr;
    VCheckBox* m_orthoPoints = nullptr;
    VCheckBox* m_pointsOnLines = nullptr;
    VCheckBox* m_arcCenter = nullptr;
    VCheckBox* m_helpPolar = nullptr;
    VCheckBox* m_parallel = nullptr;
    VPushButton* m_selectAll1 = nullptr;
    VPushButton* m_clear1 = nullptr;
    VPushButton* m_selectAll2 = nullptr;
    VPushButton* m_clear2 = nullptr;
    VCheckBox* m_angle15 = nullptr;
    VCheckBox* m_angle30 = nullptr;
    VCheckBox* m_angle45 = nullptr;
    VCheckBox* m_angle90 = nullptr;
    VEditLine* m_addAngle = nullptr;
    VCheckBox* m_bigCursor = nullptr;
    VCheckBox* m_normalCursor = nullptr;
    VCheckBox* m_smallCursor = nullptr;
    zel_SldView* m_cursorSlide = nullptr;
    VScrollBar* m_cursorScroll = nullptr;
    zel_SldView* m_iconSlide = nullptr;
    VScrollBar* m_iconScroll = nullptr;
    VScrollBar* m_memoryScroll = nullptr;
    VPushButton* m_newStandard = nullptr;
    VPushButton* m_getStandard = nullptr;
};
