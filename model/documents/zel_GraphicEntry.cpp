// Source unit zelgraentry: zel_GraphicEntry, the copy-on-write handle of a shared graphic entry.

#include "zel_GraphicEntry.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_ModelGuards.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_TokenString.h"

#include <cstring>
#include <memory>

namespace {

const char kHandleUnit[] = "zelgraentry";

}  // namespace

zel_GraphicEntry::zel_GraphicEntry() = default;

zel_GraphicEntry::zel_GraphicEntry(ow_GraphicEntry* entry, ow_GraphicEntryManager* manager,
                                   zel_ObjectWithGraphic* owner)
    : m_entry(entry), m_manager(manager), m_owner(owner)
{}

zel_GraphicEntry::zel_GraphicEntry(ow_GraphicEntryManager* manager, const zel_GraphicKey& key,
                                   const vc_String& fileName, const vc_String& objectType, const vc_String& typeKeyword,
                                   const vc_String& userLayer, double scaleX, double scaleY, double scaleZ,
                                   const vc_Collection<vc_TokenString>& assignments,
                                   const vc_Collection<vc_TokenString>& variantLines, const vc_String& elementName)
    : m_manager(manager)
{
    ow_GraphicEntry working(key, fileName, objectType, typeKeyword, userLayer, scaleX, scaleY, scaleZ, assignments,
                            variantLines, elementName);
    m_entry = shared(&working);
}

zel_GraphicEntry::zel_GraphicEntry(ow_GraphicEntryManager* manager, const zel_GraphicKey& key,
                                   const zel_UcString& fileName, const zel_String& objectType,
                                   const zel_String& typeKeyword, const zel_UcString& userLayer, double scaleX,
                                   double scaleY, double scaleZ, const vc_Collection<zel_TokenString>& assignments,
                                   const zel_String& elementName)
    : m_manager(manager)
{
    ow_GraphicEntry working(key, fileName, objectType, typeKeyword, userLayer, scaleX, scaleY, scaleZ, assignments,
                            elementName);
    m_entry = shared(&working);
}

zel_GraphicEntry::zel_GraphicEntry(ow_GraphicEntryManager* manager, const zel_GraphicKey& key,
                                   const zel_UcString& fileName, const zel_String& objectType, int graphicType,
                                   const zel_UcString& userLayer, double scaleX, double scaleY, double scaleZ,
                                   const vc_Collection<zel_TokenString>& assignments, const zel_String& elementName)
    : m_manager(manager)
{
    ow_GraphicEntry working(key, fileName, objectType, graphicType, userLayer, scaleX, scaleY, scaleZ, assignments,
                            elementName);
    m_entry = shared(&working);
}

zel_GraphicEntry::zel_GraphicEntry(const zel_GraphicEntry& other) : m_entry(other.m_entry), m_manager(other.m_manager)
{}

zel_GraphicEntry& zel_GraphicEntry::operator=(const zel_GraphicEntry& other)
{
    if (&other == this)
        return *this;
    ow_GraphicEntry* previous = m_entry;
    m_entry = other.m_entry;
    m_manager = other.m_manager;
    if (previous && previous != m_entry)
        relink(previous, m_entry, false);
    return *this;
}

bool zel_GraphicEntry::operator==(const zel_GraphicEntry& other) const
{
    if (&other == this)
        return true;
    return m_entry && other.m_entry && m_entry->compare(other.m_entry) == 0;
}

bool zel_GraphicEntry::deleteEntry(zel_GraphicEntry** handle)
{
    if (!handle || !*handle)
        return false;
    try {
        delete *handle;
    } catch (...) {
        reportCaughtException(kHandleUnit, __LINE__);
        *handle = nullptr;
        return false;
    }
    *handle = nullptr;
    return true;
}

// Each handle is taken from the end, so releasing many handles costs one step each.
bool zel_GraphicEntry::deleteAll(vc_Collection<zel_GraphicEntry>& handles)
{
    bool ok = true;
    for (std::uint32_t i = handles.count(); i-- > 0;) {
        zel_GraphicEntry* handle = handles.at(i);
        if (!deleteEntry(&handle))
            ok = false;
    }
    handles.clear();
    return ok;
}

// --- reading -----------------------------------------------------------------------------------------------------

const zel_GraphicKey& zel_GraphicEntry::graphicKey() const
{
    return m_entry->getGraphicKey();
}

const zel_UcString& zel_GraphicEntry::graphicFileName() const
{
    return m_entry->getGraphicFileName();
}

int zel_GraphicEntry::graphicType() const
{
    return m_entry->getGraphicType();
}

zel_UcString zel_GraphicEntry::graphicTypeName() const
{
    return zel_UcString(ow_GraphicEntry::getGraphicTypeName(m_entry->getGraphicType()));
}

const zel_String& zel_GraphicEntry::objectType() const
{
    return m_entry->getObjectType();
}

const zel_UcString& zel_GraphicEntry::userLayer() const
{
    return m_entry->getUserLayer();
}

zel_UcString zel_GraphicEntry::defaultLayerName() const
{
    return m_entry->getDefaultLayerName();
}

double zel_GraphicEntry::scaleX() const
{
    return m_entry->getScaleX();
}

double zel_GraphicEntry::scaleY() const
{
    return m_entry->getScaleY();
}

double zel_GraphicEntry::scaleZ() const
{
    return m_entry->getScaleZ();
}

bool zel_GraphicEntry::isDefaultEntry() const
{
    return m_entry->isDefaultEntry();
}

const zel_String& zel_GraphicEntry::graphicElementName() const
{
    return m_entry->getGraphicElementName();
}

zel_UcString zel_GraphicEntry::blockFileName() const
{
    return m_entry->getBlockFileName();
}

zel_UcString zel_GraphicEntry::slideFileName() const
{
    return m_entry->getSlideFileName();
}

int zel_GraphicEntry::getPropertyAssignments(vc_Collection<zel_TokenString>& assignments) const
{
    return m_entry->getPropertyAssignments(assignments);
}

void zel_GraphicEntry::getVariantDefinition(vc_Collection<vc_TokenString>& lines) const
{
    if (m_entry)
        m_entry->getVariantDefinition(lines);
}

void zel_GraphicEntry::appendDefinition(vc_Collection<vc_TokenString>& lines) const
{
    if (m_entry)
        m_entry->definitionLines(lines);
}

vc_String zel_GraphicEntry::timestamp() const
{
    if (!m_entry)
        return vc_String();
    zel_OwnedProperty stamp(m_entry, zel_UcString(L"P_timestamp"));
    if (!stamp)
        return vc_String();
    vc_String text(stamp->value().asWChar());
    return text;
}

const zel_UcString* zel_GraphicEntry::exchangePropertyName() const
{
    return m_entry ? &m_entry->getExchangePropertyName() : nullptr;
}

const zel_UcString* zel_GraphicEntry::exchangePropertyValue() const
{
    return m_entry ? &m_entry->getExchangePropertyValue() : nullptr;
}

bool zel_GraphicEntry::hasExchangeRule() const
{
    return m_entry && m_entry->getExchangePropertyName().length() > 0 &&
           m_entry->getExchangePropertyValue().length() > 0;
}

// --- copy-on-write -------------------------------------------------------------------------------------------------

ow_GraphicEntry* zel_GraphicEntry::shared(ow_GraphicEntry* working) const
{
    return m_manager ? m_manager->graphicEntryFor(working) : nullptr;
}

void zel_GraphicEntry::relink(ow_GraphicEntry* previous, ow_GraphicEntry* next, bool onlyWhenLinked)
{
    if (!m_owner)
        return;
    const int former = m_owner->unlinkGraphicEntry(previous);
    if (onlyWhenLinked && former == -1)
        return;
    m_owner->linkGraphicEntry(next);
}

// The working copy is transient and goes at the end whatever happens; the remembered entry is never
// changed. Without a shared entry for the copy the handle keeps its entry and nothing changed.
template <class Change>
void zel_GraphicEntry::copyOnWrite(Change&& change, bool relinkOnlyWhenLinked)
{
    if (!m_entry)
        return;
    std::unique_ptr<ow_GraphicEntry> working(new ow_GraphicEntry(*m_entry));
    change(*working);
    ow_GraphicEntry* remembered = m_entry;
    ow_GraphicEntry* result = shared(working.get());
    if (!result)
        return;
    m_entry = result;
    if (result != remembered)
        relink(remembered, result, relinkOnlyWhenLinked);
}

void zel_GraphicEntry::setGraphicKey(const zel_GraphicKey& key)
{
    copyOnWrite([&](ow_GraphicEntry& e) { e.setGraphicKey(key); });
}

void zel_GraphicEntry::setGraphicFileName(const zel_UcString& name)
{
    copyOnWrite([&](ow_GraphicEntry& e) { e.setGraphicFileName(name); });
}

void zel_GraphicEntry::setGraphicType(int type)
{
    copyOnWrite([&](ow_GraphicEntry& e) { e.setGraphicType(type); });
}

void zel_GraphicEntry::setGraphicTypeName(const char* keyword)
{
    setGraphicType(ow_GraphicEntry::parseGraphicType(keyword));
}

void zel_GraphicEntry::setUserLayer(const zel_UcString& layer)
{
    copyOnWrite([&](ow_GraphicEntry& e) { e.setUserLayer(layer); });
}

void zel_GraphicEntry::setGraphicElementName(const zel_String& name)
{
    copyOnWrite([&](ow_GraphicEntry& e) { e.setGraphicElementName(name); });
}

void zel_GraphicEntry::setScale(double x, double y, double z)
{
    copyOnWrite([&](ow_GraphicEntry& e) { e.setScales(x, y, z); });
}

void zel_GraphicEntry::setScaleX(double x)
{
    copyOnWrite([&](ow_GraphicEntry& e) { e.setScales(x, e.getScaleY(), e.getScaleZ()); });
}

void zel_GraphicEntry::setScaleY(double y)
{
    copyOnWrite([&](ow_GraphicEntry& e) { e.setScales(e.getScaleX(), y, e.getScaleZ()); });
}

void zel_GraphicEntry::setScaleZ(double z)
{
    copyOnWrite([&](ow_GraphicEntry& e) { e.setScales(e.getScaleX(), e.getScaleY(), z); });
}

// --- in place or copy-on-write -----------------------------------------------------------------------------------

void zel_GraphicEntry::setDefaultEntry(bool on, bool inPlace)
{
    if (!m_entry)
        return;
    if (inPlace) {
        m_entry->setDefaultEntry(on);
        return;
    }
    copyOnWrite([&](ow_GraphicEntry& e) { e.setDefaultEntry(on); });
}

void zel_GraphicEntry::addPropertyAssignment(zel_TokenString* assignment, bool inPlace)
{
    if (!m_entry)
        return;
    if (inPlace) {
        if (m_entry->prepareChange())
            m_entry->addPropertyAssignment(assignment);
        return;
    }
    copyOnWrite([&](ow_GraphicEntry& e) { e.addPropertyAssignment(assignment); });
}

void zel_GraphicEntry::deletePropertyAssignments(bool inPlace)
{
    if (!m_entry)
        return;
    if (inPlace) {
        if (m_entry->prepareChange())
            m_entry->deletePropertyAssignments();
        return;
    }
    copyOnWrite([](ow_GraphicEntry& e) { e.deletePropertyAssignments(); });
}

void zel_GraphicEntry::removePropertyAssignment(zel_TokenString* assignment, bool inPlace)
{
    if (!m_entry || !assignment)
        return;
    const zel_String text(assignment->asChar());
    if (inPlace) {
        if (!m_entry->prepareChange())
            return;
        m_entry->removePropertyAssignment(text);
        ow_model::guardAccess(m_entry, kHandleUnit, __LINE__, [&] { delete assignment; });
        return;
    }
    copyOnWrite([&](ow_GraphicEntry& e) { e.removePropertyAssignment(text); });
}

void zel_GraphicEntry::setPropertyAssignments(const vc_Collection<zel_TokenString>& assignments, bool inPlace)
{
    if (!m_entry)
        return;
    const auto replace = [&](ow_GraphicEntry& target) {
        target.deletePropertyAssignments();
        for (std::uint32_t i = 0; i < assignments.count(); ++i)
            if (const zel_TokenString* given = assignments.at(i))
                target.addPropertyAssignment(new zel_TokenString(*given));
    };
    if (inPlace) {
        if (m_entry->prepareChange())
            replace(*m_entry);
        return;
    }
    copyOnWrite(replace, true);
}
