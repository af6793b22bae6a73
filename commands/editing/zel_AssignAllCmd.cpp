#include "zel_AssignAllCmd.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_Object.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <exception>
#include <string>

namespace zel_AssignAllCmd_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The object with graphics of a logical id given on the host's command line;
// null when there is none. A database failure is reported.
zel_PropertyObject* objectOfArgument(zel_XCadEvent* host, int index)
{
    zel_String loid;
    int next = 0;
    if (host->getStringArgument(loid, index, next) != 1)
        return nullptr;
    try {
        return dynamic_cast<zel_ObjectWithGraphic*>(theDatabase().objectFromLoid(loid));
    } catch (const std::exception& error) {
        const std::wstring message = L"CASSALL (line " + std::to_wstring(__LINE__) + L") caught database exception: " +
                                     vc_String(error.what()).wstr();
        zel_Object::reportError(zel_UcString(message.c_str()));
    }
    return nullptr;
}

}  // namespace zel_AssignAllCmd_cpp

bool& zel_AssignAllCmd::listOption()
{
    static bool option = false;
    return option;
}

zel_AssignAllCmd::zel_AssignAllCmd(zel_PropertyObject* parent, zel_PropertyObject* object, bool reportFailures)
    : m_reportFailures(reportFailures)
{
    if (parent != nullptr) {
        m_parents.append(parent);
        m_given |= 0x2;
    }
    if (object != nullptr) {
        m_objects.append(object);
        m_given |= 0x1;
    }
}

zel_AssignAllCmd::zel_AssignAllCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter)
{
    using namespace zel_AssignAllCmd_cpp;
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr)
        return;
    zel_PropertyObject* object = objectOfArgument(host, 1);
    zel_PropertyObject* parent = objectOfArgument(host, 2);
    if (object != nullptr && parent != nullptr) {
        m_objects.append(object);
        m_parents.append(parent);
        m_given = 0x3;
    }
}

bool zel_AssignAllCmd::ask(const wchar_t* key)
{
    using namespace zel_AssignAllCmd_cpp;
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    const int answer = host != nullptr ? host->askWithListOption(zel_UcString(text(key).c_str())) : 2;
    if (answer == 0)
        return false;
    listOption() = answer == 2;
    return true;
}

bool zel_AssignAllCmd::choose(vc_Collection<zel_PropertyObject>& list, bool forParents)
{
    using namespace zel_AssignAllCmd_cpp;
    list.clear();
    if (listOption()) {
        vc_Collection<zel_PropertyObject> candidates;
        auto* project = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
        if (project != nullptr) {
            vc_Collection<zel_PropertyObject> all = project->worldObjects();
            for (std::uint32_t i = 0; i < all.count(); ++i) {
                zel_PropertyObject* candidate = all.at(i);
                if (!forParents) {
                    candidates.append(candidate);
                    continue;
                }
                for (std::uint32_t k = 0; k < m_objects.count(); ++k)
                    if (zel_ObjectManagerRules::current().mayLink(candidate, m_objects.at(k)) != 0) {
                        candidates.append(candidate);
                        break;
                    }
            }
            if (forParents)
                candidates.append(project);
        }
        // The title key of the parents carries its semicolon.
        const std::wstring title = text(forParents ? L"ASK_SELECTNEWPARENTOBJECTS;" : L"ASK_SELECTOBJECTSTOATTACH");
        vc_Collection<zel_PropertyObject> chosen;
        const bool accepted =
            zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
                dialog.runSelection(chosen, candidates, title.c_str(), 1);
            });
        if (accepted)
            list.appendAllIfAbsent(chosen);
    } else if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication()) {
        vc_Collection<zel_UcString> classes;
        zel_UcString className(L"zel_ObjectWithGraphic");
        classes.append(&className);
        host->selectedObjectsOfTypes(classes, list);
    }
    return list.count() != 0;
}

int zel_AssignAllCmd::step()
{
    switch (m_step) {
    case 1:
        if (m_given & 0x1) {
            m_step = 2;  // the run goes on with step 3
            return 0;
        }
        return ask(L"ASK_SELECTOBJECTSTOATTACH_WITHLISTOPTION") ? 0 : 1;
    case 2:
        return choose(m_objects, false) ? 0 : 1;
    case 3:
        if (m_given & 0x2) {
            m_step = 4;
            return 0;
        }
        return ask(L"ASK_SELECTNEWPARENTOBJECTS_WITHLISTOPTION") ? 0 : 1;
    case 4:
        return choose(m_parents, true) ? 0 : 1;
    case 5:
        assign();
        return 0;
    default:
        return 1;
    }
}

void zel_AssignAllCmd::assignOne(zel_PropertyObject* parent, zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> below;
    below.append(object);
    object->collectObjectsBySpec(below, zel_TokenString("xxx;SUB;COMPOSITE;;", ";"), 0);
    for (std::uint32_t i = below.count(); i-- > 0;) {
        zel_PropertyObject* one = below.at(i);
        const int kind = zel_ObjectManagerRules::current().mayAssign(parent, one);
        if (kind != 0)
            parent->addSubObject(one, kind);
    }
}

int zel_AssignAllCmd::assign()
{
    using namespace zel_AssignAllCmd_cpp;
    if (m_parents.count() == 0 || m_objects.count() == 0)
        return 1;
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    for (std::uint32_t p = m_parents.count(); p-- > 0;) {
        zel_PropertyObject* parent = m_parents.at(p);
        for (std::uint32_t o = m_objects.count(); o-- > 0;) {
            zel_PropertyObject* object = m_objects.at(o);
            if (rules.hasObjectManager() && rules.mayLink(parent, object) != 0)
                assignOne(parent, object);
            else if (m_reportFailures)
                zel_Object::reportError(zel_UcString(text(L"INFO_ASSIGNFAILED").c_str()));
        }
    }
    return 0;
}
