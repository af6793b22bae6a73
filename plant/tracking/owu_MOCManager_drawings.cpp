// How long drawings are edited: one entry per drawing met, its active
// periods summed, written into the drawing's "QBR-TREC" record.
#include "owu_MOCManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_DateTime.h"
#include "zel_CadDrawing.h"
#include "zel_Magnitude.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

namespace moc_drawings {

owu_MOCManager* of(void* context)
{
    return static_cast<owu_MOCManager*>(context);
}

bool opened(void* context, zel_CadDrawing* drawing)
{
    return context && of(context)->drawingEditBegin(drawing);
}
bool closed(void* context, zel_CadDrawing* drawing)
{
    return context && of(context)->drawingEditEnd(drawing);
}
bool activated(void* context, zel_CadDrawing* drawing)
{
    return context && of(context)->drawingPeriodStart(drawing);
}
bool deactivated(void* context, zel_CadDrawing* drawing)
{
    return context && of(context)->drawingPeriodStop(drawing);
}
bool saved(void* context, zel_CadDrawing* drawing)
{
    return context && of(context)->drawingEditRecord(drawing);
}

// Reads the record's property, lets set give it its value, stores it with
// recalculation; a record without the property is left alone.
template <class Set>
void writeProperty(zel_PropertyObject* record, const wchar_t* name, Set set)
{
    zel_OwnedProperty property(record, zel_UcString(name));
    if (!property)
        return;
    set(*property);
    record->setProperty(property.get(), true);
}

}  // namespace moc_drawings

void owu_MOCManager::registerDrawingObserver(bool on)
{
    if (on == m_drawingObserverRegistered)
        return;
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    if (on)
        updates->addDrawingObserver(this, &moc_drawings::opened, &moc_drawings::closed, &moc_drawings::activated,
                                    &moc_drawings::deactivated, &moc_drawings::saved);
    else
        updates->removeDrawingObserver(this);
    m_drawingObserverRegistered = on;
}

bool owu_MOCManager::drawingEditBegin(zel_CadDrawing* drawing)
{
    drawingEditEntry(drawing);
    return true;
}

bool owu_MOCManager::drawingEditEnd(zel_CadDrawing* drawing)
{
    m_drawingEdits.erase(drawing);
    return true;
}

bool owu_MOCManager::drawingPeriodStart(zel_CadDrawing* drawing)
{
    if (owu_DrawingEditTime* entry = drawingEditEntry(drawing)) {
        if (entry->m_activeSince != 0 && entry->m_activeUntil != 0)
            entry->m_activeSeconds += static_cast<std::int32_t>(entry->m_activeUntil - entry->m_activeSince);
        entry->m_activeSince = vc_DateTime::now();
        entry->m_activeUntil = 0;
    }
    return true;
}

bool owu_MOCManager::drawingPeriodStop(zel_CadDrawing* drawing)
{
    if (owu_DrawingEditTime* entry = drawingEditEntry(drawing)) {
        entry->m_activeUntil = vc_DateTime::now();
        if (entry->m_activeSince != 0)
            entry->m_activeSeconds += static_cast<std::int32_t>(entry->m_activeUntil - entry->m_activeSince);
        entry->m_activeSince = 0;
        entry->m_activeUntil = 0;
    }
    return true;
}

bool owu_MOCManager::drawingEditRecord(zel_CadDrawing* drawing)
{
    owu_DrawingEditTime* entry = drawingEditEntry(drawing);
    if (!entry)
        return true;
    entry->m_activeUntil = vc_DateTime::now();
    if (entry->m_activeSince != 0)
        entry->m_activeSeconds += static_cast<std::int32_t>(entry->m_activeUntil - entry->m_activeSince);
    writeDrawingEditTimes(*entry);
    entry->m_activeSince = vc_DateTime::now();
    entry->m_activeUntil = 0;
    if (!entry->m_record)
        return true;
    zel_OwnedProperty revision(drawing, zel_UcString(L"REVISION"));
    if (!revision)
        return true;
    const zel_UcString value = revision->value();
    revision.reset();
    moc_drawings::writeProperty(entry->m_record, L"REVISION",
                                [&](zel_Property& property) { property.setValue(value); });
    return true;
}

owu_DrawingEditTime* owu_MOCManager::drawingEditEntry(zel_CadDrawing* drawing)
{
    if (!drawing)
        return nullptr;
    auto found = m_drawingEdits.find(drawing);
    if (found != m_drawingEdits.end()) {
        owu_DrawingEditTime* entry = found->second.get();
        if (entry->m_record && theDatabase().isValidObject(entry->m_record, true))
            return entry;
        entry->m_record = nullptr;
    } else {
        auto made = std::make_unique<owu_DrawingEditTime>();
        made->m_startTime = vc_DateTime::now();
        found = m_drawingEdits.emplace(drawing, std::move(made)).first;
    }
    owu_DrawingEditTime* entry = found->second.get();

    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    zel_WorldObject* record = objects ? objects->createObjectOfType(L"QBR-TREC") : nullptr;
    if (!record)
        return nullptr;
    entry->m_record = record;
    writeDrawingEditTimes(*entry);
    drawing->addSubObject(record, 4);
    return entry;
}

void owu_MOCManager::writeDrawingEditTimes(owu_DrawingEditTime& entry)
{
    zel_PropertyObject* record = entry.m_record;
    if (!record)
        return;
    const vc_String started = vc_DateTime::getTimeStampString(entry.m_startTime);
    const vc_String ended = vc_DateTime::getTimeStampString(vc_DateTime::now());
    moc_drawings::writeProperty(record, L"START_TIME",
                                [&](zel_Property& property) { property.setValue(started.asWChar()); });
    moc_drawings::writeProperty(record, L"END_TIME",
                                [&](zel_Property& property) { property.setValue(ended.asWChar()); });
    if (entry.m_activeSeconds != 0) {
        const double seconds = entry.m_activeSeconds;
        moc_drawings::writeProperty(record, L"ACTIVE_TIME", [&](zel_Property& property) {
            property.setMagnitudeValue(zel_Magnitude(seconds, zel_UcString(L"s")));
        });
    }
}
