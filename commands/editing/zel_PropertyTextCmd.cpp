#include "zel_PropertyTextCmd.h"

#include "giu_GuiContext.h"
#include "ow_UtilityContext.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyListInfo.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <memory>

namespace zel_PropertyTextCmd_cpp {

zel_XCadEvent* cad()
{
    return ow_UtilityContext::instance().cadApplication();
}

void say(zel_XCadEvent* host, const wchar_t* text)
{
    host->message(zel_UcString(text));
}

// The first object graphic of the host's selection: a picked graphic stands
// for itself, not for the plant object it shows.
zel_XObjectGraphic* firstSelectedGraphic(zel_XCadEvent* host)
{
    vc_Collection<zel_PersistentObject> selection;
    host->selectedObjects(selection);
    for (std::uint32_t i = 0; i < selection.count(); ++i)
        if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(selection.at(i)))
            return graphic;
    return nullptr;
}

}  // namespace zel_PropertyTextCmd_cpp

namespace ptc = zel_PropertyTextCmd_cpp;

zel_PropertyTextCmd::zel_PropertyTextCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter)
{
    reset();
}

zel_PropertyTextCmd::zel_PropertyTextCmd()
{
    reset();
}

zel_PropertyTextCmd::zel_PropertyTextCmd(const zel_PropertyTextCmd& other) : zel_Command(other)
{
    reset();
    zel_ReportScope errors(true);
    errors->report(zel_UcString(L"zel_PropertyTextCmd operator= not implemented"));
}

// The members of a property may throw on release; a command may not.
zel_PropertyTextCmd::~zel_PropertyTextCmd() noexcept {}

void zel_PropertyTextCmd::reset()
{
    m_firstPass = true;
    m_targetGraphic = nullptr;
    m_target = nullptr;
}

int zel_PropertyTextCmd::pickObject()
{
    zel_XCadEvent* host = ptc::cad();
    m_target = nullptr;
    m_targetGraphic = nullptr;
    if (host == nullptr)
        return 1;
    zel_Point point;
    if (host->getPointWithPrompt(point, zel_UcString(L"\n Objektauswahl : "), -1) == 0) {
        ptc::say(host, L"\n getPoint failed!!!");
        return 1;
    }
    if (host->selectCrossObjects(point) == 0) {
        ptc::say(host, L"\n selectCrossObjects failed!!!");
        return 0;
    }
    m_targetGraphic = ptc::firstSelectedGraphic(host);
    if (m_targetGraphic != nullptr)
        if (zel_ObjectWithGraphic* owner = m_targetGraphic->graphicObject()) {
            m_target = owner;
            return 0;
        }
    return 1;
}

void zel_PropertyTextCmd::placeTexts()
{
    zel_XCadEvent* host = ptc::cad();
    if (host == nullptr)
        return;
    for (;;) {
        // No position ends the placing; the command then starts over with
        // a new pick.
        if (host->getPointWithPrompt(m_position, zel_UcString(L"\nPosition des PropertyText : "), -1) == 0)
            return;
        zel_XPropertyText* text = host->insertPropertyText(m_position, m_height, m_rotation);
        if (text != nullptr && m_targetGraphic != nullptr)
            m_targetGraphic->addPropertyText(text, m_property->name());
        // One text an object: on to the next, until a pick gives none. A
        // failed entity selection answers 0 without a target; it is asked
        // again, as the user may pick once more.
        m_target = nullptr;
        do {
            if (pickObject() == 1)
                return;
        } while (m_target == nullptr);
    }
}

int zel_PropertyTextCmd::step()
{
    zel_XCadEvent* host = ptc::cad();
    if (host == nullptr)
        return 1;
    switch (m_step) {
    case 1:
        m_target = nullptr;
        pickObject();
        if (m_target == nullptr) {
            ptc::say(host, L"\n Kein Objekt in der Datenbank gefunden !");
            return 1;
        }
        return 0;
    case 2: {
        auto* object = dynamic_cast<zel_PropertyObject*>(m_target);
        if (object == nullptr)
            return 1;
        {
            std::unique_ptr<zel_PropertyListInfo> list(
                new zel_PropertyListInfo(giu_GuiContext::instance().dialogParent()));
            m_property = std::make_unique<zel_Property>(list->chooseProperty(object));
        }
        if (m_property->name().length() == 0)
            return 1;
        if (!m_firstPass)
            m_step = 4;
        return 0;
    }
    case 3:
        return host->getReal(m_height, zel_UcString(L"\nTexth\u00f6he : ")) != 0 ? 0 : 1;
    case 4:
        return host->getAngle(m_rotation, m_position, zel_UcString(L"\nRotationswinkel : ")) != 0 ? 0 : 1;
    case 5:
        placeTexts();
        m_firstPass = false;
        m_step = 0;
        return 0;
    default:
        stepHook();
        return 1;
    }
}
