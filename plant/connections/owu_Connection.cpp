// owu_Connection: the object model follows the CAD host when it breaks, cuts, renews or joins the entity of
// a connection line. The host changes its entities first; this unit then makes the new line objects, chooses
// the owner of each piece by the owner's "BREAKMODE", hands text graphics and composite sub objects on and
// deletes what the change left behind.
//
// The host's change comes first and cannot wait for the model, so the entities of the lines are kept before
// it (saveEntitiesToBlock): when a piece cannot be made afterwards, the pieces made so far are taken away and
// the host is asked to give its change back (putBackEntitiesFromBlock), so that the drawing shows what the
// model holds. The segment parameters and end angles of straight 3D pipe segments are at the end.

#include "owu_Connection.h"

#include "CadEntityInterface.h"
#include "CadGeometryInterface.h"
#include "ConnectUtil.h"
#include "ObjectListHolder.h"
#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_SaveRestore.h"
#include "vc_String.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

namespace {

const char* const kUnit = "owu_Connection";
// duplicateOwner reports a copy that could not be made under this line number, whatever the source's layout.
const int kCopyFailureLine = 836;
// Straight circular pipe segments ("VC3D_SEG4_CIRC") carry segment parameters.
const int kStraightSegmentType = 100;

bool valid(const zel_PersistentObject* object)
{
    return object && theDatabase().isValidObject(object, true);
}

// The line's owner when it can be read and is valid; null otherwise.
zel_ObjectWithGraphic* ownerOf(zel_XObjectGraphic* graphic)
{
    if (!valid(graphic))
        return nullptr;
    zel_ObjectWithGraphic* owner = nullptr;
    try {
        owner = graphic->graphicObject();
    } catch (...) {
        return nullptr;
    }
    return valid(owner) ? owner : nullptr;
}

zel_UcString handleOf(const zel_XCadObject* object)
{
    zel_UcString handle;
    object->getHandle(handle);
    return handle;
}

bool isType(zel_PropertyObject* object, std::initializer_list<const char*> types)
{
    for (const char* type : types)
        if (std::strcmp(object->type().asChar(), type) == 0)
            return true;
    return false;
}

zel_UcString langText(const char* key)
{
    return zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// New objects are made in the project database; the session's default database is set again at the end.
class ProjectDatabaseScope {
public:
    ProjectDatabaseScope()
    {
        ow_Database& db = theDatabase();
        const vc_String project = db.projectDbName();
        if (project.isEmpty())
            return;
        m_previous = db.defaultDatabaseName();
        m_switched = db.setDefaultDatabase(project);
    }
    ~ProjectDatabaseScope()
    {
        if (m_switched)
            theDatabase().setDefaultDatabase(m_previous);
    }
    ProjectDatabaseScope(const ProjectDatabaseScope&) = delete;
    ProjectDatabaseScope& operator=(const ProjectDatabaseScope&) = delete;

private:
    vc_String m_previous;
    bool m_switched = false;
};

void deleteObject(zel_PropertyObject* object)
{
    if (!valid(object))
        return;
    // Deletions of lines, owners and pieces run no connection processing of their own.
    const vc_SaveRestoreBy quiet(ow_UtilityContext::instance(), &ow_UtilityContext::operationMode,
                                 &ow_UtilityContext::setOperationMode, 0);
    zel_ObjectDeleter deleter;
    deleter.deleteObject(object, 0, false, false, true);
}

// The handles of the graphics and of their markers.
std::set<std::string> entitiesOf(std::initializer_list<zel_XObjectGraphic*> graphics)
{
    std::set<std::string> handles;
    auto add = [&](zel_XCadObject* object) {
        const zel_TokenString& list = object->getHandles();
        for (int i = 0; i < list.wordNumber(); ++i)
            handles.insert(list.word(i).asChar());
    };
    for (zel_XObjectGraphic* graphic : graphics) {
        if (!valid(graphic))
            continue;
        add(graphic);
        vc_Collection<zel_XConnectionMarker> markers;
        graphic->getConnectionMarkers(markers);
        for (std::uint32_t i = 0; i < markers.count(); ++i)
            if (valid(markers.at(i)))
                add(markers.at(i));
    }
    return handles;
}

// A line that goes gives up the entities that its successors stand for now (a host may leave the old handle to
// the first piece, and a piece's end marker may name the old end's entity), so that deleting it erases none of
// them. An empty set gives up every entity: the host's give-back takes care of the drawing then.
void releaseEntities(zel_XObjectGraphic* graphic, const std::set<std::string>* taken)
{
    if (!valid(graphic))
        return;
    auto release = [&](zel_XCadObject* object) {
        const zel_TokenString& list = object->getHandles();
        for (int i = 0; i < list.wordNumber(); ++i)
            if (!taken || taken->count(list.word(i).asChar())) {
                object->clearHandles();
                return;
            }
    };
    release(graphic);
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (std::uint32_t i = 0; i < markers.count(); ++i)
        if (valid(markers.at(i)))
            release(markers.at(i));
}

// The structure sub objects of the types that a copy of an owner takes over (symbols of the pipe).
void moveSymbols(zel_ObjectWithGraphic* from, zel_ObjectWithGraphic* to)
{
    vc_Collection<zel_PropertyObject> subs;
    from->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < subs.count(); ++i) {
        zel_PropertyObject* sub = subs.at(i);
        if (!valid(sub))
            continue;
        ow_model::guardAccess(sub, kUnit, __LINE__, [&] {
            if (!isType(sub, {"QBR-FSYM", "QBR-ISYM"}))
                return;
            to->addSubObject(sub, ow_LinkKind::STRUCTURE);
            from->removeSubObject(sub, ow_LinkKind::STRUCTURE);
        });
    }
}

// A piece made before its operation failed goes again with everything made for it: an owner copied for it
// gives the symbols it took over back to the line's owner and is deleted with the piece.
void takeAwayPiece(zel_XConnection*& piece, zel_ObjectWithGraphic* lineOwner)
{
    if (!valid(piece)) {
        piece = nullptr;
        return;
    }
    ow_model::guardAccess(piece, kUnit, __LINE__, [&] {
        releaseEntities(piece, nullptr);
        zel_ObjectWithGraphic* pieceOwner = ownerOf(piece);
        if (pieceOwner && pieceOwner != lineOwner) {
            if (valid(lineOwner))
                moveSymbols(pieceOwner, lineOwner);
            deleteObject(pieceOwner);
        }
        deleteObject(piece);
    });
    piece = nullptr;
}

// The host's entities of lines as they are before the host changes them, kept so that the change can be given
// back when the object model cannot follow it. A host that cannot keep them is not asked to give back.
class EntityKeeper {
public:
    explicit EntityKeeper(std::initializer_list<zel_XConnection*> lines)
    {
        CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
        if (!entities)
            return;
        vc_Collection<zel_UcString> handles;
        for (zel_XConnection* line : lines) {
            const zel_UcString handle = handleOf(line);
            if (handle.length() != 0)
                handles.append(new zel_UcString(handle));
        }
        try {
            m_kept = handles.count() != 0 && entities->saveEntitiesToBlock(handles, m_block) != 0;
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
            m_kept = false;
        }
        handles.clearAndDestroy();
    }
    EntityKeeper(const EntityKeeper&) = delete;
    EntityKeeper& operator=(const EntityKeeper&) = delete;

    // The host's change given back: the entities it made erased, the kept ones as they were.
    void giveBack(std::initializer_list<const zel_UcString*> made)
    {
        CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
        if (!m_kept || !entities)
            return;
        vc_Collection<zel_UcString> replacements;
        for (const zel_UcString* handle : made)
            if (handle && handle->length() != 0)
                replacements.append(new zel_UcString(*handle));
        try {
            if (!entities->putBackEntitiesFromBlock(m_block, replacements))
                reportCaughtException(kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
        replacements.clearAndDestroy();
        m_kept = false;
    }

private:
    bool m_kept = false;
    zel_BinData m_block;
};

// The combined line's end stands for the far end of a line that goes: what that end was connected to, other
// than the lines that go, is connected to it.
void handOverConnections(zel_XConnectionMarker* from, zel_XConnectionMarker* to,
                         std::initializer_list<zel_XObjectGraphic*> going)
{
    if (!valid(from) || !valid(to) || from == to)
        return;
    vc_Collection<zel_XConnectionMarker> partners;
    from->getIndependentMarkers(partners);
    ConnectUtil connect;
    for (std::uint32_t i = 0; i < partners.count(); ++i) {
        zel_XConnectionMarker* partner = partners.at(i);
        if (!valid(partner) || partner == to)
            continue;
        ow_model::guardAccess(partner, kUnit, __LINE__, [&] {
            for (zel_XObjectGraphic* line : going)
                if (partner->objectGraphic() == line)
                    return;
            connect.connectMarkers(to, partner, false);
        });
    }
}

// A marker of a line that goes lets go of its partners before the quiet deletion takes it: the pair of
// connection points goes with the last pair of markers that links it. The line's owner lives on in the
// combined line, and a point of it must not stay linked where no end of that line is connected.
void letGoOfPartners(zel_XConnectionMarker* marker)
{
    if (!valid(marker))
        return;
    vc_Collection<zel_XConnectionMarker> partners;
    marker->getIndependentMarkers(partners);
    ConnectUtil connect;
    for (std::uint32_t i = 0; i < partners.count(); ++i) {
        zel_XConnectionMarker* partner = partners.at(i);
        if (!valid(partner))
            continue;
        ow_model::guardAccess(marker, kUnit, __LINE__, [&] {
            zel_ConnectionPoint* own = marker->getConnectionPoint();
            zel_ConnectionPoint* other = partner->getConnectionPoint();
            const bool lastPair = valid(own) && valid(other) && connect.countMarkerLinks(own, other) == 1;
            marker->removeIndependentMarker(partner);
            partner->removeIndependentMarker(marker);
            if (lastPair)
                own->disconnect(other);
        });
    }
}

// The old line goes once its successors stand for it: the owner with it when the line was its last graphic.
void retireLine(zel_XConnection* line, zel_ObjectWithGraphic* owner,
                std::initializer_list<zel_XObjectGraphic*> successors)
{
    const std::set<std::string> taken = entitiesOf(successors);
    ow_model::guardAccess(line, kUnit, __LINE__, [&] {
        releaseEntities(line, &taken);
        const vc_SaveRestoreBy quiet(ow_UtilityContext::instance(), &ow_UtilityContext::operationMode,
                                     &ow_UtilityContext::setOperationMode, 0);
        if (valid(owner) && owner->isLastMainGraphic(line))
            deleteObject(owner);
        else
            deleteObject(line);
    });
}

double smallerDistance(const zel_Point& origin, const zel_Point& a, const zel_Point& b)
{
    const double toA = (origin - a).length();
    const double toB = (origin - b).length();
    return toA < toB ? toA : toB;
}

}  // namespace

// --- owners and copies of lines ---------------------------------------------------------------------------------

zel_ObjectWithGraphic* owu_Connection::duplicateOwner(zel_ObjectWithGraphic* owner)
{
    if (!valid(owner))
        return nullptr;
    zel_ObjectWithGraphic* copy = nullptr;
    try {
        ProjectDatabaseScope project;
        copy = dynamic_cast<zel_ObjectWithGraphic*>(owner->copyPersistent());
    } catch (...) {
        copy = nullptr;
    }
    if (!copy) {
        reportCaughtException(kUnit, kCopyFailureLine);
        return nullptr;
    }
    vc_Collection<zel_PropertyObject> majors;
    ow_model::guardAccess(owner, kUnit, __LINE__, [&] {
        owner->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    });
    for (std::uint32_t i = 0; i < majors.count(); ++i) {
        zel_PropertyObject* major = majors.at(i);
        if (!valid(major))
            continue;
        ow_model::guardAccess(major, kUnit, __LINE__, [&] {
            if (!isType(major, {"ZEL-CSET", "Project", "CadDrawing"}))
                major->addSubObject(copy, ow_LinkKind::STRUCTURE);
        });
    }
    ow_model::guardAccess(owner, kUnit, __LINE__, [&] { moveSymbols(owner, copy); });
    return copy;
}

zel_XConnection* owu_Connection::copyConnection(zel_XConnection* oldLine, const zel_UcString& oldHandle,
                                                const zel_UcString& newHandle)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadGeometryInterface* geometry = context.cadGeometryInterface();
    if (!geometry || !valid(oldLine) || oldHandle.length() == 0 || newHandle.length() == 0)
        return nullptr;
    zel_XConnection* line = nullptr;
    vc_Collection<zel_UcString> oldHandles;
    vc_Collection<zel_UcString> newHandles;
    int bound = 0;
    const int32_t former = context.setCopyEntitiesWithObjects(0);
    try {
        {
            ProjectDatabaseScope project;
            line = new (PClassObject<zel_XConnection>::Pointer()) zel_XConnection(oldLine->graphicEntry());
        }
        // The copy takes the line's data, not its entities: the host binds it to the new entity below.
        line->copyFrom(*oldLine);
        line->clearHandles();
        context.setCopyEntitiesWithObjects(former);
        oldHandles.append(new zel_UcString(oldHandle));
        newHandles.append(new zel_UcString(newHandle));
        bound = geometry->bindCopy(oldLine, line, oldHandles, newHandles);
    } catch (...) {
        context.setCopyEntitiesWithObjects(former);
        reportCaughtException(kUnit, __LINE__);
        bound = 0;
    }
    oldHandles.clearAndDestroy();
    newHandles.clearAndDestroy();
    if (bound)
        return line;
    if (line) {
        // Deleting the copy must not erase an entity the host bound to it in part.
        ow_model::guardAccess(line, kUnit, __LINE__, [&] {
            line->clearHandles();
            delete line;
        });
    }
    return nullptr;
}

int owu_Connection::makePiece(const zel_UcString& oldHandle, const zel_UcString& newHandle, zel_XConnection* oldLine,
                              zel_XConnection*& piece)
{
    piece = nullptr;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadEntityInterface* entities = context.cadEntityInterface();
    if (!context.cadGeometryInterface() || !entities)
        return 0;
    zel_ObjectWithGraphic* owner = ownerOf(oldLine);
    if (!owner || oldHandle.length() == 0 || newHandle.length() == 0)
        return 0;
    zel_XConnection* made = nullptr;
    try {
        if (!oldLine->ensureMarkers())
            return 0;
        double length = 0;
        entities->entityLength(newHandle, length);
        made = copyConnection(oldLine, oldHandle, newHandle);
        if (!made)
            return 0;

        // Which object owns the piece.
        std::wstring mode;
        const bool hasMode = propertyText(owner, L"BREAKMODE", mode) && !mode.empty();
        zel_ObjectWithGraphic* target = nullptr;
        if ((!hasMode || mode == L"0") && owner->kindCode() == 1) {
            target = owner;
        } else if (!hasMode || mode == L"0" || mode == L"1") {
            target = duplicateOwner(owner);
            if (target)
                made->setLengthProperty(target, length);
        } else if (mode == L"2") {
            target = owner;
        }
        if (target) {
            target->addObjectGraphic(made);
            ObjectListHolder::objectList().remove(target);
        }

        // The ends of the piece stand for the entities at the line's ends where the line has markers.
        if (zel_XConnectionMarker* start = oldLine->getStartMarker())
            made->ensureStartMarker(handleOf(start));
        if (zel_XConnectionMarker* end = oldLine->getEndMarker())
            made->ensureEndMarker(handleOf(end));
        made->refreshAllFromDrawing(false);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        takeAwayPiece(made, owner);
        return 0;
    }
    piece = made;
    return 1;
}

int owu_Connection::moveTextGraphics(zel_XConnection* oldLine, zel_XConnection* newLine)
{
    if (!ow_UtilityContext::instance().cadGeometryInterface())
        return 0;
    zel_ObjectWithGraphic* from = ownerOf(oldLine);
    zel_ObjectWithGraphic* to = ownerOf(newLine);
    if (!from || !to)
        return 0;
    if (from == to)
        return 1;
    zel_CadDrawing* drawing = oldLine->getDrawing();
    vc_Collection<zel_XObjectGraphic> graphics;
    from->getObjectGraphics(graphics);
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        if (!valid(graphic) || graphic == oldLine || graphic == newLine)
            continue;
        ow_model::guardAccess(graphic, kUnit, __LINE__, [&] {
            if (graphic->getDrawing() == drawing && graphic->reality() == zel_GraphicKey::Text)
                to->addObjectGraphic(graphic);
        });
    }
    return 1;
}

int owu_Connection::distributeComposites(zel_XConnection* oldLine, zel_XConnection* first, zel_XConnection* second)
{
    if (!ow_UtilityContext::instance().cadGeometryInterface())
        return 0;
    zel_ObjectWithGraphic* owner = ownerOf(oldLine);
    zel_ObjectWithGraphic* firstOwner = ownerOf(first);
    if (!owner || !firstOwner)
        return 0;
    zel_ObjectWithGraphic* secondOwner = second ? ownerOf(second) : nullptr;
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    zel_Point firstStart;
    zel_Point firstEnd;
    zel_Point secondStart;
    zel_Point secondEnd;
    if (secondOwner) {
        firstStart = first->startPoint();
        firstEnd = first->endPoint();
        secondStart = second->startPoint();
        secondEnd = second->endPoint();
    }
    vc_Collection<zel_PropertyObject> subs;
    ow_model::guardAccess(owner, kUnit, __LINE__, [&] {
        owner->collectSubObjects(subs, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
    });
    for (std::uint32_t i = 0; i < subs.count(); ++i) {
        auto* sub = dynamic_cast<zel_ObjectWithGraphic*>(subs.at(i));
        if (!valid(sub))
            continue;
        ow_model::guardAccess(sub, kUnit, __LINE__, [&] {
            vc_Collection<zel_XObjectGraphic> graphics;
            sub->getObjectGraphics(graphics);
            for (std::uint32_t j = 0; j < graphics.count(); ++j) {
                zel_XObjectGraphic* graphic = graphics.at(j);
                if (!valid(graphic))
                    continue;
                zel_ObjectWithGraphic* target = firstOwner;
                zel_Point origin;
                if (secondOwner && graphic->getDrawing() == current && graphic->getValidOrigin(origin)) {
                    // The nearer piece takes it; a sub object as far from both goes with the second.
                    const double d1 = smallerDistance(origin, firstStart, firstEnd);
                    const double d2 = smallerDistance(origin, secondStart, secondEnd);
                    target = d2 > d1 ? firstOwner : secondOwner;
                }
                target->addSubObject(sub, ow_LinkKind::COMPOSITE);
            }
        });
    }
    return 1;
}

// --- breaking, cutting and renewing a line ----------------------------------------------------------------------

namespace {

// Both pieces of a broken or cut line, or neither: the common part of breakAtPoint and cutBetweenPoints once
// the host has changed the entity.
int followSplit(owu_Connection& runs, EntityKeeper& kept, zel_XConnection*& line, zel_ObjectWithGraphic* owner,
                const zel_UcString& handle, const zel_UcString& one, const zel_UcString& two, zel_XConnection*& first,
                zel_XConnection*& second)
{
    zel_XConnection* a = nullptr;
    zel_XConnection* b = nullptr;
    if (!runs.makePiece(handle, one, line, a)) {
        kept.giveBack({&one, &two});
        return 0;
    }
    if (!runs.makePiece(handle, two, line, b)) {
        takeAwayPiece(a, owner);
        kept.giveBack({&one, &two});
        return 0;
    }
    // From here the pieces stand for the line in the drawing and in the model.
    ow_model::guardAccess(a, kUnit, __LINE__, [&] {
        runs.setEndAngles(a, 1, 0, 0);
        runs.setEndAngles(b, 0, 0, 0);
    });
    ow_model::guardAccess(line, kUnit, __LINE__, [&] {
        runs.moveTextGraphics(line, a);
        runs.distributeComposites(line, a, b);
    });
    retireLine(line, owner, {a, b});
    line = nullptr;
    first = a;
    second = b;
    return 1;
}

// Breaks or cuts the line: split asks the host to change the entity into two, naming the pieces; then both
// pieces stand for the line, or neither does.
template <class Split>
int splitLine(owu_Connection& runs, zel_XConnection*& line, zel_XConnection*& first, zel_XConnection*& second,
              const Split& split)
{
    first = nullptr;
    second = nullptr;
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    zel_ObjectWithGraphic* owner = ownerOf(line);
    if (!geometry || !owner)
        return 0;
    try {
        if (!line->ensureMarkers())
            return 0;
        const zel_UcString handle = handleOf(line);
        EntityKeeper kept({line});
        zel_UcString one;
        zel_UcString two;
        int done = 0;
        try {
            done = split(*geometry, handle, one, two);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
            kept.giveBack({&one, &two});
            return 0;
        }
        if (!done)
            return 0;
        return followSplit(runs, kept, line, owner, handle, one, two, first, second);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return 0;
}

}  // namespace

int owu_Connection::breakAtPoint(zel_XConnection*& line, const zel_Point& point, zel_XConnection*& first,
                                 zel_XConnection*& second)
{
    return splitLine(*this, line, first, second,
                     [&](CadGeometryInterface& geometry, const zel_UcString& handle, zel_UcString& one,
                         zel_UcString& two) { return geometry.breakEntity(handle, one, two, point, true); });
}

int owu_Connection::cutBetweenPoints(zel_XConnection*& line, const zel_Point& firstPoint, const zel_Point& secondPoint,
                                     zel_XConnection*& first, zel_XConnection*& second)
{
    return splitLine(
        *this, line, first, second,
        [&](CadGeometryInterface& geometry, const zel_UcString& handle, zel_UcString& one, zel_UcString& two) {
            return geometry.cutEntity(handle, one, two, firstPoint, secondPoint, true);
        });
}

int owu_Connection::renewConnection(zel_XConnection*& line, zel_XConnection*& renewed)
{
    renewed = nullptr;
    CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
    zel_ObjectWithGraphic* owner = ownerOf(line);
    if (!geometry || !owner)
        return 0;
    try {
        if (!line->ensureMarkers())
            return 0;
        const zel_UcString handle = handleOf(line);
        EntityKeeper kept({line});
        zel_UcString made;
        int done = 0;
        try {
            done = geometry->renewEntity(handle, made);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
            kept.giveBack({&made});
            return 0;
        }
        if (!done)
            return 0;
        zel_XConnection* fresh = nullptr;
        if (!makePiece(handle, made, line, fresh)) {
            kept.giveBack({&made});
            return 0;
        }
        ow_model::guardAccess(line, kUnit, __LINE__, [&] {
            moveTextGraphics(line, fresh);
            line->disconnectStartMarker(true);
            line->disconnectEndMarker(true);
        });
        const std::set<std::string> taken = entitiesOf({fresh});
        ow_model::guardAccess(line, kUnit, __LINE__, [&] {
            releaseEntities(line, &taken);
            const vc_SaveRestoreBy quiet(ow_UtilityContext::instance(), &ow_UtilityContext::operationMode,
                                         &ow_UtilityContext::setOperationMode, 0);
            if (!owner->isLastMainGraphic(line)) {
                deleteObject(line);
                return;
            }
            // The composite sub objects of an owner that goes stay with the renewed line's owner.
            zel_ObjectWithGraphic* freshOwner = ownerOf(fresh);
            if (freshOwner && freshOwner != owner) {
                vc_Collection<zel_PropertyObject> subs;
                owner->collectSubObjects(subs, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
                for (std::uint32_t i = 0; i < subs.count(); ++i) {
                    zel_PropertyObject* sub = subs.at(i);
                    if (!valid(sub))
                        continue;
                    ow_model::guardAccess(sub, kUnit, __LINE__, [&] {
                        owner->removeSubObject(sub, ow_LinkKind::COMPOSITE);
                        freshOwner->addSubObject(sub, ow_LinkKind::COMPOSITE);
                    });
                }
            }
            deleteObject(owner);
        });
        line = nullptr;
        renewed = fresh;
        return 1;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return 0;
}

// --- combining two lines ----------------------------------------------------------------------------------------

int owu_Connection::combine(zel_XConnection*& first, zel_XConnection*& second, int endOfFirst, int endOfSecond,
                            zel_XConnection*& combined, bool newLine)
{
    combined = nullptr;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadGeometryInterface* geometry = context.cadGeometryInterface();
    if (!geometry || !valid(first) || !valid(second) || first == second)
        return 0;
    if ((endOfFirst != 1 && endOfFirst != 2) || (endOfSecond != 1 && endOfSecond != 2))
        return 0;
    zel_ObjectWithGraphic* firstOwner = nullptr;
    zel_ObjectWithGraphic* secondOwner = nullptr;
    try {
        firstOwner = first->graphicObject();
        secondOwner = second->graphicObject();
    } catch (...) {
        zel_ReportScope errors;
        if (errors)
            errors->reportWithUser(langText("WARNING_CONNECTION_WITHOUT_WO").asWChar());
        return 0;
    }
    if (!valid(firstOwner) || !valid(secondOwner))
        return 0;
    zel_XCadEvent* host = context.cadApplication();
    try {
        if (!first->ensureMarkers() || !second->ensureMarkers())
            return 0;

        // Lines of different nominal sizes stay apart while the project says so.
        std::wstring firstSize;
        std::wstring secondSize;
        const bool hasFirstSize = propertyText(firstOwner, L"DN", firstSize);
        const bool hasSecondSize = propertyText(secondOwner, L"DN", secondSize);
        if (hasFirstSize && hasSecondSize && firstSize != secondSize) {
            zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
            zel_OwnedProperty rule(project, zel_UcString(L"CONNPRUN"));
            const bool apart = rule && rule->intValue() == 1;
            rule.reset();
            if (apart) {
                if (host)
                    host->message(zel_UcString((std::wstring(langText("INFO_COMBINE_CANCEL_DIFF_DN").asWChar()) + L" " +
                                                firstSize + L" / " + secondSize)
                                                   .c_str()));
                return 0;
            }
        }

        // The far ends become the ends of the result; both are known before the host joins anything.
        zel_XConnectionMarker* farFirst = endOfFirst == 1 ? first->getEndMarker() : first->getStartMarker();
        zel_XConnectionMarker* farSecond = endOfSecond == 1 ? second->getEndMarker() : second->getStartMarker();
        if (!farFirst || !farSecond)
            return 0;
        const zel_UcString farFirstHandle = handleOf(farFirst);
        const zel_UcString farSecondHandle = handleOf(farSecond);

        const zel_UcString firstHandle = handleOf(first);
        const zel_UcString secondHandle = handleOf(second);
        EntityKeeper kept({first, second});
        zel_UcString joined;
        int done = 0;
        try {
            // The host counts the ends from 0 (start) where the lines count them from 1.
            done = geometry->joinEntities(firstHandle, secondHandle, endOfFirst - 1, endOfSecond - 1, joined, newLine);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
            kept.giveBack({&joined});
            return 0;
        }
        if (!done)
            return 0;

        zel_XConnection* result = first;
        if (newLine) {
            result = copyConnection(first, firstHandle, joined);
            if (!result) {
                kept.giveBack({&joined});
                return 0;
            }
        }
        try {
            if (newLine)
                firstOwner->addObjectGraphic(result);
            if (firstOwner != secondOwner) {
                ConnectUtil connect;
                connect.adoptStructureOwners(firstOwner, true, secondOwner);
            }
            result->ensureStartMarker(farFirstHandle);
            result->ensureEndMarker(farSecondHandle);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
            if (newLine)
                takeAwayPiece(result, firstOwner);
            kept.giveBack({&joined});
            return 0;
        }
        // From here the result stands for both lines in the drawing and in the model.
        ow_model::guardAccess(result, kUnit, __LINE__, [&] {
            if (newLine)
                moveTextGraphics(first, result);
            moveTextGraphics(second, result);
        });
        if (newLine) {
            // The new line's ends take over the far ends' connections; the two lines that go give theirs up.
            ow_model::guardAccess(result, kUnit, __LINE__, [&] {
                handOverConnections(farFirst, result->getStartMarker(), {first, second});
                handOverConnections(farSecond, result->getEndMarker(), {first, second});
                for (zel_XConnection* line : {first, second}) {
                    vc_Collection<zel_XConnectionMarker> markers;
                    line->getConnectionMarkers(markers);
                    for (std::uint32_t i = 0; i < markers.count(); ++i)
                        letGoOfPartners(markers.at(i));
                }
            });
        }
        const std::set<std::string> taken = entitiesOf({result});
        ow_model::guardAccess(second, kUnit, __LINE__, [&] {
            const vc_SaveRestoreBy quiet(ow_UtilityContext::instance(), &ow_UtilityContext::operationMode,
                                         &ow_UtilityContext::setOperationMode, 0);
            if (newLine) {
                releaseEntities(first, &taken);
                deleteObject(first);
            }
            releaseEntities(second, &taken);
            if (firstOwner != secondOwner && secondOwner->isLastMainGraphic(second))
                deleteObject(secondOwner);
            else
                deleteObject(second);
        });
        first = nullptr;
        second = nullptr;
        ow_model::guardAccess(result, kUnit, __LINE__, [&] { result->refreshAllFromDrawing(false); });

        if (newLine && host && hasFirstSize && hasSecondSize && firstSize != secondSize) {
            std::wstring resultSize;
            if (zel_ObjectWithGraphic* owner = ownerOf(result); owner && propertyText(owner, L"DN", resultSize))
                host->message(zel_UcString((std::wstring(langText("INFO_COMBINE_DIFF_DN").asWChar()) + L" " +
                                            firstSize + L" / " + secondSize + L"\r\n" +
                                            langText("INFO_NEW_DN_IS").asWChar() + L" " + resultSize + L"\r\n")
                                               .c_str()));
        }
        combined = result;
        return 1;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return 0;
}

// --- segment parameters and end angles ------------------------------------------------------------------------

zel_Property* owu_Connection::segmentParameter(zel_XCadObject* object, const char* name)
{
    auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object);
    if (!graphic || !name)
        return nullptr;
    ow_GraphicEntry* entry = graphic->graphicEntry();
    zel_ObjectWithGraphic* owner = graphic->graphicObject();
    if (!entry || !owner)
        return nullptr;
    const std::string objectName = std::string("PARAMETER_") + name;
    const std::string graphicName = std::string("VC3D_SEG4_CIRC_") + name;
    bool created = false;

    zel_Property* parameter = owner->getProperty(zel_UcString(objectName.c_str()));
    if (!parameter) {
        parameter = new zel_Property(objectName.c_str(), 0.0, owner);
        owner->setPropertyFrom(parameter);
        created = true;
    }
    zel_OwnedProperty shown(graphic, zel_UcString(graphicName.c_str()));
    if (!shown) {
        // Lengths at the ends are millimetres, every other parameter an angle in degrees.
        const bool length = std::strcmp(name, "LA") == 0 || std::strcmp(name, "LE") == 0;
        shown.reset(
            new zel_Property(graphicName.c_str(), zel_Magnitude(0.0, zel_UcString(length ? L"mm" : L"°")), graphic));
        graphic->setPropertyFrom(shown.get());
        created = true;
    }
    shown.reset();
    if (created) {
        zel_TokenString* assignment = nullptr;
        {
            ProjectDatabaseScope project;
            assignment = new (PClassObject<zel_TokenString>::Pointer())
                zel_TokenString((graphicName + "," + objectName + ",3").c_str(), ",");
        }
        entry->addPropertyAssignment(assignment);
    }
    return parameter;
}

int owu_Connection::setEndAngles(zel_XCadObject* object, int end, double xyAngle, double xzAngle)
{
    auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object);
    if (!graphic || (end != 0 && end != 1))
        return 0;
    ow_GraphicEntry* entry = graphic->graphicEntry();
    zel_ObjectWithGraphic* owner = graphic->graphicObject();
    if (!entry || !owner)
        return 0;
    if (entry->getGraphicType() != kStraightSegmentType)
        return 1;
    if (owner->is3dLocked())
        return 0;
    zel_Property* values[4] = {segmentParameter(graphic, "WXYA"), segmentParameter(graphic, "WXZA"),
                               segmentParameter(graphic, "WXYE"), segmentParameter(graphic, "WXZE")};
    bool complete = true;
    for (zel_Property* value : values)
        complete = complete && value;
    if (complete) {
        zel_Property* xy = values[end == 1 ? 2 : 0];
        zel_Property* xz = values[end == 1 ? 3 : 1];
        xy->setDoubleValue(xyAngle);
        xz->setDoubleValue(xzAngle);
        owner->setProperty(xy, true);
        owner->setProperty(xz, true);
    }
    for (zel_Property*& value : values)
        if (value)
            owner->deleteProperty(value);
    if (!complete)
        return 0;
    graphic->refreshAllFromDrawing(false);
    return 1;
}
