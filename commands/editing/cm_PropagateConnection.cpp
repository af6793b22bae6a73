#include "cm_PropagateConnection.h"

#include "giu_GuiContext.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_ConnectionPoint.h"
#include "zel_LangInterface.h"
#include "zel_Object.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_TableDialog.h"
#include "zel_UcString.h"

#include <string>

namespace cm_PropagateConnection_cpp {

void report(const wchar_t* key)
{
    zel_Object::reportError(zel_LangInterface::langStr(vc_String(key)).wstr().c_str());
}

// Why the command ends without its work, for the user who chose it.
void tell(const std::wstring& text)
{
    zel_Object::showMessage(zel_UcString(text.c_str()));
}
void tell(const wchar_t* key)
{
    tell(zel_LangInterface::langStr(vc_String(key)).wstr());
}

}  // namespace cm_PropagateConnection_cpp

cm_PropagateConnection::cm_PropagateConnection(const vc_Collection<zel_PropertyObject>& objects)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        m_objects.append(objects.at(i));
}

vc_String cm_PropagateConnection::rulesPath()
{
    return vc_String((vc_Environment::globalCfgPath().wstr() + L"/copyconn.cpr").c_str());
}

void cm_PropagateConnection::readRules()
{
    using namespace cm_PropagateConnection_cpp;
    m_rules.clear();
    vc_FileReader reader;
    m_rulesMissing = !reader.open(rulesPath());
    if (m_rulesMissing) {
        report(L"PROPAGATECONNECTION_CONFIG_FILE_NOTFOUND");
        return;
    }
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (vc_FileReader::isCommentLine(line))
            continue;
        m_rules.emplace_back(zel_String(line.asChar()), ";");
    }
}

void cm_PropagateConnection::collectPoints()
{
    m_points.clear();
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(m_objects.at(i));
        if (object == nullptr)
            continue;
        vc_Collection<zel_ConnectionPoint> points;
        object->getConnectionPoints(points);
        for (std::uint32_t k = 0; k < points.count(); ++k) {
            zel_ConnectionPoint* point = points.at(k);
            bool known = false;
            for (std::uint32_t j = 0; j < m_points.count() && !known; ++j)
                known = m_points.at(j)->name() == point->name();
            if (!known)
                m_points.append(point);
        }
    }
}

bool cm_PropagateConnection::choosePoint()
{
    using namespace cm_PropagateConnection_cpp;
    if (m_points.count() == 0) {
        tell(L"INFO_NOCONNECTIONPOINTS");
        return false;
    }
    vc_Collection<zel_PropertyObject> chosen;
    const bool accepted =
        zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(),
                                   [&](zel_TableDialog& dialog) { dialog.runSelection(chosen, m_points, nullptr, 0); });
    if (accepted && chosen.count() == 1) {
        m_chosen = chosen.at(0);
        return true;
    }
    if (accepted)
        tell(L"INFO_NOCONNECTIONPOINTSELECTED");
    return false;
}

const zel_TokenString* cm_PropagateConnection::ruleOf(const zel_String& typeCode) const
{
    for (const zel_TokenString& rule : m_rules)
        if (rule.wordNumber() > 0 && rule.word(0) == typeCode)
            return &rule;
    return nullptr;
}

void cm_PropagateConnection::propagate()
{
    using namespace cm_PropagateConnection_cpp;
    if (m_chosen == nullptr)
        return;
    if (m_rulesMissing) {
        // Without the rules no property is known to describe a point: the
        // user learns why nothing changes, and where the file was looked for.
        tell(zel_LangInterface::langStr(vc_String(L"PROPAGATECONNECTION_CONFIG_FILE_NOTFOUND")).wstr() + L"\n" +
             rulesPath().wstr());
        return;
    }
    const zel_TokenString* source = ruleOf(m_chosen->type());
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(m_objects.at(i));
        if (object == nullptr || source == nullptr)
            continue;
        vc_Collection<zel_ConnectionPoint> points;
        object->getConnectionPoints(points);
        for (std::uint32_t k = 0; k < points.count(); ++k) {
            zel_ConnectionPoint* point = points.at(k);
            if (point == m_chosen)
                continue;
            const zel_TokenString* target = ruleOf(point->type());
            if (target == nullptr)
                continue;
            for (int w = 1; w < source->wordNumber(); ++w) {
                // A shorter target names no property at that position.
                if (w >= target->wordNumber() || *target->word(w).asChar() == 0 || *source->word(w).asChar() == 0)
                    continue;
                const vc_String value = object->getPropertyValue(vc_wide(source->word(w)).c_str());
                object->setPropertyValue(vc_String(vc_wide(target->word(w)).c_str()), value.wstr().c_str());
            }
        }
    }
}

int cm_PropagateConnection::step()
{
    switch (m_step) {
    case 1:
        readRules();
        return 0;
    case 2:
        collectPoints();
        return 0;
    case 3:
        return choosePoint() ? 0 : 1;
    case 4:
        propagate();
        return 0;
    default:
        return 1;
    }
}
