// owu_MLController: the overlay run. overlayLines takes the line graphics by
// falling nominal size and overlays each with its messages, command bracket
// and progress; overlayLine and overlaySection build one line (or a stretch
// of it) step by step; transformLine moves the parts of an overlaid line
// after its vertices were moved.

#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_PolyLine.h"
#include "zel_TokenString.h"
#include "zel_XConnection.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace owu_mlcontroller_run {

constexpr int kReportLimit = 511;

// The value of P_name of the record's major object; empty without one.
vc_String recordName(sMLData* record)
{
    if (!record || !isValid(record->majorObject))
        return vc_String();
    return getPropertyValueOf(record->majorObject, L"P_name");
}

// "text of key" + " " + the name.
zel_UcString keyAndName(const zel_UcString& key, const vc_String& name)
{
    const zel_UcString message = owu_MLController::text(key);
    return zel_UcString((vc_String(message.asWChar()) + L" " + name).asWChar());
}

void setProgress(int step)
{
    if (zel_XCadEvent* cad = owu_overlay::host())
        cad->setProgress(g_mlProgressBase + step, 0);
}

zel_PropertyObject* firstMajorOfType(zel_PropertyObject* object, const char* code)
{
    if (!isValid(object))
        return nullptr;
    vc_Collection<zel_PropertyObject> majors;
    const zel_TokenString codes(code, ",");
    object->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE, codes, codes);
    for (uint32_t i = 0; i < majors.count(); ++i)
        if (isValid(majors.at(i)))
            return majors.at(i);
    return nullptr;
}

// The pipe class of the line's pipeline and its branch table; a line without either keeps those of the line
// before it.
void takePipeClass(owu_MLController& c, zel_PropertyObject* lineObject)
{
    zel_PropertyObject* pipeline = firstMajorOfType(lineObject, "ZEL-PLIN");
    zel_PropertyObject* pipeClass = firstMajorOfType(pipeline, "ZEL-PSPC");
    if (!pipeline || !pipeClass)
        return;
    c.m_pipeClass = pipeClass;
    c.m_branchCatalogId = getPropertyValueOf(pipeClass, L"BRANCHTABLE");
    if (!c.m_branchCatalogId.isEmpty())
        c.m_branchCatalogId = getPropertyValueOf(pipeClass, L"CATALOG_ID");
}

bool isDuctOrTrench(zel_PropertyObject* lineObject)
{
    return typeIs(lineObject, "QBR-3DDL") || typeIs(lineObject, "QBR-3DTL");
}

// The stretch between the two points as stations of the line's polyline; 0 to 0 when either is off it.
void setRange(sMLData* record, bool section, const std::pair<double, double>& range)
{
    if (section && record) {
        record->rangeStart = range.first;
        record->rangeEnd = range.second;
    }
}

std::pair<double, double> rangeOf(zel_XCadObject* line, const zel_Point& first, const zel_Point& second)
{
    if (!isValid(line) || !line->is_instance_of(PClassObject<zel_XConnection>::Pointer(), 1))
        return {0, 0};
    const zel_PolyLine& course = static_cast<zel_XConnection*>(line)->getPolyline();
    zel_Float a = 0;
    zel_Float b = 0;
    if (!course.lengthTo(first, a) || !course.lengthTo(second, b))
        return {0, 0};
    return a <= b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// One line, whole or the stretch between the points: the steps of the overlay in their order. A step that
// fails, or throws, ends the line with the failure text of its kind; what the steps before placed stays.
int overlay(owu_MLController& c, zel_XCadObject* line, bool section, const zel_Point& first, const zel_Point& second)
{
    if (!c.m_configLoaded)
        c.loadConfiguration();
    if (!section)
        c.setArcKindForLine(line);
    zel_XCadEvent* cad = owu_overlay::host();
    if (!c.isOverlayConnection(line) || !ow_GlobalContext::instance().currentDrawing() || !cad)
        return 0;
    sMLData* record = c.createData(line);
    if (!record)
        return 0;
    zel_PropertyObject* lineObject = line->getGraphicObject();
    const std::pair<double, double> range = section ? rangeOf(line, first, second) : std::make_pair(0.0, 0.0);
    setRange(record, section, range);
    vc_String name = recordName(record);

    bool failed = false;
    bool done = false;
    bool began = false;
    const bool caught = !c.guarded(__LINE__, [&] {
        takePipeClass(c, lineObject);
        cad->beginBatch();
        began = true;
        c.showInfo(keyAndName(zel_UcString(L"I2010_ML_START"), name), lineObject);
        setProgress(10);
        // A rebuilt record sees the parts the steps before placed on the line.
        const auto rebuild = [&] {
            c.deleteData(record);
            record = c.createData(line);
            name = recordName(record);
            if (!record)
                return false;
            setRange(record, section, range);
            return c.buildPlacedObjects(record);
        };
        if (!c.buildPlacedObjects(record))
            return;
        setProgress(20);
        const bool orient = !section && isDuctOrTrench(lineObject);
        std::vector<unsigned char> flipped;
        if (orient) {
            c.orientLine(record);
            for (const sMLSegmentData& segment : record->segments)
                flipped.push_back(segment.flipped);
        }
        if (!c.generateArcs(record))
            return;
        setProgress(30);
        c.flushPlacedGraphics();
        setProgress(40);
        if (!rebuild())
            return;
        setProgress(50);
        c.processBranchNodes(record);
        setProgress(60);
        c.flushPlacedGraphics();
        setProgress(70);
        if (!rebuild())
            return;
        setProgress(80);
        if (orient)
            for (std::size_t i = 0; i < flipped.size() && i < record->segments.size(); ++i)
                record->segments[i].flipped = flipped[i];
        if (!c.generateStraights(record))
            return;
        setProgress(90);
        c.attachPlacedObjects(record);
        c.showInfo(keyAndName(zel_UcString(L"I2021_ML_END"), name), lineObject);
        c.deleteData(record);
        c.flushPlacedGraphics();
        c.renewLine(line);
        setProgress(95);
        done = true;
    });
    failed = caught || !done;
    if (failed) {
        if (record && isValid(record->lineObject))
            lineObject = record->lineObject;
        c.showError(keyAndName(g_mlFailureKey, name), lineObject);
        if (record)
            c.deleteData(record);
    }
    if (began)
        cad->endBatch();
    return failed ? 0 : 1;
}

}  // namespace owu_mlcontroller_run

double owu_MLController::parseNominalSize(const vc_String& text)
{
    if (text.isEmpty())
        return 0;
    vc_String rest = text;
    if (rest.length() > 2) {
        vc_String prefix = rest.left(2);
        prefix.toUpper();
        if (prefix == L"DN" || prefix == L"OD")
            rest = rest.mid(2);
    }
    if (rest.find(L'\'') < 0 && rest.find(L'"') < 0)
        return rest.asDouble();
    return rest.asDouble() * 25.4;
}

void owu_MLController::setRunTexts(zel_XCadObject* line)
{
    struct Keys {
        const char* code;
        const wchar_t* keys[7];
    };
    static const Keys kinds[] = {
        {"QBR-3DDL",
         {L"DUCT_START_OVERLAY", L"DUCT_END_OVERLAY", L"DUCT_OVERLAY_FAILED", L"I2050_DUCT_GENERATED",
          L"W2011_DUCT_NOT_GENERATED", L"INFO_MLC_ERROR_FOR_DUCT", L"INFO_MLC_ERROR_INFO_FOR_DUCT"}},
        {"ZEL-3DCL",
         {L"I2001_START_OVERLAY", L"I2005_END_OVERLAY", L"E2020_OVERLAY_FAILED", L"I2050_PIPE_GENERATED",
          L"W2011_PIPE_NOT_GENERATED", L"INFO_MLC_ERROR", L"INFO_MLC_ERROR_INFO"}},
        {"QBR-3DTL",
         {L"TRENCH_START_OVERLAY", L"TRENCH_END_OVERLAY", L"TRENCH_OVERLAY_FAILED", L"I2050_TRENCH_GENERATED",
          L"W2013_TRENCH_NOT_GENERATED", L"INFO_MLC_ERROR_FOR_TRENCH", L"INFO_MLC_ERROR_INFO_FOR_TRENCH"}},
        {"QBR-3DCL",
         {L"COND_START_OVERLAY", L"COND_END_OVERLAY", L"COND_OVERLAY_FAILED", L"I2051_COND_GENERATED",
          L"W2014_COND_NOT_GENERATED", L"INFO_MLC_ERROR_FOR_COND", L"INFO_MLC_ERROR_INFO_FOR_COND"}},
    };
    zel_UcString* targets[7] = {&g_mlStartKey,        &g_mlEndKey,   &g_mlFailureKey,  &g_mlGeneratedKey,
                                &g_mlNotGeneratedKey, &g_mlErrorKey, &g_mlErrorInfoKey};
    zel_PropertyObject* object = isValid(line) ? line->getGraphicObject() : nullptr;
    if (!isValid(object))
        return;
    for (const Keys& kind : kinds) {
        if (!typeIs(object, kind.code))
            continue;
        for (int k = 0; k < 7; ++k)
            *targets[k] = zel_UcString(kind.keys[k]);
        return;
    }
}

int owu_MLController::overlayLines(vc_Collection<zel_XCadObject>& objects)
{
    using namespace owu_mlcontroller_run;
    if (!m_configLoaded)
        loadConfiguration();
    zel_XCadEvent* cad = owu_overlay::host();
    if (!ow_GlobalContext::instance().currentDrawing() || !cad)
        return 0;
    m_errorCount = 0;
    cad->prepareRun();

    // Largest nominal size first; lines of one size keep the order they came in.
    std::vector<std::pair<double, zel_XCadObject*>> work;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (!isOverlayConnection(object))
            continue;
        const double size = parseNominalSize(getPropertyValueOf(object->getGraphicObject(), L"DN"));
        auto at = work.begin();
        while (at != work.end() && !(at->first < size))
            ++at;
        work.insert(at, {size, object});
    }

    g_mlProgressBase = 0;
    cad->startProgress(text(L"I2003_OVERLAY_STATUS"), int(100 * work.size()));
    for (std::size_t i = 0; i < work.size(); ++i) {
        zel_XCadObject* line = work[i].second;
        setRunTexts(line);
        const zel_UcString start = text(g_mlStartKey);
        showInfo(start, nullptr);
        cad->message(start);
        cad->message(zel_UcString(L".\n"));
        g_mlProgressBase = int32_t(100 * i);
        cad->setProgress(g_mlProgressBase, 0);
        cad->refresh();
        overlayLine(line);
        cad->finishLine();
        cad->refresh();
        const zel_UcString end = text(g_mlEndKey);
        showInfo(end, nullptr);
        cad->message(end);
        cad->message(zel_UcString(L".\n"));
        cad->refresh();
    }
    work.clear();
    deleteTemplates();

    if (m_errorCount > 0) {
        zel_ReportScope scope(false);
        if (scope) {
            const vc_String found(text(L"MLC_ERROR_FOUND").asWChar());
            scope->reportAndShow(zel_UcString(found.left(kReportLimit).asWChar()));
        }
    }
    return 1;
}

int owu_MLController::overlayLine(zel_XCadObject* line)
{
    return owu_mlcontroller_run::overlay(*this, line, false, zel_Point(), zel_Point());
}

int owu_MLController::overlaySection(zel_XCadObject* line, const zel_Point& first, const zel_Point& second)
{
    return owu_mlcontroller_run::overlay(*this, line, true, first, second);
}

int owu_MLController::transformLine(zel_XCadObject* line)
{
    if (!m_configLoaded)
        loadConfiguration();
    zel_XCadEvent* cad = owu_overlay::host();
    if (!cad)
        return 0;
    sMLData* kept = findData(line);
    if (!kept)
        return 0;
    sMLData* moved = createData(line);
    if (!moved)
        return 0;
    if (moved->vertexCount != kept->vertexCount) {
        showError(text(L"E2005_TOO_MANY_CHANGES"), nullptr);
        deleteData(moved);
        return 0;
    }
    cad->beginBatch();
    guarded(__LINE__, [&] {
        const int count =
            int(std::min({std::size_t(moved->vertexCount), kept->vertices.size(), moved->vertices.size()}));
        std::vector<bool> changed(std::size_t(count), false);
        for (int i = 0; i < count; ++i) {
            if (kept->vertices[std::size_t(i)].point.distance(moved->vertices[std::size_t(i)].point) <=
                owu_overlay::kTolerance)
                continue;
            changed[std::size_t(i)] = true;
            if (i > 0)
                changed[std::size_t(i - 1)] = true;
            if (i + 1 < count)
                changed[std::size_t(i + 1)] = true;
        }
        const auto flagged = [&](int i) { return i >= 0 && i < count && changed[std::size_t(i)]; };
        for (int i = 0; i < count; ++i)
            if (flagged(i))
                replaceVertexParts(kept, i, moved, i);
        for (int i = 0; i < moved->segmentCount; ++i)
            if (flagged(i) || flagged(i + 1) || (i > 0 && flagged(i - 1)))
                refitSegmentParts(kept, i, moved, i);
    });
    deleteData(kept);
    deleteData(moved);
    flushPlacedGraphics();
    renewLine(line);
    showInfo(text(L"I2000_ML_TRANSFORMED"), nullptr);
    cad->endBatch();
    return 1;
}
