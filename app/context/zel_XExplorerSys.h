#pragma once
// zel_XExplorerSys: the settings of the drawing explorer, the CAD-side cursor
// aid that snaps to points of entities, draws construction lines and steps the
// cursor by fixed angles and distances.
//
// The explorer runs in the CAD host. It creates its own settings object (of a
// class derived from this one, which gives the members their starting values)
// and registers it with ow_UtilityContext::setExplorerSettings; the system
// never creates, copies or deletes one. Copy construction gives an empty
// object like the default constructor, and assignment leaves the target as it
// was: the settings are never copied.
//
// Four bit words carry the switches the system gives a meaning to (the named
// accessors below); every other bit is left alone. A fifth word (auxModes),
// the aux values, the two texts and the points belong to the explorer: the
// system only stores them.
//
// The standard settings are kept in the configuration file "Cmn_expl.xcf" of
// the configuration folder (saveStandard, loadStandard): 15 lines of comments
// and "KEY;value" pairs, ANSI text with CR LF. The mode words are written and
// read as unsigned numbers and the angles in their shortest form that reads
// back to the same value, so that a written file reads back to the settings
// that wrote it.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Angle.h"
#include "zel_Point.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cstdint>

class zel_XExplorerSys {
public:
    // Bits of configOptions.
    static constexpr uint32_t kExplorerOn = 0x1;
    static constexpr uint32_t kIconOn = 0x2;
    static constexpr uint32_t kSmartWindow = 0x8;
    static constexpr uint32_t kLastAngleOn = 0x10;
    // Bits of objectSnapModes. Intersection and apparent intersection share one bit.
    static constexpr uint32_t kIntersectionSnap = 0x1;
    static constexpr uint32_t kEndpointSnap = 0x4;
    static constexpr uint32_t kQuadrantSnap = 0x8;
    static constexpr uint32_t kMidpointSnap = 0x10;
    static constexpr uint32_t kCenterSnap = 0x20;
    static constexpr uint32_t kPointSnap = 0x40;
    static constexpr uint32_t kInsertionSnap = 0x80;
    static constexpr uint32_t kTangentSnap = 0x100;
    static constexpr uint32_t kPerpendicularSnap = 0x200;
    static constexpr uint32_t kRectangleSnap = 0x800;
    static constexpr uint32_t kNearSnap = 0x1000;
    static constexpr uint32_t kUseVskrInsPoint = 0x40000;
    // Bits of clineModes.
    static constexpr uint32_t kPointsOnLines = 0x1;
    static constexpr uint32_t kOrthoPoints = 0x2;
    static constexpr uint32_t kArcCenter = 0x4;
    static constexpr uint32_t kHelpPolar = 0x8;
    static constexpr uint32_t kParallel = 0x10;
    // Bits of systemModes.
    static constexpr uint32_t kStepOn = 0x4;
    // What "set all" gives a word: bits 0 to 24.
    static constexpr uint32_t kAllModes = 0x1FFFFFF;

    // Texts and collections empty; the numbers are the derived class's to set.
    zel_XExplorerSys() = default;
    zel_XExplorerSys(const zel_XExplorerSys&) {}
    zel_XExplorerSys& operator=(const zel_XExplorerSys&) { return *this; }
    // Deletes the angles; the points stay the explorer's.
    virtual ~zel_XExplorerSys();

    // --- bit helpers ---------------------------------------------------------------------------------
    static uint32_t testBits(uint32_t word, uint32_t mask) { return word & mask; }
    static uint32_t addBits(uint32_t& word, uint32_t mask) { return word |= mask; }
    static uint32_t removeBits(uint32_t& word, uint32_t mask) { return word &= ~mask; }
    static int setBits(uint32_t& word, uint32_t mask, int on)
    {
        if (on != 0)
            addBits(word, mask);
        else
            removeBits(word, mask);
        return on;
    }

    // --- the mode words: test, add, remove, set by flag, clear, set all, get, set ------------------------
    // The setters take the whole word as a number: setObjectSnapModes keeps
    // the low 32 bits of any value; the other four refuse a value outside 0
    // to 0xFFFFFFFF (false, word unchanged).
    uint32_t testConfigOptions(uint32_t mask) const { return testBits(m_configOptions, mask); }
    uint32_t addConfigOptions(uint32_t mask) { return addBits(m_configOptions, mask); }
    uint32_t removeConfigOptions(uint32_t mask) { return removeBits(m_configOptions, mask); }
    int setConfigOptionsMask(uint32_t mask, int on) { return setBits(m_configOptions, mask, on); }
    void clearConfigOptions() { m_configOptions = 0; }
    void setAllConfigOptions() { m_configOptions = kAllModes; }
    uint32_t getConfigOptions() const { return m_configOptions; }
    bool setConfigOptions(int64_t value) { return storeWord(m_configOptions, value); }

    // The mask 0xFFFC0000 asks for bit 0x40000 alone.
    uint32_t testObjectSnapModes(uint32_t mask) const;
    uint32_t addObjectSnapModes(uint32_t mask) { return addBits(m_objectSnapModes, mask); }
    uint32_t removeObjectSnapModes(uint32_t mask) { return removeBits(m_objectSnapModes, mask); }
    int setObjectSnapModesMask(uint32_t mask, int on) { return setBits(m_objectSnapModes, mask, on); }
    void clearObjectSnapModes() { m_objectSnapModes = 0; }
    void setAllObjectSnapModes() { m_objectSnapModes = kAllModes; }
    uint32_t getObjectSnapModes() const { return m_objectSnapModes; }
    bool setObjectSnapModes(int64_t value)
    {
        m_objectSnapModes = static_cast<uint32_t>(value);
        return true;
    }

    uint32_t testClineModes(uint32_t mask) const { return testBits(m_clineModes, mask); }
    uint32_t addClineModes(uint32_t mask) { return addBits(m_clineModes, mask); }
    uint32_t removeClineModes(uint32_t mask) { return removeBits(m_clineModes, mask); }
    int setClineModesMask(uint32_t mask, int on) { return setBits(m_clineModes, mask, on); }
    void clearClineModes() { m_clineModes = 0; }
    void setAllClineModes() { m_clineModes = kAllModes; }
    uint32_t getClineModes() const { return m_clineModes; }
    bool setClineModes(int64_t value) { return storeWord(m_clineModes, value); }

    uint32_t testAuxModes(uint32_t mask) const { return testBits(m_auxModes, mask); }
    uint32_t addAuxModes(uint32_t mask) { return addBits(m_auxModes, mask); }
    uint32_t removeAuxModes(uint32_t mask) { return removeBits(m_auxModes, mask); }
    int setAuxModesMask(uint32_t mask, int on) { return setBits(m_auxModes, mask, on); }
    void clearAuxModes() { m_auxModes = 0; }
    void setAllAuxModes() { m_auxModes = kAllModes; }
    uint32_t getAuxModes() const { return m_auxModes; }
    bool setAuxModes(int64_t value) { return storeWord(m_auxModes, value); }

    uint32_t testSystemModes(uint32_t mask) const { return testBits(m_systemModes, mask); }
    uint32_t addSystemModes(uint32_t mask) { return addBits(m_systemModes, mask); }
    uint32_t removeSystemModes(uint32_t mask) { return removeBits(m_systemModes, mask); }
    int setSystemModesMask(uint32_t mask, int on) { return setBits(m_systemModes, mask, on); }
    void clearSystemModes() { m_systemModes = 0; }
    void setAllSystemModes() { m_systemModes = kAllModes; }
    uint32_t getSystemModes() const { return m_systemModes; }
    bool setSystemModes(int64_t value) { return storeWord(m_systemModes, value); }

    // --- named switches: is gives whether the bit is set, set sets or clears it and returns on ------------
    bool isExplorerOn() const { return testConfigOptions(kExplorerOn) != 0; }
    bool setExplorerOn(bool on) { return setConfigOptionsMask(kExplorerOn, on) != 0; }
    bool isIconOn() const { return testConfigOptions(kIconOn) != 0; }
    bool setIconOn(bool on) { return setConfigOptionsMask(kIconOn, on) != 0; }
    bool isLastAngleOn() const { return testConfigOptions(kLastAngleOn) != 0; }
    bool setLastAngleOn(bool on) { return setConfigOptionsMask(kLastAngleOn, on) != 0; }

    bool isIntersectionSnap() const { return snap(kIntersectionSnap); }
    bool setIntersectionSnap(bool on) { return setSnap(kIntersectionSnap, on); }
    bool isApparentIntersectionSnap() const { return snap(kIntersectionSnap); }
    bool setApparentIntersectionSnap(bool on) { return setSnap(kIntersectionSnap, on); }
    bool isEndpointSnap() const { return snap(kEndpointSnap); }
    bool setEndpointSnap(bool on) { return setSnap(kEndpointSnap, on); }
    bool isQuadrantSnap() const { return snap(kQuadrantSnap); }
    bool setQuadrantSnap(bool on) { return setSnap(kQuadrantSnap, on); }
    bool isMidpointSnap() const { return snap(kMidpointSnap); }
    bool setMidpointSnap(bool on) { return setSnap(kMidpointSnap, on); }
    bool isCenterSnap() const { return snap(kCenterSnap); }
    bool setCenterSnap(bool on) { return setSnap(kCenterSnap, on); }
    bool isPointSnap() const { return snap(kPointSnap); }
    bool setPointSnap(bool on) { return setSnap(kPointSnap, on); }
    bool isInsertionSnap() const { return snap(kInsertionSnap); }
    bool setInsertionSnap(bool on) { return setSnap(kInsertionSnap, on); }
    bool isTangentSnap() const { return snap(kTangentSnap); }
    bool setTangentSnap(bool on) { return setSnap(kTangentSnap, on); }
    bool isPerpendicularSnap() const { return snap(kPerpendicularSnap); }
    bool setPerpendicularSnap(bool on) { return setSnap(kPerpendicularSnap, on); }
    bool isRectangleSnap() const { return snap(kRectangleSnap); }
    bool setRectangleSnap(bool on) { return setSnap(kRectangleSnap, on); }
    bool isNearSnap() const { return snap(kNearSnap); }
    bool setNearSnap(bool on) { return setSnap(kNearSnap, on); }
    bool isUseVskrInsPoint() const { return snap(kUseVskrInsPoint); }
    bool setUseVskrInsPoint(bool on) { return setSnap(kUseVskrInsPoint, on); }

    bool isPointsOnLines() const { return testClineModes(kPointsOnLines) != 0; }
    bool setPointsOnLines(bool on) { return setClineModesMask(kPointsOnLines, on) != 0; }
    bool isOrthoPoints() const { return testClineModes(kOrthoPoints) != 0; }
    bool setOrthoPoints(bool on) { return setClineModesMask(kOrthoPoints, on) != 0; }
    bool isArcCenter() const { return testClineModes(kArcCenter) != 0; }
    bool setArcCenter(bool on) { return setClineModesMask(kArcCenter, on) != 0; }
    bool isHelpPolar() const { return testClineModes(kHelpPolar) != 0; }
    bool setHelpPolar(bool on) { return setClineModesMask(kHelpPolar, on) != 0; }
    bool isParallel() const { return testClineModes(kParallel) != 0; }
    bool setParallel(bool on) { return setClineModesMask(kParallel, on) != 0; }

    bool isStepOn() const { return testSystemModes(kStepOn) != 0; }
    bool setStepOn(bool on) { return setSystemModesMask(kStepOn, on) != 0; }

    // --- values ----------------------------------------------------------------------------------------
    // Cursor size: 0 normal, 1 small, 2 big. setCrosshairMode stores any
    // value; the checked form refuses anything but 0 to 2.
    int32_t getCrosshairMode() const { return m_crosshairMode; }
    int32_t setCrosshairMode(int32_t mode) { return m_crosshairMode = mode; }
    bool isCrosshairMode(int32_t mode) const { return m_crosshairMode == mode; }
    bool setCrosshairModeChecked(int32_t mode);
    // -1 to 10 are stored and returned; other values are refused (0).
    int32_t getAuxLevel() const { return m_auxLevel; }
    int32_t setAuxLevel(int32_t level);

    // The step distance in the model's length unit, and converted through the
    // attached CAD host's drawing units (unconverted without a host).
    double getStepDistance() const { return m_stepDistance; }
    bool setStepDistance(double distance)
    {
        m_stepDistance = distance;
        return true;
    }
    double stepDistanceInDrawingUnits() const;
    double setStepDistanceFromDrawingUnits(double distance);

    // The angle steps in degrees, each value once, in the order given.
    const vc_Collection<zel_Angle>& angleList() const { return m_angles; }
    // The angles joined by ";", each as the shortest number that reads back to
    // its value, a whole number with its point ("15."); empty without angles.
    zel_TokenString angleListText() const;
    // Replaces the angles by the numbers of the words (a word that is no
    // number reads as 0), dropping values within 1.1e-10 of one taken before.
    // An empty last word (the list ended with its separator) adds nothing.
    void setAngleList(const zel_TokenString& tokens);

    // The snap box (the host's aperture): 2 to 49 are stored and given to the
    // host's "APERTURE"; others change nothing. Both answer true.
    int32_t getSnapBoxRange() const { return m_snapBoxRange; }
    bool setSnapBoxRange(int32_t range);
    // A slider's value: 0 or less keeps the current value, above 10 gives 10.
    int32_t adjustSnapBoxRange(int32_t range);
    int32_t getIconSize() const { return m_iconSize; }
    bool setIconSize(int32_t size)
    {
        m_iconSize = size;
        return true;
    }
    int32_t adjustIconSize(int32_t size);
    // 0 or less stores 10, above 20 stores 20.
    int32_t getObjectMemorySize() const { return m_objectMemorySize; }
    bool setObjectMemorySize(int32_t size);
    // 0 or less keeps the current value, above 20 gives 20.
    int32_t adjustObjectMemorySize(int32_t size);

    double getAuxReal1() const { return m_auxReal1; }
    double getAuxReal2() const { return m_auxReal2; }
    double getAuxReal3() const { return m_auxReal3; }
    double getAuxReal4() const { return m_auxReal4; }
    bool setAuxReal1(double value) { return (m_auxReal1 = value, true); }
    bool setAuxReal2(double value) { return (m_auxReal2 = value, true); }
    bool setAuxReal3(double value) { return (m_auxReal3 = value, true); }
    bool setAuxReal4(double value) { return (m_auxReal4 = value, true); }
    double getAuxTriple() const { return m_auxTriple[0]; }
    bool setAuxTriple(double value)
    {
        m_auxTriple[0] = m_auxTriple[1] = m_auxTriple[2] = value;
        return true;
    }

    const zel_UcString& getWideText() const { return m_wideText; }
    void setWideText(const zel_UcString& text) { m_wideText = text; }
    const zel_String& getNarrowText() const { return m_narrowText; }
    void setNarrowText(const zel_String& text) { m_narrowText = text; }
    // Empties points and fills it with the explorer's points (still owned here).
    void getPoints(vc_Collection<zel_Point>& points) const;

    // --- the configuration file ------------------------------------------------------------------------
    // The file's name in the configuration folder, without ".xcf".
    static constexpr const wchar_t* kStandardName = L"Cmn_expl";
    // Writes basePath + ".xcf"; false (reported "W2002") when it cannot be
    // written, the old file then stays as it was.
    bool writeFile(const vc_String& basePath) const;
    // Reads basePath + ".xcf" into the settings; false (reported "W2010")
    // when it cannot be opened. A bad line is reported ("W2002") and skipped.
    bool readFile(const vc_String& basePath);
    // The two on the standard file of the configuration folder.
    bool loadStandard();
    bool saveStandard() const;
    static vc_String standardBasePath();

    // ===== explorer command =====
    // The explorer's run on the arguments of a host command: the entity (two
    // words, both 0 for none), the points, the point (null when not given)
    // and the two texts go in; the result point, angle, number and text come
    // out; the last three values are the explorer's own (callers pass 0,
    // true, 0). The answer is a result code (-6 a value, -3 an object to insert, -2 a batch, 1 a point,
    // 99 show the settings and explore again). The settings object explores
    // nothing: 0.
    virtual int explore(const int64_t (&/*entity*/)[2], vc_Collection<zel_Point>& /*points*/,
                        const zel_Point* /*point*/, const zel_UcString& /*secondText*/,
                        const zel_UcString& /*firstText*/, zel_Point& /*resultPoint*/, zel_Angle& /*resultAngle*/,
                        zel_Float& /*resultNumber*/, zel_UcString& /*resultText*/, int /*a*/, bool /*b*/, int /*c*/)
    {
        return 0;
    }

protected:
    // The explorer's own points; the settings object does not own them.
    vc_Collection<zel_Point>& points() { return m_points; }

private:
    static bool storeWord(uint32_t& word, int64_t value);
    bool snap(uint32_t bit) const { return testObjectSnapModes(bit) != 0; }
    bool setSnap(uint32_t bit, bool on) { return setObjectSnapModesMask(bit, on) != 0; }
    void clearAngles();

    zel_UcString m_wideText;
    uint32_t m_configOptions = 0;
    uint32_t m_objectSnapModes = 0;
    uint32_t m_clineModes = 0;
    uint32_t m_auxModes = 0;
    uint32_t m_systemModes = 0;
    int32_t m_crosshairMode = 0;
    int32_t m_auxLevel = 0;
    double m_stepDistance = 0.0;
    vc_Collection<zel_Angle> m_angles;
    int32_t m_snapBoxRange = 0;
    int32_t m_iconSize = 0;
    double m_auxReal1 = 0.0;
    double m_auxReal2 = 0.0;
    double m_auxReal3 = 0.0;
    double m_auxReal4 = 0.0;
    double m_auxTriple[3] = {0.0, 0.0, 0.0};
    int32_t m_objectMemorySize = 0;
    zel_String m_narrowText;
    vc_Collection<zel_Point> m_points;
};
