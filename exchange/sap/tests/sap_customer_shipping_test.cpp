// The shipping-note creation and update and the dispatcher of the customer
// flows over a stored project and a fake bridge: which packing units are
// opened and which of their contents are sent, what SAP accepted marked,
// the values a function hands down, flows that fail without changing an
// object, and the flow each run mode's parameter file chooses.

#include "CustomerErpInterface.h"

#include "requisition_test_world.h"

#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_UpdateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sap_customer_shipping_test {

using requisitiontest::RequisitionTest;
using Objects = std::vector<zel_PropertyObject*>;

class Shipping : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        for (const char* type : {"ZEL-PIPE", "VCS-PUNT", "VCS-FUNT", "ZEL-SAPD"})
            for (const char* name : {"KQD_T_SHIPNOTENO", "DEL_SET_STATE", "SAP_ERRMSG", "SAP_STATUS"})
                define(name, type, 0);
        for (const char* type : {"VCS-PUNT", "VCS-FUNT", "ZEL-SAPD"})
            for (const char* name : {"SAP_MATNO", "PLANT_BMK"})
                define(name, type, 0);
        sap("assign.txt", "P_loid;LOID\r\nSAP_MATNO;MATNR\r\nPLANT_BMK;KENNZ\r\nSAP_ERRMSG;FEHLER\r\n"
                          "SAP_STATUS;STATUS\r\nDEL_SET_STATE;DELST\r\nSAP_ORDERTEXT;TXZ01\r\n");
        parameters("ship", "LOID;MATNR;KENNZ");
        parameters("shup", "LOID;MATNR;STATUS");
        savedMode = zel_UpdateManager::instance()->mode();
    }
    void TearDown() override
    {
        zel_UpdateManager::instance()->setMode(savedMode);
        RequisitionTest::TearDown();
    }
    std::string extraIni() const override
    {
        return RequisitionTest::extraIni() + "SAP_KQD_SHIP=ship.ini\nSAP_KQD_SHUP=shup.ini\n";
    }

    // A packing unit holding the given objects.
    zel_WorldObject* unit(const wchar_t* name, std::initializer_list<zel_PropertyObject*> contents)
    {
        zel_WorldObject* made = make("VCS-PUNT", name);
        set(made, "DEL_SET_STATE", L"0");
        set(made, "SAP_STATUS", L"");
        for (zel_PropertyObject* content : contents)
            link(made, content);
        return made;
    }
    // A content pipe with its material, shipping-note number and state.
    zel_WorldObject* pipe(const wchar_t* name, const wchar_t* material, const wchar_t* shipNote = L"")
    {
        zel_WorldObject* made = make("ZEL-PIPE", name);
        set(made, "SAP_MATNO", material);
        set(made, "KQD_T_SHIPNOTENO", shipNote);
        set(made, "DEL_SET_STATE", L"0");
        set(made, "SAP_ERRMSG", L"");
        set(made, "SAP_STATUS", L"");
        return made;
    }
    // Each mark of the text replaced by the LOID of its object.
    std::string loids(std::string text, std::initializer_list<std::pair<const char*, zel_PropertyObject*>> marks) const
    {
        for (const auto& [mark, object] : marks)
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, std::string(mark).size(), loid(object));
        return text;
    }
    static Objects listOf(vc_Collection<zel_PropertyObject>& objects)
    {
        Objects list;
        for (uint32_t i = 0; i < objects.count(); ++i)
            list.push_back(objects.at(i));
        return list;
    }
    // The objects whose LOID the request file holds, of those given.
    Objects requested(const std::string& run, const Objects& among) const
    {
        const std::string request = sapFile(run + "-request.txt");
        Objects found;
        for (zel_PropertyObject* object : among)
            if (request.find(loid(object)) != std::string::npos)
                found.push_back(object);
        return found;
    }
    bool hasMessage(const wchar_t* key) const
    {
        const std::wstring wanted = L"message " + zel_LangInterface::langStr(vc_String(key)).wstr();
        return std::find(errors.events.begin(), errors.events.end(), wanted) != errors.events.end();
    }

    CustomerErpInterface customer;
    int32_t savedMode = 1;
};

TEST_F(Shipping, TheCreationSendsTheUnshippedContentsOfPackingUnitsAndMarksWhatSapAccepted)
{
    zel_WorldObject* a = pipe(L"A", L"4711", L"---");
    zel_WorldObject* b = pipe(L"B", L"4711", L"999999999");
    zel_WorldObject* c = pipe(L"C", L"4711", L"");
    set(a, "PLANT_BMK", L"=M1");
    zel_WorldObject* shipped = pipe(L"D", L"4711", L"8000");
    zel_WorldObject* withIt = pipe(L"X", L"4711", L"");
    zel_WorldObject* motor = make("ZEL-MOTR", L"G");  // no shipping-note number at all
    set(motor, "SAP_MATNO", L"4712");
    set(motor, "SAP_ERRMSG", L"");
    set(motor, "DEL_SET_STATE", L"0");
    zel_WorldObject* inner = pipe(L"H", L"4713", L"");
    zel_WorldObject* u1 = unit(L"U1", {a, b, c});
    zel_WorldObject* u2 = unit(L"U2", {shipped, withIt});
    zel_WorldObject* u4 = unit(L"U4", {inner});
    zel_WorldObject* u3 = unit(L"U3", {motor, u4});
    answer("ship", loids("SUMLOIDS;FEHLER\r\n<A>,<B>,<C>;\r\n<G>;no stock\r\n<H>;\r\n",
                         {{"<A>", a}, {"<B>", b}, {"<C>", c}, {"<G>", motor}, {"<H>", inner}}));
    vc_Collection<zel_PropertyObject>& selection = objects({P1, u1, u2, u3});

    EXPECT_TRUE(customer.createShippingNotes(vc_String(L"SAP_KQD_SHIP"), selection));

    EXPECT_EQ(listOf(selection), (Objects{u1, u2, u3, a, b, c, motor, u4, inner}))
        << "plant objects dropped, contents appended unless one of them is shipped";
    EXPECT_EQ(sapFile("ship-request.txt"),
              loids("SUMLOIDS;SUM;LOID;MATNR;KENNZ\r\n<A>,<B>,<C>;3;;4711;=M1,,\r\n<G>;1;;4712;\r\n<H>;1;;4713;\r\n",
                    {{"<A>", a}, {"<B>", b}, {"<C>", c}, {"<G>", motor}, {"<H>", inner}}));
    for (zel_WorldObject* accepted : {a, b, c, inner})
        EXPECT_EQ(valueOf(accepted, "DEL_SET_STATE"), L"1");
    EXPECT_EQ(valueOf(motor, "DEL_SET_STATE"), L"0") << "SAP refused it";
    EXPECT_EQ(valueOf(motor, "SAP_ERRMSG"), L"no stock");
    for (zel_WorldObject* kept : {shipped, withIt, u1, u2, u3, u4})
        EXPECT_EQ(valueOf(kept, "DEL_SET_STATE"), L"0");
}

TEST_F(Shipping, AFunctionAmongTheContentsIsSentAndHandsItsAnswerDown)
{
    zel_WorldObject* function = make("VCS-FUNT", L"F");
    set(function, "SAP_MATNO", L"F1");
    set(function, "SAP_ERRMSG", L"");
    set(function, "SAP_STATUS", L"");
    set(function, "DEL_SET_STATE", L"0");
    zel_WorldObject* below = pipe(L"S", L"4711");
    zel_WorldObject* position = make("ZEL-SAPD", L"POS");
    set(position, "SAP_STATUS", L"");
    set(position, "DEL_SET_STATE", L"0");
    link(function, below);
    link(function, position);
    zel_WorldObject* u = unit(L"U", {function, below});
    answer("ship", loids("SUMLOIDS;STATUS;FEHLER\r\n<F>;shipped;\r\n", {{"<F>", function}}));
    parameters("ship", "LOID;MATNR;STATUS");

    EXPECT_TRUE(customer.createShippingNotes(vc_String(L"SAP_KQD_SHIP"), objects({u})));

    EXPECT_EQ(requested("ship", {function, below, u}), Objects{function}) << "S goes through its function";
    for (zel_WorldObject* handed : {function, below, position}) {
        EXPECT_EQ(valueOf(handed, "SAP_STATUS"), L"shipped");
        EXPECT_EQ(valueOf(handed, "DEL_SET_STATE"), L"1");
    }
}

TEST_F(Shipping, NothingToShipEndsWithoutTouchingTheExchangeFiles)
{
    zel_WorldObject* shipped = pipe(L"D", L"4711", L"8000");
    zel_WorldObject* u = unit(L"U", {shipped, pipe(L"X", L"4711")});
    const struct {
        const char* name;
        Objects selection;
    } cases[] = {{"plant objects without a packing unit", {P1, P2}}, {"a unit with a shipped content", {u}}};
    sap("ship-request.txt", "an earlier request\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vc_Collection<zel_PropertyObject> selection;
        for (zel_PropertyObject* object : c.selection)
            selection.append(object);
        EXPECT_TRUE(customer.createShippingNotes(vc_String(L"SAP_KQD_SHIP"), selection));
        EXPECT_EQ(sapFile("ship-request.txt"), "an earlier request\r\n");
        EXPECT_EQ(calls("ship"), "");
        EXPECT_EQ(errors.events.back(), L"end WAIT_READY");
    }
}

TEST_F(Shipping, AContentOfTwoPackingUnitsIsSentOnce)
{
    zel_WorldObject* content = pipe(L"A", L"4711");
    zel_WorldObject* first = unit(L"U1", {content});
    zel_WorldObject* second = unit(L"U2", {content});
    answer("ship", "SUMLOIDS;FEHLER\r\n");

    vc_Collection<zel_PropertyObject>& selection = objects({first, second});
    EXPECT_TRUE(customer.createShippingNotes(vc_String(L"SAP_KQD_SHIP"), selection));

    EXPECT_EQ(listOf(selection), (Objects{first, second, content}));
    EXPECT_EQ(sapFile("ship-request.txt"),
              loids("SUMLOIDS;SUM;LOID;MATNR;KENNZ\r\n<A>;1;;4711;\r\n", {{"<A>", content}}));
}

TEST_F(Shipping, AShippingFlowWithoutAnAnswerChangesNoObjectAndSaysWhy)
{
    zel_WorldObject* content = pipe(L"A", L"4711");
    const struct {
        const char* name;
        bool update;
        bool bridgeGone;
        const wchar_t* message;
    } cases[] = {{"creation, no result", false, false, L"INFO_SAP_CUSTOMER_NO_RESULT"},
                 {"update, no result", true, false, L"INFO_SAP_CUSTOMER_NO_RESULT"},
                 // The bridge stays gone from here on.
                 {"creation, no bridge", false, true, L"INFO_ERROR_ON_PROGRAM"},
                 {"update, no bridge", true, true, L"INFO_ERROR_ON_PROGRAM"}};
    zel_WorldObject* u = unit(L"U", {content});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.events.clear();
        if (c.bridgeGone)
            std::filesystem::remove(bridge());
        vc_Collection<zel_PropertyObject> selection;
        selection.append(u);
        EXPECT_FALSE(c.update ? customer.updateShippingNotes(vc_String(L"SAP_KQD_SHUP"), selection)
                              : customer.createShippingNotes(vc_String(L"SAP_KQD_SHIP"), selection));
        EXPECT_EQ(valueOf(content, "DEL_SET_STATE"), L"0");
        EXPECT_EQ(valueOf(content, "SAP_STATUS"), L"");
        EXPECT_TRUE(hasMessage(c.message));
    }
}

// --- the shipping-note update ------------------------------------------------------------------------------

TEST_F(Shipping, TheUpdateOfTheProjectSendsEveryPackingUnitWithItsContents)
{
    zel_WorldObject* a = pipe(L"A", L"4711", L"8000");  // shipped already: sent all the same
    zel_WorldObject* h = pipe(L"H", L"4713");
    zel_WorldObject* u2 = unit(L"U2", {h});
    zel_WorldObject* u1 = unit(L"U1", {a, u2});
    set(u1, "SAP_MATNO", L"P1");
    set(u2, "SAP_MATNO", L"P2");
    answer("shup", loids("SUMLOIDS;STATUS\r\n<A>;on its way\r\n<U1>;packed\r\n", {{"<A>", a}, {"<U1>", u1}}));
    zel_UpdateManager::instance()->setMode(2);

    vc_Collection<zel_PropertyObject>& selection = objects({project});
    EXPECT_TRUE(customer.updateShippingNotes(vc_String(L"SAP_KQD_SHUP"), selection));

    EXPECT_EQ(requested("shup", {project, u1, u2, a, h, P1}), (Objects{u1, u2, a, h}));
    EXPECT_EQ(valueOf(a, "SAP_STATUS"), L"on its way");
    EXPECT_EQ(valueOf(u1, "SAP_STATUS"), L"packed");
    EXPECT_EQ(valueOf(a, "DEL_SET_STATE"), L"0") << "the update sets no state";
    EXPECT_EQ(zel_UpdateManager::instance()->mode(), 1) << "notices on again, in mode 1";
}

TEST_F(Shipping, TheUpdateSendsSelectedPackingUnitsWithoutFunctionsOrFilteredObjects)
{
    zel_WorldObject* function = make("VCS-FUNT", L"F");
    set(function, "SAP_MATNO", L"F1");
    set(function, "SAP_STATUS", L"");
    zel_WorldObject* inFunction = unit(L"UF", {pipe(L"Y", L"4714")});  // a packing unit under F
    link(function, inFunction);
    zel_WorldObject* a = pipe(L"A", L"4711");
    zel_WorldObject* b = pipe(L"B", L"4712");
    zel_WorldObject* u = unit(L"U", {function, a, b});
    set(u, "SAP_MATNO", L"U1");
    parameters("shup", "LOID;MATNR;STATUS", "SAP_MATNO:NOTEQUAL:4712");
    answer("shup", loids("SUMLOIDS;STATUS\r\n<F>;ordered\r\n", {{"<F>", function}}));

    vc_Collection<zel_PropertyObject>& selection = objects({P1, u});
    EXPECT_TRUE(customer.updateShippingNotes(vc_String(L"SAP_KQD_SHUP"), selection));

    EXPECT_EQ(listOf(selection), (Objects{u, function, a, b}));
    EXPECT_EQ(requested("shup", {u, function, a, b, inFunction, P1}), (Objects{u, function, a}));
    EXPECT_EQ(valueOf(inFunction, "SAP_STATUS"), L"ordered") << "handed down from the function";
    EXPECT_EQ(valueOf(b, "SAP_STATUS"), L"");
}

TEST_F(Shipping, TheUpdateSendsNoMarkings)
{
    zel_WorldObject* a = pipe(L"A", L"4711");
    set(a, "PLANT_BMK", L"=A1");
    set(a, "SAP_ORDERTEXT", L"Crate");
    zel_WorldObject* u = unit(L"U", {a});
    set(u, "SAP_MATNO", L"U1");
    parameters("shup", "LOID;MATNR;KENNZ;TXZ01");
    answer("shup", "SUMLOIDS;FEHLER\r\n");

    EXPECT_TRUE(customer.updateShippingNotes(vc_String(L"SAP_KQD_SHUP"), objects({u})));

    EXPECT_EQ(sapFile("shup-request.txt"), loids("SUMLOIDS;SUM;LOID;MATNR;KENNZ;TXZ01\r\n<U>;1;;U1;*;\r\n"
                                                 "<A>;1;;4711;*;Crate||\r\n",
                                                 {{"<U>", u}, {"<A>", a}}));
}

TEST_F(Shipping, AnUpdateWithoutPackingUnitsLeavesTheSelectionEmpty)
{
    vc_Collection<zel_PropertyObject>& selection = objects({P1, P2});

    EXPECT_TRUE(customer.updateShippingNotes(vc_String(L"SAP_KQD_SHUP"), selection));

    EXPECT_EQ(selection.count(), 0u);
    EXPECT_EQ(calls("shup"), "");
    EXPECT_EQ(errors.events.back(), L"end WAIT_READY");
}

// --- the dispatcher ----------------------------------------------------------------------------------------

class Dispatch : public Shipping {
protected:
    void SetUp() override
    {
        Shipping::SetUp();
        for (const char* file : {"kqd_banf_crea.ini", "KQD_SHIP_CREA.INI", "kqd_best_updt.ini", "general.ini"}) {
            const std::string run = std::filesystem::path(file).stem().string();
            sap(file, "INTERFACETYPE=KQD-SAP\r\nFIELDS=LOID;MATNR\r\nCAEFILE=" + run +
                          "-request.txt\r\nSAPFILE=" + run +
                          "-result.txt\r\nASSIGNFILE=assign.txt\r\nKONFIGFILE=config.txt\r\n"
                          "DEFAULTFILE=default.txt\r\n");
        }
        ErpInterface::forgetCustomCommands();
    }
    void TearDown() override
    {
        ErpInterface::forgetCustomCommands();
        Shipping::TearDown();
    }
    std::string extraIni() const override
    {
        return Shipping::extraIni() +
               "MENU_SAP_CMD_KQD_BANF=kqd_banf_crea.ini\nMENU_SAP_CMD_KQD_SHIP=KQD_SHIP_CREA.INI\n"
               "MENU_SAP_CMD_KQD_BEST=kqd_best_updt.ini\nMENU_SAP_CMD_OTHER=general.ini\n";
    }
    int32_t modeOf(const wchar_t* key)
    {
        ErpInterface erp;
        CustomSAPCommand* command = erp.selectCommandByKey(vc_String(key));
        return command ? command->number : CustomerErpInterface::kNoRunMode;
    }
};

TEST_F(Dispatch, TheParameterFileOfTheRunModeChoosesTheFlow)
{
    zel_WorldObject* content = pipe(L"A", L"4711");
    zel_WorldObject* u = unit(L"U", {content});
    set(P1, "SAP_MATNO", L"4711");
    set(P1, "SAP_RESNO", L"");
    const struct {
        const wchar_t* key;
        const char* run;
        const wchar_t* begin;
        std::string requestStart;  // empty: no request file
    } cases[] = {
        {L"MENU_SAP_CMD_KQD_BANF", "kqd_banf_crea", L"begin WAIT_START_SAP_RESERVE", "SUMLOIDS;SUM;LOID;MATNR\r\n"},
        {L"MENU_SAP_CMD_KQD_SHIP", "KQD_SHIP_CREA", L"begin WAIT_START_SAP_RESERVE",
         "SUMLOIDS;SUM;LOID;MATNR\r\n" + loid(content) + ";1;;4711\r\n"},
        {L"MENU_SAP_CMD_KQD_BEST", "kqd_best_updt", L"begin WAIT_START_SAP_UPDATE", ""},
        {L"MENU_SAP_CMD_OTHER", "general", L"begin WAIT_EXPORT_TO_SAP", "LOID;MATNR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        errors.events.clear();
        const int32_t mode = modeOf(c.key);
        ASSERT_NE(mode, CustomerErpInterface::kNoRunMode);
        CustomerErpInterface dispatcher;
        dispatcher.runFlow(objects({P1, u}), mode);

        EXPECT_EQ(dispatcher.runMode, mode);
        ASSERT_FALSE(errors.events.empty());
        EXPECT_EQ(errors.events.front(), c.begin);
        const std::string request = sapFile(std::string(c.run) + "-request.txt");
        if (c.requestStart.empty())
            EXPECT_EQ(request, "");
        else
            EXPECT_EQ(request.rfind(c.requestStart, 0), 0u) << request;
    }
}

TEST_F(Dispatch, ARunModeWithoutAParameterFileRunsNothing)
{
    CustomerErpInterface dispatcher;
    EXPECT_FALSE(dispatcher.runFlow(objects({P1}), 9999));
    EXPECT_TRUE(errors.events.empty());
    EXPECT_EQ(dispatcher.runMode, CustomerErpInterface::kNoRunMode);
}

}  // namespace sap_customer_shipping_test
