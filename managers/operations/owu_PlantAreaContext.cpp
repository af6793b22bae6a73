// The plant, area and object lists of the electrical utilities.

#include "owu_PlantAreaContext.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "vc_Action.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"

#include <initializer_list>
#include <string>

namespace {

constexpr const char kPlants[] = " ;SUB;STRUCTURE;;ZEL-PLNT;ZEL-PLNT";
constexpr const char kAreas[] = " ;SUB;STRUCTURE;;ZEL-AREA,ZEL-CABI;ZEL-AREA,ZEL-CABI";
constexpr const wchar_t kDefaultTypes[] =
    L"ZEL-RLAY,ZEL-SWIT,ZEL-PSWT,ZEL-MPRO,ZEL-MREL,ZEL-CBRK,ZEL-CPRO,ZEL-FISC,ZEL-FICP";
constexpr int kProjectAndStructureLinks = 9;
constexpr int kStructureLinks = 8;

bool isLiveObject(zel_PropertyObject* object)
{
    return object && theDatabase().isValidObject(object, true);
}

zel_PropertyObject* liveCurrentProject()
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    return isLiveObject(project) ? project : nullptr;
}

}  // namespace

bool owu_PlantAreaContext::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                          const vc_Collection<vc_ChangeAction>& changes,
                                          const vc_Collection<vc_Action>& actions,
                                          const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!context)
        return false;
    return static_cast<owu_PlantAreaContext*>(context)->onUpdate(links, changes, actions, deletes);
}

bool owu_PlantAreaContext::projectOpenedCallback(void* context, zel_Project* project)
{
    if (context)
        static_cast<owu_PlantAreaContext*>(context)->onProjectOpened(project);
    return true;
}

owu_PlantAreaContext::owu_PlantAreaContext() : m_typeList(kDefaultTypes, L",")
{
    zel_UpdateManager::instance()->addObserver(this, &owu_PlantAreaContext::updateCallback,
                                               &owu_PlantAreaContext::projectOpenedCallback, nullptr, nullptr, nullptr);
}

owu_PlantAreaContext::~owu_PlantAreaContext()
{
    zel_UpdateManager::instance()->removeObserver(this);
}

owu_PlantAreaContext::Objects& owu_PlantAreaContext::plants(bool refresh)
{
    initialize();
    if (refresh)
        collectPlants();
    return m_plants;
}

owu_PlantAreaContext::Objects& owu_PlantAreaContext::areas(bool refresh)
{
    initialize();
    if (refresh)
        collectAreas();
    return m_areas;
}

owu_PlantAreaContext::Objects& owu_PlantAreaContext::objects(bool refresh)
{
    initialize();
    if (refresh)
        collectObjects();
    return m_objects;
}

zel_PropertyObject* owu_PlantAreaContext::scopeObject()
{
    switch (m_mode) {
    case Plant:
        return currentPlant();
    case Area:
        return currentArea();
    case Project:
        return liveCurrentProject();
    case Drawing:
        return ow_GlobalContext::instance().currentDrawing();
    default:
        return nullptr;
    }
}

zel_PropertyObject* owu_PlantAreaContext::currentPlant()
{
    if (m_currentPlant && !isLiveObject(m_currentPlant))
        m_currentPlant = nullptr;
    return m_currentPlant;
}

zel_PropertyObject* owu_PlantAreaContext::currentArea()
{
    if (m_currentArea && !isLiveObject(m_currentArea))
        m_currentArea = nullptr;
    return m_currentArea;
}

zel_PropertyObject* owu_PlantAreaContext::referenceObject()
{
    return isLiveObject(m_referenceObject) ? m_referenceObject : nullptr;
}

void owu_PlantAreaContext::setMode(int mode)
{
    m_mode = mode;
    m_objects.clear();
}

void owu_PlantAreaContext::initialize()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (m_mode == NotSet)
        m_mode = Area;
    loadTypeNumbers();
    collectPlants();
    if (m_plants.count())
        m_currentPlant = m_plants.at(0);
    collectAreas();
    if (m_areas.count())
        m_currentArea = m_areas.at(0);
    collectObjects();
}

void owu_PlantAreaContext::reset()
{
    m_mode = NotSet;
    m_initialised = false;
    m_option = false;
}

void owu_PlantAreaContext::loadTypeNumbers()
{
    m_typeNumbers.clear();
    zel_PropertyObject* project = liveCurrentProject();
    ow_TypeManager* types = project ? project->typeManager() : nullptr;
    if (!types)
        return;
    for (int i = 0; i < m_typeList.wordNumber(); ++i)
        m_typeNumbers.push_back(types->typeNumber(zel_String(m_typeList.word(i).asWChar())));
    m_plantType = types->typeNumber(zel_String("ZEL-PLNT"));
    m_areaType = types->typeNumber(zel_String("ZEL-AREA"));
    m_cabinetType = types->typeNumber(zel_String("ZEL-CABI"));
    m_projectType = project->typeNumber();
}

void owu_PlantAreaContext::collectPlants()
{
    m_plants.clear();
    if (zel_PropertyObject* project = liveCurrentProject())
        project->collectObjectsBySpec(m_plants, zel_TokenString(kPlants, ";"), 0);
}

void owu_PlantAreaContext::collectAreas()
{
    m_areas.clear();
    if (zel_PropertyObject* project = liveCurrentProject())
        project->collectObjectsBySpec(m_areas, zel_TokenString(kAreas, ";"), 0);
}

zel_String owu_PlantAreaContext::chosenType() const
{
    if (m_typeIndex < 0 || m_typeIndex >= m_typeList.wordNumber())
        return zel_String("");
    return zel_String(m_typeList.word(m_typeIndex).asWChar());
}

int owu_PlantAreaContext::chosenTypeNumber() const
{
    if (m_typeIndex < 0 || m_typeIndex >= static_cast<int>(m_typeNumbers.size()))
        return -1;
    return m_typeNumbers[static_cast<std::size_t>(m_typeIndex)];
}

void owu_PlantAreaContext::collectObjects()
{
    m_objects.clear();
    const zel_String type = chosenType();
    zel_PropertyObject* project = liveCurrentProject();
    if (m_mode == Plant || m_mode == Area) {
        const bool plant = m_mode == Plant;
        zel_PropertyObject* scope = plant ? currentPlant() : currentArea();
        if (!scope)
            scope = project;
        if (!scope || type.length() == 0)
            return;
        const std::string holders = plant ? "ZEL-PLNT" : "ZEL-AREA,ZEL-CABI";
        const std::string spec = " ;SUB;STRUCTURE;;" + holders + ";" + type.asChar() + "," + holders + ";;";
        Objects found;
        scope->collectObjectsBySpec(found, zel_TokenString(spec.c_str(), ";"), 0);
        for (std::uint32_t i = 0; i < found.count(); ++i)
            if (found.at(i) && found.at(i)->type() == type)
                m_objects.append(found.at(i));
    } else if (m_mode == Project) {
        if (project)
            project->collectSubObjectsBySpec(m_objects, kProjectAndStructureLinks, zel_TokenString(type, ","),
                                             zel_TokenString(type, ","));
    } else if (m_mode == Drawing) {
        zel_PropertyObject* drawing = ow_GlobalContext::instance().currentDrawing();
        if (drawing && isLiveObject(drawing))
            drawing->collectSubObjectsBySpec(m_objects, kStructureLinks, zel_TokenString(type, ","),
                                             zel_TokenString(type, ","));
    }
}

bool owu_PlantAreaContext::isType(zel_PropertyObject* object, int typeNumber) const
{
    return object && typeNumber != -1 && object->typeNumber() == typeNumber;
}

bool owu_PlantAreaContext::onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>&,
                                    const vc_Collection<vc_Action>& actions,
                                    const vc_Collection<vc_DeleteAction>& deletes)
{
    if (m_mode == NotSet)
        return true;
    bool plants = false;
    bool areas = false;
    bool objects = false;

    // Deleted objects: only the first plant (or area) is compared. An object
    // still there (in a delete pool) is known by its type; one already gone
    // is never read: a list that now holds a gone entry lost one of its own.
    auto deletedOneOf = [this](const vc_DeleteAction& deleted, const Objects& list, std::initializer_list<int> types) {
        if (zel_PropertyObject* object = deleted.object()) {
            for (int type : types)
                if (isType(object, type))
                    return true;
            return false;
        }
        for (std::uint32_t i = 0; i < list.count(); ++i)
            if (!isLiveObject(list.at(i)))
                return true;
        return false;
    };
    auto isGoneOrDeleted = [](const vc_DeleteAction& deleted, zel_PropertyObject* kept) {
        return kept && (deleted.object() == kept || !isLiveObject(kept));
    };
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_DeleteAction* deleted = deletes.at(i);
        if (!deleted)
            continue;
        if (m_mode == Plant && deletedOneOf(*deleted, m_plants, {m_plantType})) {
            plants = true;
            objects = isGoneOrDeleted(*deleted, m_currentPlant);
            break;
        }
        if (m_mode == Area && deletedOneOf(*deleted, m_areas, {m_areaType, m_cabinetType})) {
            areas = true;
            objects = isGoneOrDeleted(*deleted, m_currentArea);
            break;
        }
    }
    for (std::uint32_t i = 0; i < actions.count(); ++i) {
        zel_PropertyObject* object = actions.at(i) ? actions.at(i)->object() : nullptr;
        if (!isLiveObject(object))
            continue;
        if (m_mode == Plant && isType(object, m_plantType))
            plants = true;
        if (m_mode == Area && (isType(object, m_areaType) || isType(object, m_cabinetType)))
            areas = true;
    }
    if (!objects) {
        const int chosen = chosenTypeNumber();
        int partner = -1;
        for (std::uint32_t i = 0; i < links.count() && !objects; ++i) {
            const vc_LinkAction* link = links.at(i);
            zel_PropertyObject* object = link ? link->object() : nullptr;
            if (!object)
                continue;
            if (zel_PropertyObject* other = link->linkedObject())
                partner = other->typeNumber();
            const int own = object->typeNumber();
            objects = (m_mode == Plant && object == m_currentPlant && chosen == partner) ||
                      (m_mode == Area && object == m_currentArea && chosen == partner) ||
                      (m_mode == Project && chosen == partner && own == m_projectType) ||
                      (m_mode == Drawing && chosen == own);
        }
    }
    if (plants)
        collectPlants();
    if (areas)
        collectAreas();
    if (objects)
        collectObjects();
    return true;
}

void owu_PlantAreaContext::onProjectOpened(zel_Project* project)
{
    if (isLiveObject(project))
        reset();
}
