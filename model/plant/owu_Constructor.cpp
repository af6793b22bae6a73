// Source unit owu_Constructor: the constructor's rule choice, the construction's course, the deletion of the
// part graphics no docking touched and the messages to the CAD host.

#include "owu_Constructor.h"

#include "ow_UtilityContext.h"
#include "vc_SaveRestore.h"
#include "vc_String.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cstdint>

// --- the five lists ------------------------------------------------------------------------------------------

void owu_Dockings::clear()
{
    fixedGraphics.clear();
    fixedPoints.clear();
    movingGraphics.clear();
    movingPoints.clear();
    angles.clear();
}

bool owu_Dockings::consistent() const
{
    const std::uint32_t n = fixedGraphics.count();
    return fixedPoints.count() == n && movingGraphics.count() == n && movingPoints.count() == n && angles.size() == n;
}

void owu_Dockings::append(zel_XObjectGraphic* fixed, zel_XConnectionMarker* fixedPoint, zel_XObjectGraphic* moving,
                          zel_XConnectionMarker* movingPoint, double angle)
{
    fixedGraphics.append(fixed);
    fixedPoints.append(fixedPoint);
    movingGraphics.append(moving);
    movingPoints.append(movingPoint);
    angles.push_back(angle);
}

void owu_Dockings::removeAt(std::uint32_t position)
{
    fixedGraphics.removeAt(position);
    fixedPoints.removeAt(position);
    movingGraphics.removeAt(position);
    movingPoints.removeAt(position);
    if (position < angles.size())
        angles.erase(angles.begin() + position);
}

// --- the constructor -----------------------------------------------------------------------------------------

owu_Constructor::owu_Constructor() = default;

owu_Constructor::~owu_Constructor() = default;

bool owu_Constructor::canConstruct(zel_XObjectGraphic* assembly, const vc_String& rules)
{
    if (!assembly)
        return false;
    zel_PropertyObject* shown = assembly->getGraphicObject();
    if (!shown || shown->getPropertyValue(L"ASSEMBLY_ID").isEmpty())
        return false;
    return ruleFor(assembly, rules).wordNumber() > 0;
}

vc_TokenString owu_Constructor::ruleFor(zel_XObjectGraphic* graphic, const vc_String& rules)
{
    const vc_String comma(L",");
    vc_TokenString none(vc_String(), comma);
    if (!graphic || rules.isEmpty())
        return none;
    zel_GraphicEntry* entry = graphic->getGraphicEntry();
    if (!entry)
        return none;
    const vc_String viewType(entry->graphicKey().getViewType().asChar());
    const vc_String reality(entry->graphicKey().getRealityName().asWChar());
    graphic->deleteGraphicEntry(entry);
    if (viewType.isEmpty() || reality.isEmpty())
        return none;

    const vc_TokenString ruleList(rules, vc_String(L"|"));
    for (int i = 0; i < ruleList.wordNumber(); ++i) {
        const vc_String rule = ruleList.word(i);
        const vc_TokenString fields(rule, vc_String(L"*"));
        const int n = fields.wordNumber();
        const bool viewFits = fields.word(0) == viewType;
        const bool realityFits = viewFits && fields.word(1) == reality;
        if (n >= 3 && realityFits) {
            vc_TokenString list(vc_String(), comma);
            vc_String joined;
            for (int k = 2; k < n; ++k) {
                if (k > 2)
                    joined += L",";
                joined += fields.word(k);
            }
            list.assign(joined);
            return list;
        }
        if ((n == 1 && viewFits) || (n == 2 && realityFits))
            reportError(zel_LangInterface::langStr(vc_String(L"INFO_WRONG_ASSEMBY_RULES")) + L": " + rule);
    }
    return none;
}

int owu_Constructor::construct(zel_XObjectGraphic* assembly, vc_Collection<zel_XObjectGraphic>& parts,
                               const vc_String& rules)
{
    clear();
    if (!assembly || parts.count() == 0)
        return 0;
    const vc_TokenString dockingList = ruleFor(assembly, rules);
    if (dockingList.wordNumber() == 0)
        return 0;
    owu_Dockings dockings;
    int result = 0;
    if (resolveDockings(assembly, parts, dockingList, dockings) && orderDockings(assembly, dockings) &&
        dropRepeatedDockings(dockings) && dock(dockings))
        result = 1;
    deleteUntouchedGraphics(parts);
    return result;
}

void owu_Constructor::deleteUntouchedGraphics(vc_Collection<zel_XObjectGraphic>& graphics)
{
    // Only the graphics outside the touched collection go; comparing how many there are would not tell
    // (the touched collection holds the assembly graphic, which is no part), so each is looked up.
    if (graphics.count() == 0)
        return;
    for (std::uint32_t i = graphics.count(); i-- > 0;) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        if (indexOf(graphic) >= 0)
            continue;
        graphics.removeAt(i);
        if (!graphic)
            continue;
        // Mode 0 also after a failed deletion: the graphic goes without the connection processing.
        const vc_SaveRestoreBy quiet(ow_UtilityContext::instance(), &ow_UtilityContext::operationMode,
                                     &ow_UtilityContext::setOperationMode, 0);
        try {
            // The graphic's own deletion erases its entities and markers and leaves its object.
            delete graphic;
        } catch (...) {
            // The graphic stays in the drawing; the next one follows.
        }
    }
}

void owu_Constructor::reportError(const vc_String& message)
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (message.isEmpty() || !host)
        return;
    host->message(zel_UcString(L"\n"));
    host->message(zel_UcString(zel_LangInterface::langStr(vc_String(L"INFO_CONSTRUCTOR_ERROR")).asWChar()));
    host->message(zel_UcString(L"\n"));
    host->message(zel_UcString(message.asWChar()));
    host->message(zel_UcString(L"\n\n"));
}
