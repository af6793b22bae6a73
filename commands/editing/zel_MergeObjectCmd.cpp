// The merge object command (see the header).
#include "zel_MergeObjectCmd.h"

#include "PError.h"
#include "giu_GuiContext.h"
#include "ow_ModelGuards.h"
#include "vc_String.h"
#include "zel_Article.h"
#include "zel_DeleteCmd.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <set>
#include <string>

namespace zel_MergeObjectCmd_cpp {

const char kUnit[] = "zel_MergeObjectCmd";

std::set<std::string> typeCodes(const vc_Collection<zel_PropertyObject>& objects)
{
    std::set<std::string> codes;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i) != nullptr)
            codes.insert(objects.at(i)->type().asChar());
    return codes;
}

std::string typeOf(zel_PropertyObject* object)
{
    return object->type().asChar();
}

// Whether the drawing holds a CAD object (link kind 0x10) of the source.
bool holdsGraphicOf(zel_PropertyObject* drawing, zel_PropertyObject* source)
{
    const zel_TokenString anyType("", ",");
    vc_Collection<zel_PropertyObject> cadObjects;
    drawing->collectSubObjectsBySpec(cadObjects, 0x10, anyType, anyType);
    for (std::uint32_t i = 0; i < cadObjects.count(); ++i) {
        auto* graphic = dynamic_cast<zel_XObjectGraphic*>(cadObjects.at(i));
        if (graphic != nullptr && static_cast<zel_PropertyObject*>(graphic->graphicObject()) == source)
            return true;
    }
    return false;
}

}  // namespace zel_MergeObjectCmd_cpp

zel_MergeObjectCmd::~zel_MergeObjectCmd() = default;

int zel_MergeObjectCmd::step()
{
    switch (m_step) {
    case 1:
        return chooseMainObject();
    case 2:
        return moveLinks(ow_LinkKind::STRUCTURE, m_structureSwitches);
    case 3:
        return moveLinks(ow_LinkKind::COMPOSITE, m_compositeSwitches);
    case 4:
        return moveGraphics();
    case 5:
        takeArticle();
        return 0;
    case 6:
        deleteSource();
        return 0;
    default:
        return 1;
    }
}

int zel_MergeObjectCmd::chooseMainObject()
{
    using namespace zel_MergeObjectCmd_cpp;
    if (m_source == nullptr || m_main == nullptr)
        return 0;  // the later steps end the command
    if (m_source == m_main)
        return 1;
    if (m_askMainObject) {
        vc_Collection<zel_PropertyObject> both;
        both.append(m_source);
        both.append(m_main);
        vc_Collection<zel_PropertyObject> chosen;
        const vc_String title = zel_LangInterface::langStr(vc_String(L"TITLE_SELECTMAINOBJ"));
        const bool confirmed =
            zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
                dialog.runSelection(chosen, title.asWChar(), both, zel_UcTokenString(), zel_TokenString(), 0, 0, false,
                                    false);
            });
        if (!confirmed || chosen.count() == 0)
            return 1;
        if (chosen.at(0) == m_source)
            std::swap(m_source, m_main);
    }
    const std::string type = typeOf(m_main);
    return type == "Project" || type == "RootProject" ? 1 : 0;
}

int zel_MergeObjectCmd::moveLinks(int linkKind, int switches)
{
    using namespace zel_MergeObjectCmd_cpp;
    if (m_source == nullptr || m_main == nullptr || (linkKind == ow_LinkKind::STRUCTURE && m_source == m_main))
        return 1;
    const zel_TokenString anyType("", ",");
    if ((switches & (AllSubs | MissingSubs)) != 0) {
        vc_Collection<zel_PropertyObject> subs;
        m_source->collectSubObjectsBySpec(subs, linkKind, anyType, anyType);
        std::set<std::string> present;
        if ((switches & AllSubs) == 0) {
            vc_Collection<zel_PropertyObject> mainSubs;
            m_main->collectSubObjectsBySpec(mainSubs, linkKind, anyType, anyType);
            present = typeCodes(mainSubs);
        }
        for (std::uint32_t i = 0; i < subs.count(); ++i) {
            zel_PropertyObject* sub = subs.at(i);
            if (sub == nullptr || sub == m_main || present.count(typeOf(sub)) != 0)
                continue;
            m_source->removeSubObject(sub, linkKind);
            m_main->addSubObject(sub, linkKind);
        }
    }
    if ((switches & (AllOwners | MissingOwners)) != 0) {
        vc_Collection<zel_PropertyObject> owners;
        m_source->collectMajorObjectsBySpec(owners, linkKind, anyType, anyType);
        const bool all = (switches & AllOwners) != 0;
        std::set<std::string> present;
        if (!all) {
            vc_Collection<zel_PropertyObject> mainOwners;
            m_main->collectMajorObjectsBySpec(mainOwners, linkKind, anyType, anyType);
            present = typeCodes(mainOwners);
        }
        for (std::uint32_t i = 0; i < owners.count(); ++i) {
            zel_PropertyObject* owner = owners.at(i);
            if (owner == nullptr || owner == m_main || present.count(typeOf(owner)) != 0)
                continue;
            owner->removeSubObject(m_source, linkKind);
            // A drawing that holds the source for its graphics lets it go;
            // the graphics move (or not) with the graphic switches, not with
            // the owners.
            if (!all && linkKind == ow_LinkKind::STRUCTURE && typeOf(owner) == "CadDrawing" &&
                holdsGraphicOf(owner, m_source))
                continue;
            owner->addSubObject(m_main, linkKind);
        }
    }
    return 0;
}

int zel_MergeObjectCmd::moveGraphics()
{
    if (m_source == nullptr || m_main == nullptr)
        return 1;
    auto* from = dynamic_cast<zel_ObjectWithGraphic*>(m_source);
    auto* to = dynamic_cast<zel_ObjectWithGraphic*>(m_main);
    if (from != nullptr && to != nullptr && from != to) {
        // Reality, its "missing" bit and its "all" bit, in the order they move.
        const struct {
            int reality;
            int missing;
            int all;
        } order[] = {
            {2, MissingSymbol, AllSymbol}, {1, Missing2D, All2D}, {0, Missing3D, All3D}, {3, MissingText, AllText}};
        for (const auto& kind : order) {
            const bool all = (m_graphicSwitches & kind.all) != 0;
            if (!all && (m_graphicSwitches & kind.missing) == 0)
                continue;
            if (!all) {
                vc_Collection<zel_XObjectGraphic> mainGraphics;
                to->getObjectGraphics(mainGraphics);
                bool has = false;
                for (std::uint32_t i = 0; i < mainGraphics.count() && !has; ++i)
                    has = mainGraphics.at(i) != nullptr && mainGraphics.at(i)->reality() == kind.reality;
                if (has)
                    continue;
            }
            vc_Collection<zel_XObjectGraphic> graphics;
            from->getObjectGraphics(graphics);
            for (std::uint32_t i = graphics.count(); i-- > 0;)
                if (graphics.at(i) != nullptr && graphics.at(i)->reality() == kind.reality)
                    from->moveObjectGraphic(graphics.at(i), to);
        }
    }
    takeConnectionValues();
    return 0;
}

void zel_MergeObjectCmd::takeConnectionValues()
{
    using namespace zel_MergeObjectCmd_cpp;
    if (m_source == m_main || !m_main->prepareChange())
        return;
    ow_model::DefaultDatabaseSwitch inMainDatabase(m_main);
    vc_Collection<zel_Property> values;
    try {
        zel_PropertyObject::propertiesMatching(m_source, zel_String("CONNECTION_*"), values);
        for (std::uint32_t i = 0; i < values.count(); ++i) {
            zel_Property* value = values.at(i);
            if (value == nullptr || std::string(value->name().asChar()).compare(0, 11, "CONNECTION_") != 0)
                continue;
            const std::string name = value->name().asChar();
            std::wstring wide(name.begin(), name.end());
            if (!m_main->getPropertyValue(wide.c_str()).wstr().empty())
                continue;  // the main object keeps its own
            m_main->setPropertyText(vc_String(wide.c_str()), vc_String(value->value().asWChar()), false);
        }
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kUnit, __LINE__);
    }
    m_source->deletePropertyList(values);
}

void zel_MergeObjectCmd::takeArticle()
{
    auto* from = dynamic_cast<zel_WorldObject*>(m_source);
    auto* to = dynamic_cast<zel_WorldObject*>(m_main);
    if (from == nullptr || to == nullptr || from == to || to->hasArticle() || !from->hasArticle())
        return;
    zel_Article* article = from->getArticle();
    if (article != nullptr)
        to->setArticle(*article, false);
    zel_WorldObject::deleteArticle(article);
}

void zel_MergeObjectCmd::deleteSource()
{
    if (!m_deleteSource || m_source == nullptr || m_source == m_main)
        return;
    // The delete command, silent: no warning, dialog or question, but its
    // checks hold as for every deletion (the delete right, the guards of
    // projects, drawings and the last administrator, documents whose file
    // is not in the database).
    zel_DeleteCmd deletion(m_source, true);
    if (deletion.run() == 1)
        m_source = nullptr;
}
