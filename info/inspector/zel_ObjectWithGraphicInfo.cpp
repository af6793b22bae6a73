// The information object of objects with graphics: comment and stamp
// controls, the copy and insert options, the requests to the CAD host and
// the kept article controls.
#include "zel_ObjectWithGraphicInfo.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "kit_Notifier.h"
#include "kit_Object.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_StepLine.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <cwchar>
#include <string>

V_CLASS_DEFINE(zel_ObjectWithGraphicInfo, zel_PropertyObjectInfo)

namespace zel_ObjectWithGraphicInfo_cpp {

// The value of a stored property; false when the object has no such
// property. readOnly (when given) tells whether the value is read-only.
bool readValue(zel_PropertyObject* object, const char* name, std::wstring& value, bool* readOnly = nullptr)
{
    zel_OwnedProperty p(object, zel_UcString(name));
    if (!p)
        return false;
    value = p->value().asWChar();
    if (readOnly != nullptr)
        *readOnly = p->isReadOnly();
    return true;
}

// Writes text into the property as the user's edit, stamped as a cell's
// is; with skipReadOnly a read-only value is left as it is. Nothing when
// the object has no such property or the text is its value already (the
// object is not changed then).
void writeValue(zel_PropertyObject* object, const char* name, const std::wstring& text, bool skipReadOnly)
{
    zel_OwnedProperty p(object, zel_UcString(name));
    if (!p || text == p->value().asWChar())
        return;
    if (!skipReadOnly || !p->isReadOnly()) {
        p->setValue(text.c_str());
        zel_PropertyEditLine::storeEdited(*object, *p);
    }
}

void check(VCheckBox* box, bool on)
{
    if (box != nullptr)
        box->setChecked(on);
}

bool isChecked(const VCheckBox* box)
{
    return box != nullptr && box->isChecked();
}

// The user's value, three blanks, the date and time of the stamp.
std::wstring stampLine(const std::wstring& user, const zel_String& dateTime)
{
    return user + L"   " + zel_UcString(dateTime.asChar()).asWChar();
}

// A distance with four significant digits, the exponent form only where
// the value needs it.
std::wstring fourDigits(double value)
{
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"%.4g", value);
    return text;
}

// The point that stands for "no graphic with a valid origin".
const zel_Point& markerPoint()
{
    static const zel_Point marker(1000000, 1000000, 0);
    return marker;
}

}  // namespace zel_ObjectWithGraphicInfo_cpp

namespace zogi = zel_ObjectWithGraphicInfo_cpp;

zel_ObjectWithGraphicInfo::zel_ObjectWithGraphicInfo() = default;

zel_ObjectWithGraphicInfo::zel_ObjectWithGraphicInfo(VWindow* owner) : zel_PropertyObjectInfo(owner) {}

zel_ObjectWithGraphicInfo::~zel_ObjectWithGraphicInfo() noexcept = default;

void zel_ObjectWithGraphicInfo::findTextControls()
{
    // A derived dialog that binds its own controls (and not through
    // setUpControls) still has its comment fields stored and shown.
    const struct {
        const wchar_t* name;
        VWindow* zel_ObjectWithGraphicInfo::*member;
    } controls[] = {{L"comment", &zel_ObjectWithGraphicInfo::m_commentField},
                    {L"revision", &zel_ObjectWithGraphicInfo::m_revisionField},
                    {L"creation", &zel_ObjectWithGraphicInfo::m_creationLine},
                    {L"update", &zel_ObjectWithGraphicInfo::m_updateLine}};
    for (const auto& c : controls)
        if (this->*c.member == nullptr)
            this->*c.member = findControl(c.name);
}

void zel_ObjectWithGraphicInfo::applyChanges()
{
    if (m_graphicObject == nullptr || loadedDialog() == nullptr)
        return;
    findTextControls();
    storeComments(m_graphicObject);
}

void zel_ObjectWithGraphicInfo::fillControls()
{
    if (m_graphicObject == nullptr || loadedDialog() == nullptr)
        return;
    findTextControls();
    // Called again whenever the object changes elsewhere: what the user is
    // typing into a comment field stays.
    showComments(m_graphicObject, true);
}

void zel_ObjectWithGraphicInfo::okPressed()
{
    zel_PropertyObjectInfo::okPressed();
}

void zel_ObjectWithGraphicInfo::storeValues()
{
    if (m_graphicObject != nullptr)
        storeComments(m_graphicObject);
    zel_PropertyObjectInfo::storeValues();
}

void zel_ObjectWithGraphicInfo::showValues()
{
    if (m_graphicObject != nullptr)
        showComments(m_graphicObject);
    zel_PropertyObjectInfo::showValues();
}

void zel_ObjectWithGraphicInfo::storeComments(zel_ObjectWithGraphic* object)
{
    // The revision comment is written whatever its value says; the comment
    // only where its value may change.
    // What is stored counts as shown: the object's later changes show again.
    if (m_revisionField != nullptr) {
        m_shownRevision = m_revisionField->text();
        zogi::writeValue(object, "P_revisioncomment", m_shownRevision, false);
    }
    if (m_commentField != nullptr) {
        m_shownComment = m_commentField->text();
        zogi::writeValue(object, "P_comment", m_shownComment, true);
    }
}

void zel_ObjectWithGraphicInfo::showComment(VWindow* field, std::wstring& shown, const std::wstring& value,
                                            bool keepTyping)
{
    if (field == nullptr || (keepTyping && field->text() != shown))
        return;
    field->setText(value);
    shown = value;
}

void zel_ObjectWithGraphicInfo::showComments(zel_ObjectWithGraphic* object, bool keepTyping)
{
    std::wstring value;
    if (m_commentField != nullptr && zogi::readValue(object, "P_comment", value))
        showComment(m_commentField, m_shownComment, value, keepTyping);
    zel_String dateTime;
    if (m_creationLine != nullptr && zogi::readValue(object, "P_creationuser", value))
        m_creationLine->setText(zogi::stampLine(value, object->getCreationDateTimeText(dateTime)));
    if (m_updateLine != nullptr && zogi::readValue(object, "P_updateuser", value))
        m_updateLine->setText(zogi::stampLine(value, object->getUpdateDateTimeText(dateTime)));
    if (m_revisionField != nullptr && zogi::readValue(object, "P_revisioncomment", value))
        showComment(m_revisionField, m_shownRevision, value, keepTyping);
}

void zel_ObjectWithGraphicInfo::setObject(zel_PersistentObject* object)
{
    zel_ObjectWithGraphic* current = m_graphicObject;
    if (current != nullptr && object != nullptr &&
        (!current->is_persistent() || theDatabase().isValidObject(current, true))) {
        storeComments(current);
        if (object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer(), 1))
            m_graphicObject = static_cast<zel_ObjectWithGraphic*>(object);
        std::wstring value;
        if (m_commentField != nullptr && zogi::readValue(m_graphicObject, "P_comment", value))
            showComment(m_commentField, m_shownComment, value, false);
        if (m_revisionField != nullptr && zogi::readValue(m_graphicObject, "P_revisioncomment", value))
            showComment(m_revisionField, m_shownRevision, value, false);
    }
    zel_PropertyObjectInfo::setObject(object);
}

void zel_ObjectWithGraphicInfo::setPopupObject(zel_PropertyObject* object)
{
    zel_InfoObject::setObject(object);
}

void zel_ObjectWithGraphicInfo::bindObject(zel_ObjectWithGraphic* object)
{
    m_graphicObject = object;
    zel_PropertyObjectInfo::bindObject(object);
}

void zel_ObjectWithGraphicInfo::setUpControls(zel_ObjectWithGraphic* object)
{
    bindOwnControls(object);
    zel_PropertyObjectInfo::setUpControls(object);
    addOwnResizeRules();
}

void zel_ObjectWithGraphicInfo::prepareDialog(zel_ObjectWithGraphic* object)
{
    bindOwnControls(object);
    bindStandardControls(object);
    fillControls();
    addOwnResizeRules();
}

void zel_ObjectWithGraphicInfo::bindOwnControls(zel_ObjectWithGraphic* object)
{
    m_graphicObject = object;
    const bool readOnlySession = ow_KernelState::instance().isReadOnly();
    std::wstring value;
    zel_String dateTime;

    m_commentField = findControl(L"comment");
    bool readOnlyValue = false;
    if (m_commentField != nullptr && object != nullptr && zogi::readValue(object, "P_comment", value, &readOnlyValue)) {
        showComment(m_commentField, m_shownComment, value, false);
        if (readOnlySession || readOnlyValue)
            m_commentField->disable();
    }
    m_creationLine = findControl(L"creation");
    if (m_creationLine != nullptr && object != nullptr && zogi::readValue(object, "P_creationuser", value))
        m_creationLine->setText(zogi::stampLine(value, object->getCreationDateTimeText(dateTime)));
    if (auto* remap = kit_cast<VButton>(findControl(L"remap")))
        remap->uponClick([this]() { onRemap(); });
    m_updateLine = findControl(L"update");
    if (m_updateLine != nullptr && object != nullptr && zogi::readValue(object, "P_updateuser", value))
        m_updateLine->setText(zogi::stampLine(value, object->getUpdateDateTimeText(dateTime)));
    m_revisionField = findControl(L"revision");
    if (m_revisionField != nullptr && object != nullptr && zogi::readValue(object, "P_revisioncomment", value)) {
        showComment(m_revisionField, m_shownRevision, value, false);
        if (readOnlySession)
            m_revisionField->disable();
    }
    m_copyDistanceButton = kit_cast<VButton>(findControl(L"copydistancebutton"));
    if (m_copyDistanceButton != nullptr) {
        m_copyDistanceButton->uponClick([this]() { onCopyDistanceButton(); });
        // Only a dialog of mode 1 may measure.
        if (mode() == 1)
            m_copyDistanceButton->enable();
        else
            m_copyDistanceButton->disable();
    }

    const struct {
        const wchar_t* name;
        VCheckBox* zel_ObjectWithGraphicInfo::*member;
        void (zel_ObjectWithGraphicInfo::*handler)();
    } options[] = {
        {L"insertleft", &zel_ObjectWithGraphicInfo::m_insertLeft, &zel_ObjectWithGraphicInfo::onInsertLeft},
        {L"insertmiddle", &zel_ObjectWithGraphicInfo::m_insertMiddle, &zel_ObjectWithGraphicInfo::onInsertMiddle},
        {L"insertright", &zel_ObjectWithGraphicInfo::m_insertRight, &zel_ObjectWithGraphicInfo::onInsertRight},
        {L"insertcorner", &zel_ObjectWithGraphicInfo::m_insertCorner, &zel_ObjectWithGraphicInfo::onInsertCorner},
        {L"copyfree", &zel_ObjectWithGraphicInfo::m_copyFree, &zel_ObjectWithGraphicInfo::onCopyFree},
        {L"copyaxis", &zel_ObjectWithGraphicInfo::m_copyAxis, &zel_ObjectWithGraphicInfo::onCopyAxis},
        {L"copypier", &zel_ObjectWithGraphicInfo::m_copyPier, &zel_ObjectWithGraphicInfo::onCopyPier},
    };
    for (const auto& option : options) {
        VCheckBox* box = kit_cast<VCheckBox>(findControl(option.name));
        this->*option.member = box;
        if (box != nullptr) {
            const auto handler = option.handler;
            box->uponClick([this, handler]() { (this->*handler)(); });
        }
    }
    m_copyDistanceLine = kit_cast<zel_StepLine>(findControl(L"copydistance"));
    m_copyNumberLine = kit_cast<zel_StepLine>(findControl(L"copynumber"));
    if (m_copyNumberLine != nullptr)
        m_copyNumberLine->setInt(1);
    m_dimensionBox = kit_cast<VCheckBox>(findControl(L"dimension"));
    if (auto* noGraphic = kit_cast<VCheckBox>(findControl(L"nographic")); noGraphic != nullptr && object != nullptr)
        noGraphic->setChecked(object->hasNoGraphic());
    onCopyFree();
    onInsertMiddle();
}

void zel_ObjectWithGraphicInfo::addOwnResizeRules()
{
    const struct {
        const wchar_t* name;
        int left, top, right, bottom;
    } rules[] = {
        {L"comment", 40, 0, 60, 100},  {L"creation", 40, 0, 60, 0},   {L"remap", 40, 0, 0, 0},
        {L"update", 40, 0, 60, 0},     {L"revision", 40, 0, 60, 100}, {L"copydistancebutton", 0, 0, 0, 0},
        {L"nographic", 40, 100, 0, 0},
    };
    for (const auto& rule : rules)
        addResizeRuleByName(rule.name, rule.left, rule.top, rule.right, rule.bottom);
}

// ----- option buttons --------------------------------------------------------------------------

void zel_ObjectWithGraphicInfo::onInsertLeft()
{
    zogi::check(m_insertLeft, true);
    zogi::check(m_insertMiddle, false);
    zogi::check(m_insertRight, false);
}

void zel_ObjectWithGraphicInfo::onInsertMiddle()
{
    zogi::check(m_insertLeft, false);
    zogi::check(m_insertMiddle, true);
    zogi::check(m_insertRight, false);
    zogi::check(m_insertCorner, false);
}

void zel_ObjectWithGraphicInfo::onInsertRight()
{
    zogi::check(m_insertLeft, false);
    zogi::check(m_insertMiddle, false);
    zogi::check(m_insertRight, true);
}

void zel_ObjectWithGraphicInfo::onInsertCorner()
{
    zogi::check(m_insertMiddle, false);
    zogi::check(m_insertCorner, true);
}

void zel_ObjectWithGraphicInfo::onCopyFree()
{
    zogi::check(m_copyFree, true);
    zogi::check(m_copyAxis, false);
    zogi::check(m_copyPier, false);
}

void zel_ObjectWithGraphicInfo::onCopyAxis()
{
    zogi::check(m_copyFree, false);
    zogi::check(m_copyAxis, true);
    zogi::check(m_copyPier, false);
}

void zel_ObjectWithGraphicInfo::onCopyPier()
{
    zogi::check(m_copyFree, false);
    zogi::check(m_copyAxis, false);
    zogi::check(m_copyPier, true);
}

void zel_ObjectWithGraphicInfo::onRemap() {}

void zel_ObjectWithGraphicInfo::onCopyDistanceButton()
{
    double distance = 0;
    if (mode() == 1)
        measureDistance(distance);
    if (m_copyDistanceLine != nullptr)
        m_copyDistanceLine->setText(vc_String(zogi::fourDigits(distance).c_str()));
}

// ----- queries of the options --------------------------------------------------------------------

int zel_ObjectWithGraphicInfo::copyMode()
{
    if (zogi::isChecked(m_copyFree))
        return 0;
    if (zogi::isChecked(m_copyAxis))
        return 1;
    if (zogi::isChecked(m_copyPier))
        return 2;
    return 1;
}

int zel_ObjectWithGraphicInfo::insertPosition()
{
    if (zogi::isChecked(m_insertLeft))
        return 0;
    if (zogi::isChecked(m_insertRight))
        return 2;
    if (zogi::isChecked(m_insertMiddle))
        return 1;
    if (zogi::isChecked(m_insertCorner))
        return 3;
    return 0;
}

zel_Magnitude zel_ObjectWithGraphicInfo::copyDistance()
{
    if (m_copyDistanceLine == nullptr)
        return zel_Magnitude(zel_UcString(L"0"), zel_UcString(L"m"));
    return m_copyDistanceLine->getMagnitude();
}

int zel_ObjectWithGraphicInfo::copyNumber()
{
    return m_copyNumberLine != nullptr ? m_copyNumberLine->getInt() : 0;
}

bool zel_ObjectWithGraphicInfo::withDimension()
{
    return zogi::isChecked(m_dimensionBox);
}

// ----- requests to the CAD host ----------------------------------------------------------------

void zel_ObjectWithGraphicInfo::leaveModalRun()
{
    if (auto* innermost = kit_cast<VDialog>(VNotifier::instance().modalTop()))
        innermost->endModal(0);
}

void zel_ObjectWithGraphicInfo::runModalAgain()
{
    // A menu builder has no dialog to run again.
    if (loadedDialog() != nullptr)
        showModal();
}

int zel_ObjectWithGraphicInfo::measureDistance(double& distance)
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr)
        return 0;
    leaveModalRun();
    const int result = int(host->getDistance(distance, zel_UcString(L"CMD_get_dist")));
    runModalAgain();
    return result;
}

void zel_ObjectWithGraphicInfo::runSelection(const vc_String& className, bool rerun, bool several)
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr) {
        m_selectedObjects.clear();
        return;
    }
    if (rerun)
        leaveModalRun();
    m_selectedObjects.clear();
    const int answer = several ? host->selectObjects(zel_UcString(L"CMD_select_many"))
                               : host->selectObject(zel_UcString(L"CMD_select_single"));
    // Several objects count as selected only on the answer 1.
    if (several ? answer != 1 : answer == 0)
        return;
    zel_UcString name(className.wstr().c_str());
    vc_Collection<zel_UcString> names;
    names.append(&name);
    host->selectedObjectsOfTypes(names, m_selectedObjects);
    if (rerun)
        runModalAgain();
}

void zel_ObjectWithGraphicInfo::selectObject(const vc_String& className, bool rerun)
{
    runSelection(className, rerun, false);
}

void zel_ObjectWithGraphicInfo::selectObjects(const vc_String& className, bool rerun)
{
    runSelection(className, rerun, true);
}

void zel_ObjectWithGraphicInfo::showInDrawing()
{
    if (m_graphicObject == nullptr)
        return;
    zel_Point position(zogi::markerPoint());
    zel_XObjectGraphic* found = nullptr;
    vc_Collection<zel_XObjectGraphic> graphics;
    m_graphicObject->getObjectGraphics(graphics);
    for (std::uint32_t i = 0; i < graphics.count() && found == nullptr; ++i) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        if (graphic != nullptr && graphic->getValidOrigin(position) != 0)
            found = graphic;
    }
    if (found == nullptr || position == zogi::markerPoint())
        return;
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr)
        return;
    leaveModalRun();
    host->showPoint(position);
    found->highlightEntities();
    // The point is not used: the call waits for the user's key.
    zel_Point answer;
    host->getPointWithPrompt(answer, zel_UcString(L"Bitte eine Taste druecken"), -1);
    runModalAgain();
}

// ----- article controls ------------------------------------------------------------------------

void zel_ObjectWithGraphicInfo::noArticleChanged()
{
    if (m_noArticleBox == nullptr)
        return;
    const bool on = !m_noArticleBox->isChecked() && !m_articleButtonsLocked;
    for (VButton* button : {m_selectArticleButton, m_updateArticleButton}) {
        if (button == nullptr)
            continue;
        if (on)
            button->enable();
        else
            button->disable();
    }
}
