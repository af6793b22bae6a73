// owu_MLController: the line records of the overlay. A record turns a
// centre line's polyline into vertices and segments with their stations, and
// carries what the builders need of the line: its configuration, catalogue
// and nominal size, and the overlay settings of its major object.

#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "ow_GlobalContext.h"
#include "zel_GeoObject.h"
#include "zel_PolyLine.h"
#include "zel_Property.h"
#include "zel_XConnection.h"

#include <cmath>
#include <cstring>
#include <new>

namespace overlay_data {

bool sameCode(const vc_String& code, const char* other)
{
    return std::strcmp(code.asChar(), other ? other : "") == 0;
}

// The value of a setting of the major object as a number within [-1e-8, upper); false when the property is
// missing or the value out of range. An empty value reads as 0.
bool readSetting(zel_PropertyObject* major, const wchar_t* name, double upper, double& value)
{
    if (!isValid(major))
        return false;
    zel_OwnedProperty property(major, zel_UcString(name));
    if (!property)
        return false;
    const vc_String text(property->value().asWChar());
    const double number = text.isEmpty() ? 0.0 : property->doubleValue();
    property.reset();
    if (!(number >= -owu_overlay::kTolerance && number < upper))
        return false;
    value = number;
    return true;
}

}  // namespace overlay_data

sMLData* owu_MLController::createData(zel_XCadObject* graphic)
{
    using namespace overlay_data;
    if (!isOverlayConnection(graphic) || !ow_GlobalContext::instance().currentDrawing()) {
        showError(text(L"E2000_INVALID_GRAPHIC"), nullptr);
        return nullptr;
    }
    auto* line = dynamic_cast<zel_XConnection*>(graphic);
    zel_PropertyObject* lineObject = line ? line->getGraphicObject() : nullptr;
    if (!isValid(lineObject)) {
        showError(text(L"E2000_INVALID_GRAPHIC"), nullptr);
        return nullptr;
    }
    const zel_PolyLine& course = line->getPolyline();
    const int segmentCount = course.segmentCount();
    if (segmentCount < 1) {
        showError(text(L"E2001_INVALID_POLYLINE"), nullptr);
        return nullptr;
    }
    sMLConfigData* config = findConfig(lineObject->type(), getPropertyValueOf(lineObject, L"DUCT_SHAPE"));
    if (!config) {
        showError(text(L"E2000_INVALID_GRAPHIC"), nullptr);
        return nullptr;
    }
    const vc_String catalog = getPropertyValueOf(lineObject, config->catalogProperty.asWChar());
    if (catalog.isEmpty()) {
        showError(text(L"E2003_NO_CATALOG"), nullptr);
        return nullptr;
    }
    sMLData* record = new (std::nothrow) sMLData;
    if (!record) {
        showError(text(L"E2004_OUT_OF_MEMORY"), nullptr);
        return nullptr;
    }
    try {
        record->vertices.assign(std::size_t(segmentCount) + 1, sMLVertexData());
        record->segments.assign(std::size_t(segmentCount), sMLSegmentData());
    } catch (const std::bad_alloc&) {
        delete record;
        showError(text(L"E2004_OUT_OF_MEMORY"), nullptr);
        return nullptr;
    }
    record->lineObject = lineObject;
    record->line = line;
    record->length = course.getLength();
    record->segmentCount = segmentCount;
    record->vertexCount = segmentCount + 1;
    record->catalog = catalog;
    record->config = config;
    record->dn = getPropertyValueOf(lineObject, config->dnProperty.asWChar());

    // The last structure major object of the configured type carries the line's settings.
    vc_Collection<zel_PropertyObject> majors;
    const zel_TokenString any("", ";");
    lineObject->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE, any, any);
    for (uint32_t i = 0; i < majors.count(); ++i)
        if (isValid(majors.at(i)) && sameCode(config->majorObject, majors.at(i)->type().asChar()))
            record->majorObject = majors.at(i);

    // Without a major object the defaults hold and the line has no fixed lengths: the lengths of the
    // major object met before belong to that object's lines.
    record->minCutAngle = 0.3;
    record->cutAngleTolerance = 0.05;
    readSetting(record->majorObject, L"MLC_MIN_CUT_ANGLE", 0.60000001, record->minCutAngle);
    readSetting(record->majorObject, L"MLC_CUT_ANGLE_TOLERANCE", 0.10000001, record->cutAngleTolerance);
    if (record->majorObject != m_fixedLengthsOwner) {
        m_fixedLengthsOwner = record->majorObject;
        m_fixedLengths.clearAndDestroy();
        m_fixedLengthsInMm = true;
        if (zel_OwnedProperty property{record->majorObject, zel_UcString(L"MLC_FIXED_LENGTHS")}) {
            const vc_TokenString words(vc_String(property->value().asWChar()), vc_String(L";"));
            property.reset();
            const int n = words.wordNumber();
            if (n > 0) {
                m_fixedLengthsInMm = words.word(0) == vc_String(L"mm");
                for (int i = 1; i < n; ++i)
                    m_fixedLengths.append(new vc_String(words.word(i)));
            }
        }
    }

    double sum = 0;
    for (int i = 0; i < segmentCount; ++i) {
        const zel_GeoObject* segment = course.segment(i);
        if (!segment)
            continue;
        record->vertices[std::size_t(i)].point = segment->getStartPoint();
        record->vertices[std::size_t(i)].station = sum;
        sum += segment->getLength();
    }
    if (const zel_GeoObject* last = course.segment(segmentCount - 1))
        record->vertices[std::size_t(segmentCount)].point = last->getEndPoint();
    record->vertices[std::size_t(segmentCount)].station = sum;
    for (int i = 1; i <= record->vertexCount - 2; ++i)
        computeVertexAngle(record, i);
    record->rangeStart = 0;
    record->rangeEnd = record->length;
    return record;
}

void owu_MLController::deleteData(sMLData*& line)
{
    if (!line)
        return;
    while (g_mlLineData.indexOf(line) != -1)
        g_mlLineData.remove(line);
    line->segments.clear();
    line->vertices.clear();
    line->runSegments.clear();
    line->runTypes.clear();
    line->placedMarkers.clear();
    line->placedObjects.clearAndDestroy();
    delete line;
    line = nullptr;
}

sMLData* owu_MLController::findData(zel_XCadObject* line)
{
    if (!line)
        return nullptr;
    for (uint32_t i = 0; i < g_mlLineData.count(); ++i)
        if (sMLData* record = g_mlLineData.at(i); record && record->line == line)
            return record;
    return nullptr;
}

bool owu_MLController::isValidData(const sMLData* line)
{
    return line && isValid(line->line) && isValid(line->lineObject) && line->config;
}

bool owu_MLController::isValidPlacedObject(const sMLPlacedObjectData* placed)
{
    return placed && isValid(placed->graphic) && isValid(placed->object) && isValidData(placed->lineData);
}

bool owu_MLController::isSegmentIndex(const sMLData* line, int index)
{
    return line && index >= 0 && index < line->segmentCount;
}

bool owu_MLController::isVertexIndex(const sMLData* line, int index)
{
    return line && index >= 0 && index < line->vertexCount;
}

sMLConfigData* owu_MLController::findConfig(const zel_String& typeCode, const vc_String& ductShape)
{
    const bool duct = typeCode == "QBR-3DDL";
    for (uint32_t i = 0; i < g_mlConfigs.count(); ++i) {
        sMLConfigData* record = g_mlConfigs.at(i);
        if (!record || !overlay_data::sameCode(record->definition, typeCode.asChar()))
            continue;
        if (!duct)
            return record;
        if (record->round && ductShape == vc_String(L"0"))
            return record;
        if (!record->round && ductShape == vc_String(L"1"))
            return record;
    }
    return nullptr;
}

sMLConfigData* owu_MLController::findConfigByType(const zel_String& typeCode)
{
    if (typeCode == "QBR-3DDL")
        return nullptr;
    for (uint32_t i = 0; i < g_mlConfigs.count(); ++i)
        if (sMLConfigData* record = g_mlConfigs.at(i);
            record && overlay_data::sameCode(record->definition, typeCode.asChar()))
            return record;
    return nullptr;
}

void owu_MLController::removeConfig(sMLConfigData* record)
{
    if (!record)
        return;
    for (uint32_t i = g_mlConfigs.count(); i-- > 0;)
        if (g_mlConfigs.at(i) == record)
            g_mlConfigs.removeAt(i);
    for (uint32_t i = 0; i < g_mlLineData.count(); ++i)
        if (sMLData* line = g_mlLineData.at(i); line && line->config == record)
            line->config = nullptr;
    delete record;
}

void owu_MLController::setArcKindForLine(zel_XCadObject* line)
{
    if (!isValid(line))
        return;
    zel_PropertyObject* object = line->getGraphicObject();
    if (!isValid(object))
        return;
    const zel_String& code = object->type();
    if (code == "ZEL-3DCL" || code == "QBR-3DCL")
        m_arcKind = ML_ARC;
    else if (code == "QBR-3DDL" || code == "QBR-3DTL")
        m_arcKind = ML_DUCTARC;
}

bool owu_MLController::computeVertexAngle(sMLData* line, int index)
{
    if (!isValidData(line) || !isVertexIndex(line, index))
        return false;
    sMLVertexData& vertex = line->vertices[std::size_t(index)];
    if (index < 1 || index > line->vertexCount - 2) {
        vertex.angle = 0;
        return false;
    }
    const zel_Point& p = vertex.point;
    const zel_Vector back(p - line->vertices[std::size_t(index) - 1].point);
    const zel_Vector ahead(p - line->vertices[std::size_t(index) + 1].point);
    vertex.angle = back.angle(ahead);
    return true;
}
