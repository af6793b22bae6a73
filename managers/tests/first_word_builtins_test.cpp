// Every built-in chosen by the first word of the requested name, asked of the
// objects of one small electrical plant with the formula engine and an
// object manager at work: tree and relation queries, default and library
// objects, property lists, aggregates, unit variants, formulas, nominal
// sizes and the electrical object lists.

#include "electric_test_world.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_EnvironmentScope.h"
#include "vc_String.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace electrictest {
namespace first_word_builtins_test {

constexpr int kReal = 2;

// The cabinet plant under a plant "P1" with a second, low-voltage cabinet
// "C2" holding cable K2, two aggregates and a device with plain values.
class FirstWordBuiltInsTest : public ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        plant = buildCabinetPlant();
        P = make("ZEL-PLNT", L"P1");
        link(P, plant.C);
        C2 = make("ZEL-CABI", L"C2");
        set(C2, "OJM_PLANTNO", L"LV2");
        link(P, C2);
        link(C2, plant.K2);
        set(plant.K2, "OJM_FROM", L"+LV2.X1");
        zel_WorldObject* aggregate = make("VCS-AKSA", L"AG1");
        set(aggregate, "OJM_AGGREGATE", L"ABCDE");
        link(P, aggregate);
        aggregate = make("VCS-AKSA", L"AG2");
        set(aggregate, "OJM_AGGREGATE", L"ABCD");
        link(P, aggregate);

        D = make("ZEL-DEVC", L"D1");
        set(D, "AMOUNT", L"12 pcs");
        set(D, "NONE", L"0 pcs");
        set(D, "DN", L"100");
        set(D, "WEIGHT", L"2.5");
        D->propertyManager()->definition("WEIGHT", D->type())->setDataType(kReal);

        // The object manager's default objects, after the plant is linked.
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        ow_GlobalContext::instance().setObjectManager(manager);
        defaultObject(L"MotorStd", L"8", L"Standard");
        defaultObject(L"MotorUser", L"8", L"User");
        defaultObject(L"MotorAT", L"1", L"Standard");
        quintar = std::make_unique<vc_EnvironmentScope>(vc_String(L"QUINTAR"), vc_String(L"OFF"));
    }
    void TearDown() override
    {
        quintar.reset();
        zel_ObjectManager::discardSessionTables();
        ow_GlobalContext::instance().setObjectManager(nullptr);
        ElectricTest::TearDown();
    }
    void defaultObject(const wchar_t* name, const wchar_t* trades, const wchar_t* library)
    {
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-MOTR"), 2);
        object->setName(zel_UcString(name));
        set(object, "GEWERK", trades);
        set(object, "DEFAULTOBJBIB", library);
        object->setObjectState(0);
        ASSERT_EQ(manager->addDefaultObject(object), object);
    }

    // The answer as a text: its value, then its list in brackets (a table
    // line as its "KEY=VALUE" pairs), "<none>" for no answer.
    static std::wstring answerOf(zel_PropertyObject* object, const std::wstring& name)
    {
        zel_Property* answer = object->getProperty(zel_UcString(name.c_str()));
        if (!answer)
            return L"<none>";
        std::wstring text = answer->value().asWChar() ? answer->value().asWChar() : L"";
        if (vc_Collection<zel_PropertyObject>* list = answer->objects()) {
            text += L"[";
            for (uint32_t i = 0; i < list->count(); ++i) {
                if (i)
                    text += L";";
                if (auto* line = dynamic_cast<zel_TableLine*>(list->at(i)))
                    text += lineText(line);
                else
                    text += nameOf(list->at(i));
            }
            text += L"]";
        }
        object->deleteProperty(answer);
        return text;
    }
    static std::wstring lineText(zel_TableLine* line)
    {
        std::wstring text = L"{";
        vc_Collection<zel_Property> values;
        line->getProperties(values, 0);
        for (uint32_t i = 0; i < values.count(); ++i) {
            if (i)
                text += L",";
            text += vc_String(values.at(i)->name().asChar()).asWChar();
            text += L"=";
            text += values.at(i)->value().asWChar() ? values.at(i)->value().asWChar() : L"";
        }
        line->deletePropertyList(values);
        return text + L"}";
    }

    CabinetPlant plant;
    zel_WorldObject* P = nullptr;
    zel_WorldObject* C2 = nullptr;
    zel_WorldObject* D = nullptr;
    zel_ObjectManager* manager = nullptr;
    std::unique_ptr<vc_EnvironmentScope> quintar;
};

TEST_F(FirstWordBuiltInsTest, EveryBuiltInOnTheFixturePlant)
{
    struct Row {
        zel_PropertyObject* object;
        const wchar_t* name;
        const wchar_t* expected;
    };
    const Row rows[] = {
        // Tree and relation queries.
        // The walk passes only the types of list B; word 11 keeps the row named X2.
        {plant.C, L"P_treeobjects. ;SUB;STRUCTURE;;;ZEL-AREA,ZEL-TROW;;0;;;;P_name:EQUAL:X2", L"[X2]"},
        // The asking cabinet comes first (its type is in list B); word 9 drops the areas and rows.
        {plant.C, L"P_treeobjects. ;SUB;STRUCTURE;;;ZEL-AREA,ZEL-TROW,ZEL-CABI;;0;;ZEL-AREA,ZEL-TROW", L"[C1]"},
        {plant.T1, L"P_objectrelation. ;MAJOR;STRUCTURE;3;;ZEL-CABI", L"[C1]"},
        {plant.T1, L"P_objectrelation. ;MAJOR;STRUCTURE;2;;ZEL-CABI", L""},
        {P, L"P_definitionobject.ET;ZEL-MOTR", L"[MotorStd;MotorUser]"},
        {P, L"P_defaultobject.ET;ZEL-MOTR;Stand*", L"[MotorStd]"},
        // Aggregates over linked objects.
        {plant.R1, L"P_subobj.ZEL-TERM.TERM_ID", L"001;002;003;004"},
        {plant.R1, L"P_majobj.ZEL-AREA.OJM_AREA_NO", L"1"},
        {plant.R1, L"P_subcnt.ZEL-TERM.BRIDGE_ID", L"2"},
        {plant.R1, L"P_singlesubobj.ZEL-TERM:BRIDGE_ID:=:B1.TERM_ID", L"002;003"},
        {plant.T1, L"P_connected.ZEL-WIRE.P_name", L"K1.1"},
        // Unit variants, formulas and nominal sizes.
        {D, L"P_nounit.AMOUNT", L"12"},
        {D, L"P_onlyunit.AMOUNT", L"pcs"},
        {D, L"P_nonull.AMOUNT", L"12 pcs"},
        {D, L"P_nonull.NONE", L" "},
        {D, L"P_nounitasreal.WEIGHT", L"2.50000000000000000000"},
        {D, L"P_formula.AMOUNT", L"12 pcs"},
        // A number written with twenty decimals, as every double made text.
        {D, L"P_dn2value.DN", L"0.10000000000000000555"},
        // The electrical object lists.
        {P, L"P_lvobjects", L"[C2]"},
        {P, L"P_cvcobjects", L"[C1]"},
        {P, L"P_usedlvobjects", L"[C2]"},
        {P, L"P_usedcvcobjects", L"[C1]"},
        {P, L"P_aksaobjects", L"[AG1]"},
        {C2, L"P_directcables", L"[K2]"},
        {plant.C, L"P_areaobjects",
         L"[{AREA=,USEDCABI=C1,NAME=X1,DEVICE=X1,KLL_FROM_TO=,OJM_COMMENT=};"
         L"{AREA=,USEDCABI=,NAME=X2,DEVICE=X2,KLL_FROM_TO=,OJM_COMMENT=};"
         L"{AREA=,USEDCABI=,NAME=,DEVICE=,KLL_FROM_TO=}]"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(answerOf(row.object, row.name), row.expected) << vc_String(row.name).asChar();

    // The property list: a line per stored value in name order, then the
    // standard values of the type and the five identity built-ins with empty
    // values, in their order.
    const std::wstring list = answerOf(D, L"P_propertylist");
    std::size_t last = 0;
    for (const wchar_t* line :
         {L"{NAME=AMOUNT,LABEL=AMOUNT,VALUE=12 pcs,FORMATEDVALUE=12 pcs,", L"{NAME=DN,LABEL=DN,VALUE=100,",
          L"{NAME=NONE,LABEL=NONE,VALUE=0 pcs,",
          L"{NAME=WEIGHT,LABEL=WEIGHT,VALUE=2.5,FORMATEDVALUE=2.5,SHEETNAMES=,"
          L"TRANSLATEDSHEETNAME=,FORMULA=,BASEUNIT=,DATATYPE=REAL,ACCESSTYPE=EDITABLE,STEP=,MINVALUE=-oo,MAXVALUE=+oo}",
          L"{NAME=P_name,LABEL=P_name,VALUE=,", L"{NAME=P_type,", L"{NAME=P_loid,", L"{NAME=P_translatedtype,",
          L"{NAME=P_activecheckout,"}) {
        const std::size_t at = list.find(line, last);
        EXPECT_NE(at, std::wstring::npos) << vc_String(line).asChar() << " after " << last;
        if (at != std::wstring::npos)
            last = at;
    }
}

}  // namespace first_word_builtins_test
}  // namespace electrictest
