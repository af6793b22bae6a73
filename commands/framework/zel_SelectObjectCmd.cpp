#include "zel_SelectObjectCmd.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "vc_String.h"
#include "zel_InfoManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_UcTokenString.h"

zel_SelectObjectCmd::zel_SelectObjectCmd(const zel_String& typeName, const zel_String& preselection)
    : m_typeName(typeName), m_preselection(preselection)
{}

void zel_SelectObjectCmd::addGraphic(zel_ObjectWithGraphic* object)
{
    if (object != nullptr)
        m_graphicObjects.append(object);
}

uint32_t zel_SelectObjectCmd::copySelection(vc_Collection<zel_PropertyObject>& objects) const
{
    for (uint32_t i = 0; i < m_selection.count(); ++i)
        objects.append(m_selection.at(i));
    return m_selection.count();
}

int zel_SelectObjectCmd::step()
{
    switch (m_step) {
    case 1: {
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        if (view == nullptr)
            return 1;
        zel_PropertyObject* preselected = nullptr;
        if (m_preselection.length() != 0)
            preselected = dynamic_cast<zel_PropertyObject*>(theDatabase().objectFromLoid(m_preselection));
        view->objectManager(&m_selection, vc_String(m_typeName.asChar()), zel_UcTokenString(), false, preselected,
                            false);
        return 0;
    }
    case 2:
        for (uint32_t i = 0; i < m_selection.count(); ++i)
            addGraphic(dynamic_cast<zel_ObjectWithGraphic*>(m_selection.at(i)));
        return 1;
    default:
        return 1;
    }
}
