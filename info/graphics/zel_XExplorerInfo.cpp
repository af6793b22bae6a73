// The explorer settings dialog.
#include "zel_XExplorerInfo.h"

#include "kit.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XExplorerSys.h"

#include <string>

V_CLASS_DEFINE(zel_XExplorerInfo, zel_InfoObject)

namespace zel_XExplorerInfo_cpp {

// The angles each angle box adds.
constexpr const char* kSet15 = "0;15;30;45;60;75;90;105;120;135;150;165;";
constexpr const char* kSet30 = "0;30;60;90;120;150;";
constexpr const char* kSet45 = "0;45;90;135;";
constexpr const char* kSet90 = "0;90;";

// Angles of the four sets besides 15, 30, 45 and 90: shown by their boxes,
// never in the text of further angles.
constexpr double kPredefined[] = {0,   60,  75,  105, 120, 135, 150, 165, 180, 195,
                                  210, 225, 240, 255, 270, 285, 300, 315, 330, 345};

bool isPredefined(double value)
{
    for (double angle : kPredefined)
        if (value == angle)
            return true;
    return false;
}

}  // namespace zel_XExplorerInfo_cpp

zel_XExplorerInfo::zel_XExplorerInfo()
{
    loadLayout();
}

zel_XExplorerInfo::zel_XExplorerInfo(VWindow* owner) : zel_InfoObject(owner)
{
    loadLayout();
}

zel_XExplorerInfo::zel_XExplorerInfo(VWindow* owner, zel_XExplorerSys* settings) : zel_InfoObject(owner)
{
    loadLayout();
    m_settings = settings;
}

zel_XExplorerInfo::~zel_XExplorerInfo() = default;

void zel_XExplorerInfo::loadLayout()
{
    m_settings = nullptr;
    loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"Explorerkonfig"));
}

zel_XExplorerSys* zel_XExplorerInfo::open(zel_XExplorerSys* settings)
{
    if (m_settings == nullptr && settings == nullptr)
        return nullptr;
    if (settings != nullptr)
        m_settings = settings;
    bindControls();
    showModal();
    return m_settings;
}

vc_String zel_XExplorerInfo::slideFile(const wchar_t* name)
{
    return vc_String((vc_Environment::rootPath().wstr() + L"\\Slides" + name).c_str());
}

vc_String zel_XExplorerInfo::cursorSlide(int32_t kind)
{
    switch (kind) {
    case 2:
        return slideFile(L"\\cursor1.sld");
    case 0:
        return slideFile(L"\\cursor2.sld");
    case 1:
        return slideFile(L"\\cursor3.sld");
    default:
        return vc_String();
    }
}

VCheckBox* zel_XExplorerInfo::box(const wchar_t* name)
{
    return kit_cast<VCheckBox>(findControl(vc_String(name)));
}

void zel_XExplorerInfo::check(VCheckBox* box, bool on)
{
    if (box != nullptr)
        box->setChecked(on);
}

bool zel_XExplorerInfo::isChecked(const VCheckBox* box)
{
    return box != nullptr && box->isChecked();
}

void zel_XExplorerInfo::bindScroll(VScrollBar*& bar, const wchar_t* name, int maximum, int value,
                                   void (zel_XExplorerInfo::*handler)(int), bool runOnce)
{
    bar = kit_cast<VScrollBar>(findControl(vc_String(name)));
    if (bar == nullptr)
        return;
    bar->setRange(2, maximum, 1, 1);
    bar->setValue(value);
    bar->uponChange([this, handler](int now) { (this->*handler)(now); });
    if (runOnce)
        (this->*handler)(value);
}

// ===== binding =====================================================================================

void zel_XExplorerInfo::bindControls()
{
    if (m_settings == nullptr)
        return;
    zel_XExplorerSys& s = *m_settings;
    bindStandardControls(nullptr);

    m_parallel = box(L"expparallel");
    check(m_parallel, s.isParallel());
    m_cursorKind = s.getCrosshairMode();

    m_cursorSlide = kit_cast<zel_SldView>(findControl(vc_String(L"expcurslide")));
    m_iconSlide = kit_cast<zel_SldView>(findControl(vc_String(L"expiconslide")));
    if (m_iconSlide != nullptr)
        m_iconSlide->showSlide(zel_UcString(slideFile(L"\\icon.sld").asWChar()), 1);

    bindScroll(m_cursorScroll, L"expcursorscroll", 10, s.getSnapBoxRange(), &zel_XExplorerInfo::onCursorScroll, true);
    bindScroll(m_iconScroll, L"expiconscroll", 10, s.getIconSize(), &zel_XExplorerInfo::onIconScroll, true);
    bindScroll(m_memoryScroll, L"expmemoryscroll", 20, s.getObjectMemorySize(), &zel_XExplorerInfo::onMemoryScroll,
               false);

    m_angle15 = box(L"expangle15");
    m_angle30 = box(L"expangle30");
    m_angle45 = box(L"expangle45");
    m_angle90 = box(L"expangle90");
    if (m_angle15 != nullptr)
        m_angle15->uponClick([this] { onAngle15(); });
    if (m_angle30 != nullptr)
        m_angle30->uponClick([this] { onAngle30(); });
    if (m_angle45 != nullptr)
        m_angle45->uponClick([this] { onAngle45(); });
    m_addAngle = kit_cast<VEditLine>(findControl(vc_String(L"expaddangle")));
    showAngles();

    m_smartWindow = box(L"usesmartwindow");
    check(m_smartWindow, s.testConfigOptions(zel_XExplorerSys::kSmartWindow) != 0);
    m_lastAngleSwitch = box(L"explastangleswitch");
    check(m_lastAngleSwitch, s.isLastAngleOn());
    m_stepSwitch = box(L"expstepswitch");
    check(m_stepSwitch, s.isStepOn());

    m_step = kit_cast<zel_StepLine>(findControl(vc_String(L"expstep")));
    if (m_step != nullptr) {
        m_step->setValue(zel_Float(s.stepDistanceInDrawingUnits()));
        m_step->enable();
    }

    m_bigCursor = box(L"expbigcursor");
    m_normalCursor = box(L"expnorcursor");
    m_smallCursor = box(L"expsmallcursor");
    if (m_bigCursor != nullptr)
        m_bigCursor->uponClick([this] { onBigCursor(); });
    if (m_normalCursor != nullptr)
        m_normalCursor->uponClick([this] { onNormalCursor(); });
    if (m_smallCursor != nullptr)
        m_smallCursor->uponClick([this] { onSmallCursor(); });
    showCursorChoice();

    m_selectAll1 = kit_cast<VPushButton>(findControl(vc_String(L"expselectall1")));
    m_clear1 = kit_cast<VPushButton>(findControl(vc_String(L"expdelselection1")));
    m_selectAll2 = kit_cast<VPushButton>(findControl(vc_String(L"expselectall2")));
    m_clear2 = kit_cast<VPushButton>(findControl(vc_String(L"expdelselection2")));
    if (m_selectAll1 != nullptr)
        m_selectAll1->uponClick([this] { onSelectAllSnaps(); });
    if (m_clear1 != nullptr)
        m_clear1->uponClick([this] { onClearSnaps(); });
    if (m_selectAll2 != nullptr)
        m_selectAll2->uponClick([this] { onSelectAllLines(); });
    if (m_clear2 != nullptr)
        m_clear2->uponClick([this] { onClearLines(); });

    m_explorerSwitch = box(L"explorerswitch");
    check(m_explorerSwitch, s.isExplorerOn());
    m_endpoint = box(L"expendpoint");
    check(m_endpoint, s.isEndpointSnap());
    m_midpoint = box(L"expmidpoint");
    check(m_midpoint, s.isMidpointSnap());
    m_intersection = box(L"expintersection");
    check(m_intersection, s.isIntersectionSnap());
    m_appIntersection = box(L"expappintersection");
    check(m_appIntersection, s.isApparentIntersectionSnap());
    m_perpendicular = box(L"expperpendicular");
    check(m_perpendicular, s.isPerpendicularSnap());
    m_center = box(L"expcenter");
    check(m_center, s.isCenterSnap());
    m_quadrant = box(L"expquadrant");
    check(m_quadrant, s.isQuadrantSnap());
    m_tangent = box(L"exptangent");
    check(m_tangent, s.isTangentSnap());
    m_insertion = box(L"expinsertion");
    check(m_insertion, s.isInsertionSnap());
    m_point = box(L"exppoint");
    check(m_point, s.isPointSnap());
    m_rectangle = box(L"exprectangle");
    check(m_rectangle, s.isRectangleSnap());
    m_near = box(L"expnear");
    check(m_near, s.isNearSnap());
    m_orthoPoints = box(L"exporthopoints");
    check(m_orthoPoints, s.isOrthoPoints());
    m_pointsOnLines = box(L"exppointsonlines");
    check(m_pointsOnLines, s.isPointsOnLines());
    m_arcCenter = box(L"exparccenter");
    check(m_arcCenter, s.isArcCenter());
    m_helpPolar = box(L"exphelppolarswitch");
    check(m_helpPolar, s.isHelpPolar());
    m_iconSwitch = box(L"expiconswitch");
    check(m_iconSwitch, s.isIconOn());

    m_newStandard = kit_cast<VPushButton>(findControl(vc_String(L"expnewstandard")));
    m_getStandard = kit_cast<VPushButton>(findControl(vc_String(L"expgetstandard")));
    if (m_newStandard != nullptr)
        m_newStandard->uponClick([this] { onNewStandard(); });
    if (m_getStandard != nullptr)
        m_getStandard->uponClick([this] { onGetStandard(); });

    m_useVskrInsPoint = box(L"expusevskrinspoint");
    check(m_useVskrInsPoint, s.isUseVskrInsPoint());
}

void zel_XExplorerInfo::showCursorChoice()
{
    if (m_settings == nullptr || m_cursorSlide == nullptr)
        return;
    const int32_t mode = m_settings->getCrosshairMode();
    VCheckBox* toggle = mode == 2 ? m_bigCursor : mode == 0 ? m_normalCursor : mode == 1 ? m_smallCursor : nullptr;
    if (toggle == nullptr)
        return;
    m_cursorSlide->showSlide(zel_UcString(cursorSlide(mode).asWChar()), 1);
    toggle->setChecked(true);
}

void zel_XExplorerInfo::showAngles()
{
    if (m_settings == nullptr)
        return;
    const zel_TokenString angles = m_settings->angleListText();
    check(m_angle15, false);
    check(m_angle30, false);
    check(m_angle45, false);
    check(m_angle90, false);
    std::string text;
    const int words = angles.wordNumber();
    for (int i = 0; i < words; ++i) {
        const zel_String word = angles.word(i);
        const double value = word.asDouble();
        if (value == 15 && m_angle15 != nullptr)
            check(m_angle15, true);
        else if (value == 30 && m_angle30 != nullptr)
            check(m_angle30, true);
        else if (value == 45 && m_angle45 != nullptr)
            check(m_angle45, true);
        else if (value == 90 && m_angle90 != nullptr)
            check(m_angle90, true);
        else if (!zel_XExplorerInfo_cpp::isPredefined(value))
            text += std::string(word.asChar()) + ";";
    }
    if (m_addAngle != nullptr)
        m_addAngle->setText(vc_String(text.c_str()).wstr());
}

// ===== applying ====================================================================================

void zel_XExplorerInfo::takeAngles()
{
    if (m_settings == nullptr)
        return;
    std::string text;
    if (m_addAngle != nullptr && !m_addAngle->text().empty())
        text += std::string(vc_String(m_addAngle->text()).asChar()) + ";";
    if (isChecked(m_angle15))
        text += zel_XExplorerInfo_cpp::kSet15;
    if (isChecked(m_angle30))
        text += zel_XExplorerInfo_cpp::kSet30;
    if (isChecked(m_angle45))
        text += zel_XExplorerInfo_cpp::kSet45;
    if (isChecked(m_angle90))
        text += zel_XExplorerInfo_cpp::kSet90;
    // The list ends with its separator: the settings take no angle from the empty last word.
    m_settings->setAngleList(zel_TokenString(text.c_str(), ";"));
}

void zel_XExplorerInfo::applyChanges()
{
    if (m_settings == nullptr)
        return;
    zel_XExplorerSys& s = *m_settings;
    if (m_parallel != nullptr)
        s.setParallel(isChecked(m_parallel));
    if (m_lastAngleSwitch != nullptr)
        s.setLastAngleOn(isChecked(m_lastAngleSwitch));
    if (m_smartWindow != nullptr)
        s.setConfigOptionsMask(zel_XExplorerSys::kSmartWindow, isChecked(m_smartWindow) ? 1 : 0);
    if (m_stepSwitch != nullptr)
        s.setStepOn(isChecked(m_stepSwitch));
    if (m_step != nullptr)
        s.setStepDistanceFromDrawingUnits(double(m_step->getValue()));

    if (m_explorerSwitch != nullptr)
        s.setExplorerOn(isChecked(m_explorerSwitch));
    const struct {
        VCheckBox* box;
        bool (zel_XExplorerSys::*set)(bool);
    } snaps[] = {
        {m_endpoint, &zel_XExplorerSys::setEndpointSnap},
        {m_midpoint, &zel_XExplorerSys::setMidpointSnap},
        {m_intersection, &zel_XExplorerSys::setIntersectionSnap},
        {m_appIntersection, &zel_XExplorerSys::setApparentIntersectionSnap},
        {m_perpendicular, &zel_XExplorerSys::setPerpendicularSnap},
        {m_center, &zel_XExplorerSys::setCenterSnap},
        {m_quadrant, &zel_XExplorerSys::setQuadrantSnap},
        {m_tangent, &zel_XExplorerSys::setTangentSnap},
        {m_insertion, &zel_XExplorerSys::setInsertionSnap},
        {m_point, &zel_XExplorerSys::setPointSnap},
        {m_rectangle, &zel_XExplorerSys::setRectangleSnap},
        {m_near, &zel_XExplorerSys::setNearSnap},
        {m_orthoPoints, &zel_XExplorerSys::setOrthoPoints},
        {m_pointsOnLines, &zel_XExplorerSys::setPointsOnLines},
        {m_arcCenter, &zel_XExplorerSys::setArcCenter},
        {m_helpPolar, &zel_XExplorerSys::setHelpPolar},
        {m_iconSwitch, &zel_XExplorerSys::setIconOn},
    };
    for (const auto& snap : snaps)
        if (snap.box != nullptr)
            (s.*snap.set)(snap.box->isChecked());

    if (m_iconScroll != nullptr)
        s.adjustIconSize(m_iconScroll->value());
    if (m_cursorScroll != nullptr)
        s.adjustSnapBoxRange(m_cursorScroll->value());
    if (m_memoryScroll != nullptr)
        s.adjustObjectMemorySize(m_memoryScroll->value());
    s.setCrosshairMode(m_cursorKind);
    takeAngles();
    if (m_useVskrInsPoint != nullptr)
        s.setUseVskrInsPoint(isChecked(m_useVskrInsPoint));
}

// ===== handlers ====================================================================================

void zel_XExplorerInfo::onAngle15()
{
    if (!isChecked(m_angle15))
        return;
    for (VCheckBox* other : {m_angle30, m_angle45, m_angle90})
        if (other != nullptr) {
            other->setChecked(true);
            other->update();
        }
}

void zel_XExplorerInfo::onAngle30()
{
    if (isChecked(m_angle30) && m_angle90 != nullptr) {
        m_angle90->setChecked(true);
        m_angle90->update();
    }
}

void zel_XExplorerInfo::onAngle45()
{
    if (isChecked(m_angle45) && m_angle90 != nullptr) {
        m_angle90->setChecked(true);
        m_angle90->update();
    }
}

void zel_XExplorerInfo::chooseCursor(int32_t kind)
{
    m_cursorKind = kind;
    VCheckBox* chosen = kind == 2 ? m_bigCursor : kind == 1 ? m_smallCursor : m_normalCursor;
    for (VCheckBox* toggle : {m_bigCursor, m_normalCursor, m_smallCursor})
        if (toggle != nullptr) {
            toggle->setChecked(toggle == chosen);
            toggle->update();
        }
    if (m_cursorSlide != nullptr)
        m_cursorSlide->showSlide(zel_UcString(cursorSlide(kind).asWChar()), 1);
}

void zel_XExplorerInfo::onNormalCursor()
{
    chooseCursor(0);
}

void zel_XExplorerInfo::onBigCursor()
{
    chooseCursor(2);
}

void zel_XExplorerInfo::onSmallCursor()
{
    chooseCursor(1);
}

void zel_XExplorerInfo::setSnapBoxes(bool on)
{
    for (VCheckBox* snap : {m_endpoint, m_midpoint, m_intersection, m_appIntersection, m_perpendicular, m_center,
                            m_quadrant, m_tangent, m_insertion, m_point, m_rectangle, m_near, m_parallel})
        check(snap, on);
    update();
}

void zel_XExplorerInfo::setLineBoxes(bool on)
{
    for (VCheckBox* line : {m_orthoPoints, m_pointsOnLines, m_arcCenter, m_helpPolar})
        check(line, on);
    update();
}

void zel_XExplorerInfo::onSelectAllSnaps()
{
    setSnapBoxes(true);
}

void zel_XExplorerInfo::onClearSnaps()
{
    setSnapBoxes(false);
}

void zel_XExplorerInfo::onSelectAllLines()
{
    setLineBoxes(true);
}

void zel_XExplorerInfo::onClearLines()
{
    setLineBoxes(false);
}

void zel_XExplorerInfo::onCursorScroll(int value)
{
    if (m_cursorScroll == nullptr || m_cursorSlide == nullptr)
        return;
    m_cursorSlide->setZoom(10 - value);
    m_cursorSlide->update();
}

void zel_XExplorerInfo::onIconScroll(int value)
{
    if (m_iconScroll == nullptr || m_iconSlide == nullptr)
        return;
    m_iconSlide->setZoom(10 - value);
    m_iconSlide->update();
}

void zel_XExplorerInfo::onMemoryScroll(int value)
{
    if (m_settings != nullptr)
        m_settings->adjustObjectMemorySize(value);
}

void zel_XExplorerInfo::onNewStandard()
{
    zel_XExplorerSys* registered = ow_UtilityContext::instance().explorerSettings();
    if (registered == nullptr)
        return;
    applyChanges();
    registered->saveStandard();
}

void zel_XExplorerInfo::onGetStandard()
{
    zel_XExplorerSys* registered = ow_UtilityContext::instance().explorerSettings();
    if (registered == nullptr)
        return;
    registered->loadStandard();
    bindControls();
    update();
}
