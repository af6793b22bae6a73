// owu_MLController: the catalogue parts of the overlay. Every part a run puts
// on a line comes out of createCatalogPart; equal parts of one run are copies
// of a hidden template, equal parts of later runs copies of the kept article
// object, so a run asks the catalogue once per distinct selection.

#include "owu_ConnectionManager.h"
#include "owu_MLController.h"

#include "owu_CatalogCopies.h"

#include "owu_MLSupport.h"

#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_ObjectManipulator.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <string>

namespace overlay_catalog {

// The key of a request: type, "@", catalogue, "#", the whole selection.
vc_String selectionKey(const vc_String& type, const vc_String& catalog, const vc_TokenString& selection)
{
    vc_String key(type);
    key += L"@";
    key += catalog;
    key += L"#";
    key += selection.asWChar();
    return key;
}

// The first position of the key in the list, or -1.
int positionOf(const vc_Collection<vc_String>& keys, const vc_String& key)
{
    for (uint32_t i = 0; i < keys.count(); ++i)
        if (keys.at(i) && *keys.at(i) == key)
            return int(i);
    return -1;
}

// An article object is kept across runs in the waste basket of its database, so its deleted mark is set:
// it is usable while the session still knows it as an object, whatever the mark says. An object deleted
// for good meanwhile (the basket emptied) is not.
bool isUsableArticle(const zel_WorldObject* article)
{
    return article && theDatabase().isValidObject(article, false);
}

// The number of connection points and graphics of the object.
uint32_t pointCount(zel_ObjectWithGraphic* object)
{
    vc_Collection<zel_ConnectionPoint> points;
    object->getConnectionPoints(points);
    return points.count();
}

vc_Collection<zel_XObjectGraphic> graphicsOf(zel_ObjectWithGraphic* object)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    object->getObjectGraphics(graphics);
    return graphics;
}

using owu_catalog::clearDeletedMarks;

zel_WorldObject* copyOf(zel_PropertyObject* object, bool clear)
{
    return owu_catalog::copyCatalogObject(object, clear, zel_ObjectCopier::global());
}

// The waste basket of the database that holds the object, or null.
ow_WasteBasket* basketOf(zel_PropertyObject* object)
{
    ow_Database& db = theDatabase();
    return db.wasteBasket(db.databaseNameOf(object));
}

zel_UcString handleOf(zel_XCadObject* graphic)
{
    zel_UcString handle;
    graphic->getHandle(handle);
    return handle;
}

void deleteObject(zel_PropertyObject* object)
{
    if (isValid(object))
        zel_ObjectDeleter().deleteObject(object, 0, false, false, true);
}

}  // namespace overlay_catalog

using namespace overlay_catalog;

zel_XObjectGraphic* owu_MLController::createCatalogPart(const vc_String& catalog, const vc_String& type,
                                                        vc_TokenString& selection, bool report, int orientation)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* objects = context.objectManager();
    if (!objects || !owu_overlay::host())
        return nullptr;

    // The pipe class may narrow the choice to one selection type.
    if (isValid(m_pipeClass)) {
        std::wstring name = L"SELTYPE_" + type.wstr();
        for (wchar_t& c : name)
            if (c == L'-')
                c = L'_';
        guarded(__LINE__, [&] {
            zel_OwnedProperty property(m_pipeClass, zel_UcString(name.c_str()));
            if (!property)
                return;
            const bool empty = property->isEmpty();
            const vc_String value(property->value().asWChar());
            property.reset();
            if (!empty && !value.isEmpty())
                owu_ConnectionManager::addCriterion(selection, m_selTypeProp, vc_String(L"="), value);
        });
    }

    const vc_String key = selectionKey(type, catalog, selection);
    zel_WorldObject* part = nullptr;

    if (m_arcKind != ML_DUCTARC) {
        if (zel_XObjectGraphic* graphic = copyTemplate(key)) {
            if (auto* object = dynamic_cast<zel_ObjectWithGraphic*>(graphic->getGraphicObject()))
                m_placedObjects.append(object);
            m_placedGraphics.appendIfAbsent(graphic);
            return graphic;
        }
        // An article whose object is gone (deleted for good since it was kept) would dangle: the entry goes,
        // key and object together, and the search goes on.
        for (uint32_t i = 0; i < m_articleKeys.count() && !part;) {
            const vc_String* cached = m_articleKeys.at(i);
            if (!cached || !(*cached == key)) {
                ++i;
                continue;
            }
            zel_WorldObject* article = i < m_articleObjects.count() ? m_articleObjects.at(i) : nullptr;
            if (!isUsableArticle(article)) {
                delete m_articleKeys.removeAt(i);
                if (i < m_articleObjects.count())
                    m_articleObjects.removeAt(i);
                continue;
            }
            guarded(__LINE__, [&] { part = copyOf(article, true); });
            break;
        }
    }

    if (!part) {
        {
            ow_model::DefaultDatabaseSwitch inProject(context.currentProject());
            part = objects->createObject(type.asWChar());
        }
        if (!isValid(part)) {
            showError(text(L"E2010_COPY_OBJECT_FAILED"), nullptr);
            return nullptr;
        }
        zel_ErrorManager* errors = context.errorManager();
        vc_Collection<vc_TokenString> selections;
        selections.append(&selection);
        bool found = false;
        try {
            found = errors && errors->fillFromCatalog(part, selections, catalog);
        } catch (...) {
            deleteObject(part);
            throw;
        }
        if (!found) {
            if (report)
                showError(text(L"E2011_OBJECT_IN_CATALOG_NOT_FOUND"), nullptr);
            deleteObject(part);
            return nullptr;
        }
        if (!part->setPropertyValue(vc_String(L"MADE_BY"), L"MLC"))
            part->setPropertyText(vc_String(L"MADE_BY"), vc_String(L"MLC"), false);
        m_articleKeys.append(new vc_String(key));
        m_articleObjects.append(part);

        zel_WorldObject* filled = part;
        zel_WorldObject* copy = nullptr;
        guarded(__LINE__, [&] { copy = copyOf(filled, false); });
        guarded(__LINE__, [&] {
            if (ow_WasteBasket* basket = basketOf(filled))
                basket->putObject(filled, 0, true);
        });
        if (copy)
            part = copy;
    }

    if (typeIs(part, "VCS-VSGR") || typeIs(part, "QBR-TREN")) {
        if (orientation == 1)
            part->setPropertyValue(vc_String(L"PARAMETER_DS"), L"1");
        else if (orientation == 0)
            part->setPropertyValue(vc_String(L"PARAMETER_DS"), L"0");
    }

    zel_XObjectGraphic* graphic = part->placeDefaultGraphic();
    if (!graphic) {
        if (report)
            showError(text(L"E2011_OBJECT_IN_CATALOG_NOT_FOUND"), nullptr);
        deleteObject(part);
        return nullptr;
    }
    if (pointCount(part) < 2 && !(type == L"ZEL-POLT")) {
        showError(text(L"E2013_INVALID_GRAPHIC_GENERATED"), nullptr);
        deleteObject(part);
        deleteObject(graphic);
        return nullptr;
    }
    if (m_arcKind != ML_DUCTARC)
        storeTemplate(key, graphic);
    m_placedObjects.append(part);
    m_placedGraphics.appendIfAbsent(graphic);
    return graphic;
}

bool owu_MLController::storeTemplate(const vc_String& key, zel_XObjectGraphic* graphic)
{
    // A template is hidden and switched through the entity interface: without it none can be kept.
    CadEntityInterface* cad = owu_overlay::entities();
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!cad || !isValid(graphic) || !isValid(drawing))
        return false;
    auto* object = dynamic_cast<zel_WorldObject*>(graphic->getGraphicObject());
    if (!isValid(object))
        return false;
    zel_WorldObject* copy = copyWithGraphic(object, false);
    if (!copy)
        return false;
    vc_Collection<zel_XObjectGraphic> graphics = graphicsOf(copy);
    if (graphics.count() != 1 || !graphics.at(0)) {
        deleteObject(copy);
        return false;
    }
    zel_XObjectGraphic* hidden = graphics.at(0);
    const zel_UcString handle = handleOf(hidden);
    m_templateKeys.append(new vc_String(key));
    m_templateObjects.append(copy);
    m_templateHandles.append(new vc_String(handle.asWChar()));

    drawing->removeXCadObject(hidden);
    cad->setEntityVisible(handle, 0);
    guarded(__LINE__, [&] {
        if (ow_WasteBasket* basket = basketOf(copy)) {
            basket->putObject(copy, 0, true);
            cad->setEntityState(handle, 1);
        }
    });
    return true;
}

zel_XObjectGraphic* owu_MLController::copyTemplate(const vc_String& key)
{
    CadEntityInterface* cad = owu_overlay::entities();
    if (!cad)
        return nullptr;
    const int at = positionOf(m_templateKeys, key);
    if (at < 0 || uint32_t(at) >= m_templateObjects.count() || uint32_t(at) >= m_templateHandles.count())
        return nullptr;
    zel_WorldObject* templ = m_templateObjects.at(uint32_t(at));
    const vc_String* handleText = m_templateHandles.at(uint32_t(at));
    if (!templ || !handleText || !theDatabase().isValidObject(templ, false))
        return nullptr;
    const zel_UcString handle(handleText->asWChar());
    if (cad->setEntityState(handle, 0) == 0)
        return nullptr;
    zel_WorldObject* copy = copyWithGraphic(templ, true);
    if (cad->setEntityState(handle, 1) == 0) {
        deleteObject(copy);
        return nullptr;
    }
    if (!copy)
        return nullptr;
    vc_Collection<zel_XObjectGraphic> graphics = graphicsOf(copy);
    zel_XObjectGraphic* graphic = graphics.count() > 0 ? graphics.at(0) : nullptr;
    if (!graphic)
        return nullptr;
    cad->setEntityVisible(handleOf(graphic), 1);
    if (zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing())
        drawing->addXCadObject(graphic);
    return graphic;
}

zel_WorldObject* owu_MLController::copyWithGraphic(zel_WorldObject* object, bool clearDeleted)
{
    if (!object || !theDatabase().isValidObject(object, false))
        return nullptr;
    vc_Collection<zel_XObjectGraphic> graphics = graphicsOf(object);
    if (graphics.count() != 1 || !graphics.at(0))
        return nullptr;
    zel_WorldObject* copied = nullptr;
    guarded(__LINE__, [&] {
        ow_model::DefaultDatabaseSwitch inProject(ow_GlobalContext::instance().currentProject());
        vc_Collection<zel_PersistentObject> set;
        set.append(object);
        set.append(graphics.at(0));
        vc_Collection<zel_PersistentObject> result;
        vc_Collection<zel_PersistentObject> others;
        // The program's one copier, made at start-up for the overlay's copies.
        zel_ObjectCopier::global().copyObjectSet(set, result, others, vc_String());
        for (uint32_t i = 0; i < result.count(); ++i) {
            auto* copy = dynamic_cast<zel_PropertyObject*>(result.at(i));
            if (!copy)
                continue;
            if (clearDeleted)
                clearDeletedMarks(copy);
            if (!copied)
                copied = dynamic_cast<zel_WorldObject*>(copy);
        }
    });
    return copied;
}

bool owu_MLController::attachPlacedObjects(sMLData* line)
{
    if (!isValidData(line))
        return false;
    const zel_String tType =
        line->config ? zel_String(line->config->elementType[ML_T_ELEMENT].asChar()) : zel_String("");
    guarded(__LINE__, [&] {
        vc_Collection<zel_PropertyObject> majors;
        const zel_TokenString none("", ";");
        line->lineObject->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE, none, none);
        for (uint32_t m = majors.count(); m-- > 0;) {
            zel_PropertyObject* major = majors.at(m);
            if (!isValid(major))
                continue;
            const zel_String code = major->type();
            if (code == "Project" || code == "CadDrawing" || code == "ZEL-CSET" || code == "VCS-CPOS" ||
                code == "VCS-PUNT")
                continue;
            for (uint32_t i = 0; i < m_placedObjects.count(); ++i) {
                zel_ObjectWithGraphic* placed = m_placedObjects.at(i);
                if (!isValid(placed))
                    continue;
                if (tType.length() > 0 && placed->type() == tType)
                    continue;
                major->addSubObject(placed, ow_LinkKind::STRUCTURE);
            }
        }
    });
    m_placedObjects.clear();
    return true;
}

void owu_MLController::flushPlacedGraphics()
{
    ow_ObjectManipulator* manipulator = ow_GlobalContext::instance().objectManipulator();
    if (!manipulator) {
        m_placedGraphics.clear();
        return;
    }
    guarded(__LINE__, [&] {
        manipulator->reset();
        for (uint32_t i = 0; i < m_placedGraphics.count(); ++i) {
            zel_XCadObject* graphic = m_placedGraphics.at(i);
            if (!isValid(graphic))
                continue;
            if (CadEntityInterface* cad = owu_overlay::entities())
                if (dynamic_cast<zel_XObjectGraphic*>(graphic))
                    cad->updateEntity(handleOf(graphic), 0);
            manipulator->objectModified(graphic);
        }
        manipulator->processEvents(false);
    });
    m_placedGraphics.clear();
}
