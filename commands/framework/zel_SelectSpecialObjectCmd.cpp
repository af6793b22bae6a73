#include "zel_SelectSpecialObjectCmd.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_SelectObjectInfo.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <string>

namespace zel_SelectSpecialObjectCmd_cpp {

// A class name as the user may type it: letters, digits and "_" only, at
// most 128 characters (a registered class name is never anything else).
bool plainClassName(const std::wstring& name)
{
    if (name.empty() || name.size() > 128)
        return false;
    for (wchar_t c : name)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_'))
            return false;
    return true;
}

}  // namespace zel_SelectSpecialObjectCmd_cpp

using namespace zel_SelectSpecialObjectCmd_cpp;

zel_SelectSpecialObjectCmd::zel_SelectSpecialObjectCmd()
{
    reset();
}

zel_SelectSpecialObjectCmd::zel_SelectSpecialObjectCmd(zel_CmdInterpreter* /*interpreter*/)
{
    reset();
    if (zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication()) {
        zel_UcString typed;
        if (cad->promptString(typed, zel_UcString(L"\nKlassenname : ")) != 0)
            m_className = typed;
    }
}

zel_SelectSpecialObjectCmd::zel_SelectSpecialObjectCmd(zel_CmdInterpreter* /*interpreter*/,
                                                       const zel_UcString& className)
{
    reset();
    m_className = className;
}

zel_SelectSpecialObjectCmd::zel_SelectSpecialObjectCmd(const zel_UcString& className, int32_t instanceType)
{
    reset();
    m_className = className;
    m_instanceType = instanceType;
    m_filterOn = true;
}

zel_SelectSpecialObjectCmd::zel_SelectSpecialObjectCmd(const zel_SelectSpecialObjectCmd& other) : zel_SelectObjectCmd()
{
    reset();
    m_className = other.m_className;
    m_instanceType = other.m_instanceType;
    m_filterOn = other.m_filterOn;
    reportError(zel_UcString(L"zel_SelectSpecialObjectCmd operator= not implemented"));
}

void zel_SelectSpecialObjectCmd::reset()
{
    m_className = zel_UcString(L"zel_PropertyObject");
    m_instanceType = 0;
    m_filterOn = false;
    m_candidates.clear();
}

bool zel_SelectSpecialObjectCmd::findInstances(vc_Collection<zel_PropertyObject>& found)
{
    const std::wstring name = m_className.asWChar() != nullptr ? m_className.asWChar() : L"";
    if (!plainClassName(name) || dom == nullptr)
        return false;
    // The stored objects carry no instance type of their own: every one
    // counts as type 0, so a filter on another type selects none.
    const int32_t wanted = m_filterOn ? m_instanceType : 0;
    if (wanted != 0)
        return false;
    const std::string database = theDatabase().definitionDbName().asChar();
    const std::string className(name.begin(), name.end());
    try {
        ow_DirtyHelper keepDirty;
        PClass* cls = dom->locateclass(className.c_str(), database.c_str());
        if (cls == nullptr || !cls->isSubclassOf(PClassObject<zel_PropertyObject>::Pointer()))
            return false;
        const PLinkVstr links = cls->select(database.c_str(), 1, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i)
            // The class is a property-object class: so is every instance.
            if (PObject* object = links[i].get())
                found.append(static_cast<zel_PropertyObject*>(object));
    } catch (const PError&) {
        // An unknown class (or one the database never stored) selects nothing.
        found.clear();
        return false;
    }
    return found.count() != 0;
}

int zel_SelectSpecialObjectCmd::selectObjects()
{
    vc_Collection<zel_PropertyObject> found;
    if (!findInstances(found)) {
        m_current = nullptr;
        return 1;
    }
    if (found.count() == 1) {
        zel_PropertyObject* object = found.at(0);
        m_current = object;
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->editObject(object, 0, false);
        try {
            object->setObjectState(0);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, "CSELSPOB", 271);
        }
        m_candidates.append(object);
        return 0;
    }
    m_candidates.clear();
    zel_SelectObjectInfo list(giu_GuiContext::instance().dialogParent());
    vc_Collection<zel_PropertyObject> chosen = list.chooseObject(&found, zel_TokenString("P_name:P_type", ":"));
    for (uint32_t i = 0; i < chosen.count(); ++i)
        m_candidates.append(chosen.at(i));
    return 0;
}

int zel_SelectSpecialObjectCmd::step()
{
    switch (m_step) {
    case 1:
        return selectObjects();
    case 2:
        if (m_candidates.count() == 0) {
            if (zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication())
                cad->message(zel_UcString(zel_LangInterface::langStr(vc_String(L"ACAD_SYNC_OBJ")).wstr().c_str()));
            return 1;
        }
        for (uint32_t i = 0; i < m_candidates.count(); ++i) {
            m_current = m_candidates.at(i);
            try {
                addGraphic(dynamic_cast<zel_WorldObject*>(m_candidates.at(i)));
            } catch (const PError& error) {
                reportCaughtDatabaseError(error, "CSELSPOB", 344);
            }
        }
        m_candidates.clear();
        return 1;
    default:
        stepHook();
        return 1;
    }
}
