#pragma once
// The world of the pipe-line connection tests: a stored pipe line whose
// objects have symbols in a P&ID drawing or the 3-D model, connection points
// joined pairwise with a marker of each in a drawing, and the calculated
// texts the engine gives for a formula.

#include "formula_test_support.h"

#include "PClass.h"
#include "PipeLineConnectionCheck.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_TypeManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_CalculationManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <string>

namespace pipelinetest {

class PipeLineWorld : public formulatest::FormulaTest {
protected:
    void TearDown() override
    {
        PipeEndNominalSizes::install(nullptr);
        ReportAttributeExchange::install(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        FormulaTest::TearDown();
    }

    // A drawing whose graphic key has the view type.
    zel_CadDrawing* drawingOf(const char* viewType)
    {
        m_dom->set_default_db("plant.prj");
        auto* made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        m_dom->set_default_db("plant.sys");
        project->addWorldObject(made);
        zel_GraphicKey key(zel_UcString(L"n"), zel_UcString(L"r"), zel_String(viewType));
        vc_Collection<zel_GraphicKey> keys;
        keys.append(&key);
        made->setGraphicKeys(keys);
        return made;
    }

    // The owner's point of that name, made (with the type code, when given)
    // when it has none.
    zel_ConnectionPoint* at(zel_WorldObject* owner, const wchar_t* name, const char* type = nullptr)
    {
        if (zel_ConnectionPoint* known = owner->findConnectionPoint(zel_String(std::wstring(name).c_str())))
            return known;
        m_dom->set_default_db("plant.prj");
        auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        m_dom->set_default_db("plant.sys");
        made->setName(zel_UcString(name));
        if (type)
            made->setType(type);
        owner->addConnectionPoint(made);
        return made;
    }

    void link(zel_WorldObject* major, zel_WorldObject* sub, int kind = ow_LinkKind::STRUCTURE)
    {
        ASSERT_NE(major->addSubObject(sub, kind), 0) << "link " << kind;
    }

    // A marker of the point in the drawing.
    void shown(zel_ConnectionPoint* point, zel_CadDrawing* in)
    {
        m_dom->set_default_db("plant.prj");
        auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker;
        m_dom->set_default_db("plant.sys");
        in->addXCadObject(marker);
        ASSERT_NE(point->addSubObject(marker, 0x400), 0);
    }

    // A symbol of the object in the drawing.
    void symbol(zel_WorldObject* object, zel_CadDrawing* in)
    {
        m_dom->set_default_db("plant.prj");
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
        m_dom->set_default_db("plant.sys");
        object->addObjectGraphic(graphic);
        in->addXCadObject(graphic);
    }

    // An object of the pipe line with a symbol in the drawing and, when
    // given, its nominal size.
    zel_WorldObject* member(zel_WorldObject* line, const char* type, const wchar_t* name, const wchar_t* size,
                            zel_CadDrawing* in)
    {
        zel_WorldObject* made = make(type, name);
        link(line, made);
        symbol(made, in);
        if (size)
            set(made, "DN", size);
        return made;
    }

    // Joins a's point pa to b's point pb, both shown in the drawing.
    void join(zel_WorldObject* a, const wchar_t* pa, zel_WorldObject* b, const wchar_t* pb, zel_CadDrawing* in)
    {
        zel_ConnectionPoint* from = at(a, pa);
        zel_ConnectionPoint* to = at(b, pb);
        from->connect(to);
        shown(from, in);
        shown(to, in);
    }

    // The value the engine calculates for a property of the object defined
    // with the formula, starting from "unset"; "<null>:" in front when the
    // engine answered no value.
    std::wstring calculated(zel_PropertyObject* object, const wchar_t* formula)
    {
        define(object, "PLINE", formulatest::TEXT, ow_PropertyAccessType::CALCULATE, formula);
        auto* value = new zel_Property("PLINE", L"unset", object);
        zel_Property* result = engine().calculate(object, zel_String("PLINE"), value);
        std::wstring text = result ? L"" : L"<null>:";
        text += value->value().asWChar() ? value->value().asWChar() : L"";
        object->deleteProperty(value);
        return text;
    }

    ow_TypeManager* typeManager()
    {
        ow_Database* db = getDatabaseMgr()->getDatabase();
        ow_accessData* record = db->accessData(db->projectDbName());
        return record ? record->typeManager : nullptr;
    }
};

// The names of the objects of a collection, joined with " ".
inline std::wstring namesOf(vc_Collection<zel_PropertyObject>& objects)
{
    std::wstring names;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        if (!names.empty())
            names += L" ";
        names += objects.at(i) ? objects.at(i)->name().asWChar() : L"<null>";
    }
    return names;
}

}  // namespace pipelinetest
