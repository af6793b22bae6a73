// The piping connection manager's frame: the global instance, its configuration and host switches, the
// generation run between two markers (and its two other entry points: the markers that meet at one node,
// the bolts of one graphic), the chain's start and release, the run's user messages and debug lines, and
// the deletion of objects that were there before the run, which waits for the run's success.
//
// A run keeps its state in the members. Moving line ends or connecting markers during a run can bring
// connections up to date and so ask for another run; such a run is refused (answer 0) and leaves the run
// under way alone.

#include "owu_ConnectionManager.h"
#include "owu_PipingSupport.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cstring>

#include <set>

namespace {

using owu_piping::host;
using owu_piping::kReportMode;
using owu_piping::kUnit;

bool is3dConnectionLine(zel_PropertyObject* object)
{
    return typeIs(object, "ZEL-3DCL") || typeIs(object, "QBR-3DDL") || typeIs(object, "QBR-3DCL") ||
           typeIs(object, "QBR-3DTL");
}

// A host switch is on when the host knows the variable and its value reads "ON" in any case.
bool hostSwitch(zel_XCadEvent& cad, const wchar_t* name)
{
    zel_UcString value;
    if (!cad.getVariable(0, zel_UcString(name), value))
        return false;
    vc_String text(value.asWChar());
    return text.toUpper() == L"ON";
}

// Deletes a stored object with its sub objects; deletions run with the operation mode 0.
void deleteStoredObject(zel_PropertyObject* object)
{
    ow_UtilityContext& utilities = ow_UtilityContext::instance();
    const int32_t mode = utilities.operationMode();
    utilities.setOperationMode(0);
    ow_model::guardAccess(
        object, kUnit, __LINE__,
        [&] {
            zel_ObjectDeleter deleter;
            deleter.deleteObject(object, 0, false, false, true);
        },
        kReportMode);
    utilities.setOperationMode(mode);
}

}  // namespace

// ===== the object and its global instance ===========================================================

owu_ConnectionManager::owu_ConnectionManager()
{
    ignoreCpStandard = settings::IgnoreCpStandard.on();
    ignoreShapeOnPbnd = settings::IgnoreShapeOnPbnd.on();
    screwToFlange = settings::ScrewToFlange.on();
    selTypeProperty = settings::SelTypeProp.text();
    if (selTypeProperty.isEmpty())
        selTypeProperty = L"TYPE";
    loadScrewLengthTables();
}

owu_ConnectionManager::~owu_ConnectionManager()
{
    metricScrewTable.clearAndDestroy();
    imperialScrewTable.clearAndDestroy();
    releaseChain();
    cloneKeys.clearAndDestroy();
}

owu_ConnectionManager& owu_ConnectionManager::instance()
{
    static owu_ConnectionManager manager;
    return manager;
}

zel_UcString& owu_ConnectionManager::userMessages()
{
    static zel_UcString messages;
    return messages;
}

// ===== settings, messages ==========================================================================

int owu_ConnectionManager::readSettings()
{
    zel_XCadEvent* cad = host();
    if (!cad)
        return 0;
    userMessages().clear();
    connectionCheck = hostSwitch(*cad, L"ZEL_CONNECTIONCHECK");
    debugOutput = hostSwitch(*cad, L"ZEL_CCMDEBUG");
    screwCheck = hostSwitch(*cad, L"ZEL_SCREWCHECK");
    generateGroup = hostSwitch(*cad, L"ZEL_CCMGENERATEGROUP");
    settingsRead = true;
    symbolMode = false;
    boltDoneObjects.clear();
    return 1;
}

void owu_ConnectionManager::addUserMessage(const vc_String& text)
{
    userMessages() += text.asWChar();
}

void owu_ConnectionManager::showUserMessages(const zel_UcString& text)
{
    zel_XCadEvent* cad = host();
    if (!cad || text.length() == 0)
        return;
    zel_UcString shown(zel_LangInterface::langStr(vc_String(L"INFO_CCM_ERROR")).asWChar());
    shown += zel_LangInterface::langStr(vc_String(L"INFO_CCM_ERROR_INFO")).asWChar();
    shown += text;
    shown += L"\n";
    cad->message(shown);
}

void owu_ConnectionManager::debugMessage(const vc_String& text)
{
    zel_XCadEvent* cad = host();
    if (!cad || !debugOutput)
        return;
    zel_UcString line(L"\nCMM DEBUG: ");
    line += text.asWChar();
    cad->message(line);
}

// ===== the chain ===================================================================================

void owu_ConnectionManager::linkNodes(ConnectionChainNode* a, ConnectionChainNode* b)
{
    if (!a || !b)
        return;
    a->next = b;
    b->prev = a;
}

void owu_ConnectionManager::deleteChain(ConnectionChainNode*& head)
{
    while (head) {
        ConnectionChainNode* next = head->next;
        delete head;
        head = next;
    }
}

void owu_ConnectionManager::releaseChain()
{
    bool endInChain = false;
    for (ConnectionChainNode* n = pStartCPX; n; n = n->next)
        if (n == pEndCPX) {
            endInChain = true;
            break;
        }
    deleteChain(pStartCPX);
    if (pEndCPX && !endInChain) {
        // Back to the first node of the end node's own chain; a node met twice ends the walk.
        std::set<ConnectionChainNode*> seen;
        ConnectionChainNode* head = pEndCPX;
        while (head->prev && seen.insert(head).second)
            head = head->prev;
        deleteChain(head);
    }
    pEndCPX = nullptr;
}

bool owu_ConnectionManager::startChain(zel_XConnectionMarker* a, zel_XConnectionMarker* b, const vc_String* name)
{
    // What a run that stopped early left behind goes now.
    releaseChain();
    cutAllowed = true;
    bool made = false;
    const bool done = ow_model::guardAccess(
        a, kUnit, __LINE__,
        [&] {
            if (lineEndFollowsJoint(a) || isExternalLocationMarker(a)) {
                startMarker = b;
                endMarker = a;
            } else if (lineEndFollowsJoint(b) || isExternalLocationMarker(b)) {
                startMarker = a;
                endMarker = b;
            } else {
                startMarker = b;
                endMarker = a;
                if (!name)
                    cutAllowed = false;
            }
            generatedParts.clear();

            zel_ConnectionPoint* startPoint = startMarker ? startMarker->getConnectionPoint() : nullptr;
            zel_ConnectionPoint* endPoint = endMarker ? endMarker->getConnectionPoint() : nullptr;
            if (name) {
                pipeSpecName = *name;
            } else if (!findPipeSpec(startPoint, endPoint)) {
                debugMessage(vc_String(L"Katalog nicht gefunden !"));
                return;
            }
            if (!startPoint || !endPoint)
                return;
            pStartCPX = createNode(startPoint->getGraphicObject(), startMarker->objectGraphic(), nullptr, startPoint);
            if (!pStartCPX)
                return;
            pEndCPX = createNode(endPoint->getGraphicObject(), endMarker->objectGraphic(), endPoint, nullptr);
            made = pEndCPX != nullptr;
        },
        kReportMode);
    if (done && made)
        return true;
    deleteChain(pStartCPX);
    pEndCPX = nullptr;
    return false;
}

void owu_ConnectionManager::endRun()
{
    releaseChain();
    pipeSpecName = vc_String();
    generatedCount = 0;
    generatedParts.clear();
    startMarker = endMarker = lineMarker1 = lineMarker2 = nullptr;
    userMessages().clear();
    boltDoneObjects.clear();
    pipeSpec = nullptr;
    // Deletions still waiting were not confirmed by a successful run: the objects stay.
    m_pendingDeletions.clear();
    m_runActive = false;
}

// ===== deletion of objects that were there before the run ============================================

void owu_ConnectionManager::deleteExistingObject(zel_PropertyObject* object)
{
    if (!isValid(object))
        return;
    if (m_runActive) {
        if (m_pendingDeletions.indexOf(object) < 0)
            m_pendingDeletions.append(object);
        return;
    }
    deleteStoredObject(object);
}

bool owu_ConnectionManager::isDeletionPending(const zel_PropertyObject* object) const
{
    return object && m_pendingDeletions.indexOf(const_cast<zel_PropertyObject*>(object)) >= 0;
}

// ===== the generation run ===========================================================================

int owu_ConnectionManager::generateBetweenMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool force,
                                                  const vc_String* name, bool* out,
                                                  vc_Collection<zel_XObjectGraphic>* list)
{
    if (out)
        *out = false;
    // A run asked for from inside a run would overwrite the members of the one under way.
    if (m_runActive)
        return 0;
    userMessages().clear();
    zel_XCadEvent* cad = host();
    if (!cad)
        return 0;
    readSettings();
    symbolMode = name && list;
    if (!connectionCheck && !force) {
        showUserMessages(userMessages());
        return 0;
    }
    if (!force && connectUtil.areMarkersConnected(a, b))
        return 1;
    if (!checkMarkers(a, b, name == nullptr) || !startChain(a, b, name)) {
        showUserMessages(userMessages());
        return 0;
    }
    beginRun();

    ow_Database& database = theDatabase();
    const vc_String previousDefault = database.defaultDatabaseName();
    database.setDefaultDatabase(database.projectDbName());

    int r = 0;
    try {
        r = joinNodes(pStartCPX, pEndCPX);
        if (r != 0) {
            zel_PropertyObject* first = generatedParts.count() ? generatedParts.at(0) : nullptr;
            if (name && first && isValid(first) && typeIs(first, "ZEL-PRED")) {
                assignMarkers();
                r = 0;
            } else {
                generateJointComponents();
                assignMarkers();
                r = validateChain();
            }
            if (r == 0 && name && generatedParts.count() != 0) {
                joinChainGraphics();
                r = 1;
            }
            if (r == 2) {
                joinChainGraphics();
                adjustConnectionLineEnds();
                connectChainMarkers();
                attachGeneratedParts();
                generateCouplings();
                generateFlangeBolts();
                groupGeneratedGraphics();
            } else if (r == 1 || r == 3) {
                if (connectChainMarkers() == 1 && r == 3)
                    generateCouplings();
            }
        }
    } catch (const PError& error) {
        r = 0;
        reportCaughtDatabaseError(error, kUnit, __LINE__);
    } catch (...) {
        r = 0;
        reportCaughtException(kUnit, __LINE__);
    }

    if (!previousDefault.isEmpty())
        database.setDefaultDatabase(previousDefault);

    return finishRun(r, out, list);
}

void owu_ConnectionManager::beginRun()
{
    m_runActive = true;
    if (zel_XCadEvent* cad = host())
        cad->beginBatch();
}

int owu_ConnectionManager::finishRun(int r, bool* out, vc_Collection<zel_XObjectGraphic>* list)
{
    if (r == 0) {
        for (uint32_t i = 0; i < generatedParts.count(); ++i)
            if (zel_PropertyObject* part = generatedParts.at(i); isValid(part))
                deleteStoredObject(part);
        generatedParts.clear();
    } else {
        // The run succeeded: what it replaced goes now.
        for (uint32_t i = 0; i < m_pendingDeletions.count(); ++i)
            if (zel_PropertyObject* object = m_pendingDeletions.at(i); isValid(object))
                deleteStoredObject(object);
    }
    m_pendingDeletions.clear();

    if (userMessages().length() != 0)
        showUserMessages(userMessages());
    if (out)
        *out = generatedParts.count() != 0;
    if (list) {
        for (uint32_t i = 0; i < generatedParts.count(); ++i) {
            auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(generatedParts.at(i));
            if (!owner || !isValid(owner))
                continue;
            ow_model::guardAccess(
                owner, kUnit, __LINE__,
                [&] {
                    vc_Collection<zel_XObjectGraphic> graphics;
                    owner->getObjectGraphics(graphics);
                    for (uint32_t k = 0; k < graphics.count(); ++k)
                        if (isValid(graphics.at(k)))
                            list->append(graphics.at(k));
                },
                kReportMode);
        }
    }
    endRun();
    if (zel_XCadEvent* cad = host())
        cad->endBatch();
    return r;
}

int owu_ConnectionManager::generateAtNode(zel_XConnectionMarker** markers, int count, int force)
{
    // Asked for while a run is under way (a line end it moved brought the connections up to date): refused.
    if (m_runActive)
        return 0;
    userMessages().clear();
    if (!markers)
        return 0;
    if (!settingsRead && !readSettings())
        return 0;
    if (!connectionCheck && !force)
        return 0;
    lineMarker1 = lineMarker2 = nullptr;
    zel_XConnectionMarker* partA = nullptr;
    zel_XConnectionMarker* partB = nullptr;
    for (int i = 0; i < count; ++i) {
        zel_XConnectionMarker* marker = markers[i];
        if (!isValid(marker))
            continue;
        bool tooMany = false;
        ow_model::guardAccess(
            marker, kUnit, __LINE__,
            [&] {
                zel_ConnectionPoint* point = marker->getConnectionPoint();
                if (!isValid(point))
                    return;
                zel_ObjectWithGraphic* owner = point->getGraphicObject();
                if (!isValid(owner) || isInfoObject(owner))
                    return;
                if (is3dConnectionLine(owner)) {
                    if (!lineMarker1) {
                        lineMarker1 = marker;
                    } else if (!lineMarker2) {
                        lineMarker2 = marker;
                    } else {
                        debugMessage(vc_String(L"Zuviel 3DCL CM in einem Knotem !"));
                        tooMany = true;
                    }
                } else if (!partA) {
                    partA = marker;
                } else if (!partB) {
                    partB = marker;
                } else {
                    debugMessage(vc_String(L"Zuviel CM in einem Knotem !"));
                    tooMany = true;
                }
            },
            kReportMode);
        if (tooMany)
            return 0;
    }
    if (partA && partB)
        return generateBetweenMarkers(partA, partB, force != 0, nullptr, nullptr, nullptr);
    debugMessage(vc_String(L"Zuwenig CM in einem Knoten !"));
    return 0;
}

int owu_ConnectionManager::generateBoltsForGraphic(zel_XObjectGraphic* graphic, bool force)
{
    // The bolt pass works on the run's chain members: not while a run is under way.
    if (m_runActive)
        return 0;
    if (!settingsRead)
        return 0;
    if (!force && !screwCheck)
        return 1;
    if (!isValid(graphic))
        return 0;
    bool withObject = false;
    ow_model::guardAccess(
        graphic, kUnit, __LINE__, [&] { withObject = isValid(graphic->getGraphicObject()); }, kReportMode);
    if (!withObject)
        return 0;

    vc_Collection<zel_XConnectionMarker> markers;
    ow_model::guardAccess(
        graphic, kUnit, __LINE__, [&] { graphic->getConnectionMarkers(markers); }, kReportMode);
    for (uint32_t i = 0; i < markers.count(); ++i) {
        zel_XConnectionMarker* marker = markers.at(i);
        if (!isValid(marker))
            continue;
        ConnectionChainNode* chain = nullptr;
        ow_model::guardAccess(
            marker, kUnit, __LINE__,
            [&] {
                chain = buildJointChain(marker);
                insertLooseFlanges(chain);
                if (chain) {
                    zel_ConnectionPoint* point = marker->getConnectionPoint();
                    findPipeSpec(point, point);
                    pStartCPX = chain;
                    generateFlangeBolts();
                }
            },
            kReportMode);
        // The bolt pass may have relinked the head: free what pStartCPX holds now.
        if (pStartCPX == chain)
            chain = nullptr;
        deleteChain(pStartCPX);
        deleteChain(chain);
        pStartCPX = nullptr;
    }
    return 1;
}
