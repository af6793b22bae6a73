#include "owu_AreaManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Heap.h"
#include "zel_CadDrawing.h"
#include "zel_Point.h"
#include "zel_XObjectGraphic.h"

#include <cstddef>

owu_AreaManager::owu_AreaManager() = default;

owu_AreaManager::~owu_AreaManager()
{
    freeRecords();
    setAreas(nullptr, 0);
}

// --- entry points ------------------------------------------------------------------------------------------

int owu_AreaManager::assignGraphic(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int keep)
{
    if (!drawing)
        return 0;
    if (!getDatabaseMgr()->getDatabase()->isValidObject(graphic, true))
        return 0;
    if (!ow_UtilityContext::instance().cadApplication())
        return 0;
    vc_Collection<zel_XObjectGraphic> graphics;
    graphics.append(graphic);
    return updateAreas(drawing, graphics, keep);
}

int owu_AreaManager::assignObjects(zel_CadDrawing* drawing, const vc_Collection<zel_PropertyObject>& objects, int keep)
{
    if (!drawing || !ow_UtilityContext::instance().cadApplication())
        return 0;
    if (objects.count() == 0)
        return 1;
    vc_Collection<zel_XObjectGraphic> graphics;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(objects.at(i)))
            graphics.append(graphic);
    return updateAreas(drawing, graphics, keep);
}

// --- the data of a run -------------------------------------------------------------------------------------

void owu_AreaManager::freeRecords()
{
    for (std::int32_t i = 0; i < m_recordCount; ++i)
        vc_detail::heapFree(m_records[i].m_candidates);
    vc_detail::heapFree(m_records);
    m_records = nullptr;
    m_recordCount = 0;
    m_recordCapacity = 0;
}

void owu_AreaManager::startRun()
{
    clear();
    m_pointOwners.clear();
    for (std::int32_t i = 0; i < m_recordCount; ++i) {
        vc_detail::heapFree(m_records[i].m_candidates);
        m_records[i].m_candidates = nullptr;
        m_records[i].m_candidateCount = 0;
    }
    m_recordCount = 0;
    m_state = 0;
}

owu_AreaManager::GraphicRecord* owu_AreaManager::addRecord(zel_XObjectGraphic* graphic)
{
    if (m_recordCount >= m_recordCapacity) {
        const std::int32_t capacity = m_recordCapacity + m_recordStep;
        void* block = vc_detail::heapRealloc(m_records, std::size_t(capacity) * sizeof(GraphicRecord));
        if (!block)
            return nullptr;
        m_records = static_cast<GraphicRecord*>(block);
        m_recordCapacity = capacity;
    }
    GraphicRecord& made = m_records[m_recordCount++];
    made = GraphicRecord{nullptr, graphic, 0, 0, nullptr, 0};
    return &made;
}

bool owu_AreaManager::addCandidate(GraphicRecord& record, vskr_XRefArea* area)
{
    if (record.m_candidateCount >= kCandidateRoom)
        return false;
    if (!record.m_candidates) {
        record.m_candidates =
            static_cast<vskr_XRefArea**>(vc_detail::heapAlloc(std::size_t(kCandidateRoom) * sizeof(vskr_XRefArea*)));
        if (!record.m_candidates)
            return false;
    }
    record.m_candidates[record.m_candidateCount++] = area;
    return true;
}

void owu_AreaManager::setAreas(vskr_XRefArea* areas, std::int32_t count)
{
    if (areas != m_areas)
        vc_detail::heapFree(m_areas);
    m_areas = areas;
    m_areaCount = areas ? count : 0;
}

owu_AreaManager::GraphicRecord* owu_AreaManager::record(std::int32_t position) const
{
    if (position < 0 || position >= m_recordCount)
        return nullptr;
    return &m_records[position];
}

// --- the module-level manager -----------------------------------------------------------------------------

namespace {
owu_AreaManager g_areaManager;

// The CAD-side objects below this layer ask for the areas of a refreshed graphic through the global context.
struct InstallGraphicAreas {
    InstallGraphicAreas()
    {
        ow_GlobalContext::setGraphicAreasHook([](zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int flag) {
            return g_areaManager.assignGraphic(drawing, graphic, flag);
        });
    }
} g_installGraphicAreas;
}  // namespace

owu_AreaManager* ow_UtilityContext::assignAreaService() const
{
    return &g_areaManager;
}
