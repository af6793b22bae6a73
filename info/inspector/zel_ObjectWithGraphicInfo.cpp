// The information object of objects with graphics: comment and stamp
// controls, the kept article controls.
#include "zel_ObjectWithGraphicInfo.h"

#include "PClass.h"
#include "kit_Window.h"
#include "ow_KernelState.h"
#include "zel_ObjectWithGraphic.h"

#include <string>

V_CLASS_DEFINE(zel_ObjectWithGraphicInfo, zel_PropertyObjectInfo)

namespace zel_ObjectWithGraphicInfo_cpp {

// The text controls and the stored values they show; the first two are
// written back.
const struct {
    const wchar_t* control;
    const wchar_t* property;
} kTextControls[] = {{L"revisioncomment", L"P_revisioncomment"},
                     {L"comment", L"P_comment"},
                     {L"creationuser", L"P_creationuser"},
                     {L"updateuser", L"P_updateuser"}};
constexpr int kWrittenControls = 2;

}  // namespace zel_ObjectWithGraphicInfo_cpp

namespace zogi = zel_ObjectWithGraphicInfo_cpp;

zel_ObjectWithGraphicInfo::zel_ObjectWithGraphicInfo() = default;

zel_ObjectWithGraphicInfo::zel_ObjectWithGraphicInfo(VWindow* owner) : zel_PropertyObjectInfo(owner) {}

zel_ObjectWithGraphicInfo::~zel_ObjectWithGraphicInfo() noexcept = default;

void zel_ObjectWithGraphicInfo::applyChanges()
{
    if (m_graphicObject == nullptr || loadedDialog() == nullptr || ow_KernelState::instance().isReadOnly())
        return;
    for (int i = 0; i < zogi::kWrittenControls; ++i) {
        VWindow* control = findControl(zogi::kTextControls[i].control);
        if (control == nullptr)
            continue;
        const vc_String text(control->text());
        if (m_graphicObject->getPropertyValue(zogi::kTextControls[i].property) != text)
            m_graphicObject->setPropertyText(vc_String(zogi::kTextControls[i].property), text, false);
    }
}

void zel_ObjectWithGraphicInfo::fillControls()
{
    if (m_graphicObject == nullptr || loadedDialog() == nullptr)
        return;
    for (const auto& entry : zogi::kTextControls)
        if (VWindow* control = findControl(entry.control))
            control->setText(m_graphicObject->getPropertyValue(entry.property).wstr());
}

void zel_ObjectWithGraphicInfo::okPressed()
{
    applyChanges();
    zel_PropertyObjectInfo::okPressed();
}

void zel_ObjectWithGraphicInfo::setObject(zel_PersistentObject* object)
{
    applyChanges();
    if (object != nullptr && object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer(), 1)) {
        m_graphicObject = static_cast<zel_ObjectWithGraphic*>(object);
        zel_InfoObject::setObject(m_graphicObject);
        fillControls();
    }
}

void zel_ObjectWithGraphicInfo::setPopupObject(zel_PropertyObject* object)
{
    zel_InfoObject::setObject(object);
}

void zel_ObjectWithGraphicInfo::prepareDialog(zel_ObjectWithGraphic* object)
{
    m_graphicObject = object;
    bindStandardControls(object);
    fillControls();
}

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
