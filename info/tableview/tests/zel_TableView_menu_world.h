#pragma once
// The world of the table view's menu, export and replace tests: stored
// objects in a project database with TEXT, MEMO, REAL and MAGNITUDE
// properties (the magnitude with a format in mm and limits), a table view in
// a dialog over them, and a CSV viewer that records its arguments.

#include "property_store_fixture.h"

#include "kit.h"
#include "ow_PropertyDefinition.h"
#include "ui_Core.h"
#include "vc_Collection.h"
#include "zel_LangInterface.h"
#include "zel_PropertyFormat.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The golden files beside these tests (the layer's test folders are known
// to the tests by the test layouts' folder).
#define TVMENU_FIXTURES INFO_TEST_LAYOUTS "/../../tableview/tests/fixtures"

namespace tvmenutest {

class TableWorld : public storetest::UnitsTest {
protected:
    ~TableWorld() noexcept override {}
    std::string extraIni() const override { return "CSV_VIEWER=" + dir.file("viewer.sh") + "\n" + moreIni(); }
    virtual std::string moreIni() const { return ""; }

    void SetUp() override
    {
        UnitsTest::SetUp();
        loadTexts("P_not_exist=(none)\nP_no_rights=(hidden)\nP_sum=Count\nNAME_UNIT=Unit\n"
                  "ERROR_FILEOPEN=The file could not be opened.\n"
                  "INFO_PROPERTY_IS_NOT_EDITABLE=This property cannot be edited.\n"
                  "HINT_VALUELOWERMIN_NOCHANGE=Below the minimum: not changed.\n"
                  "HINT_VALUEHIGHERMAX_NOCHANGE=Above the maximum: not changed.\n"
                  "INFO_PATTERNNOTFOUND=Not found.\n" +
                  moreTexts());
        ui::Core::instance().reset();
        std::filesystem::create_directories(dir.file("tmp"));
        wintest::writeBytes(dir.file("viewer.sh"),
                            "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + dir.file("viewer.log") + "'\n");
        std::filesystem::permissions(dir.file("viewer.sh"), std::filesystem::perms::owner_all);
        define("NAME", ow_PropertyDataType::TEXT);
        define("NOTE", ow_PropertyDataType::MEMO);
        define("R", ow_PropertyDataType::REAL);
        ow_PropertyDefinition* length = define("L", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
        length->setMinimum(0.0);
        length->setMaximum(100.0);
        auto* format = makeIn<zel_PropertyFormat>(project());
        format->setName(zel_UcString(L"L"));
        format->setUcUnit(zel_UcString(L"mm"));
        ASSERT_TRUE(elementsOf(project())->addFormat(format));
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 800, 600}, nullptr, L"Pipes");
    }
    void TearDown() override
    {
        dialog.reset();
        ui::Core::instance().reset();
        UnitsTest::TearDown();
    }
    virtual std::string moreTexts() const { return ""; }

    ow_PropertyDefinition* define(const char* name, int dataType, int access = 0, const wchar_t* unit = L"",
                                  const char* type = "ZEL-PIPE")
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, type);
        definition->setDataType(dataType);
        definition->setAccessType(access);
        definition->setUcUnit(zel_UcString(unit));
        return definition;
    }
    // A stored pipe with its values ("NAME=text").
    zel_PropertyObject* row(std::initializer_list<std::pair<const char*, const wchar_t*>> values,
                            const char* type = "ZEL-PIPE")
    {
        zel_PropertyObject* object = newObject(project(), type);
        for (const auto& [property, text] : values)
            object->setPropertyText(vc_String(property), vc_String(text), false);
        rows.append(object);
        return object;
    }
    // A view over the rows with these columns (titles as given).
    zel_TableView* show(const char* columns, const wchar_t* titles)
    {
        view = new zel_TableView(VFrame{0, 0, 780, 400}, dialog.get(), 0, nullptr);
        view->setObjects(&rows, 1, true);
        view->setColumnProperties(zel_TokenString(columns, ";"));
        view->setColumnTitles(zel_UcTokenString(titles, L";"));
        return view;
    }
    std::wstring cell(int row, int column) { return view->tableModel()->cellText(row, column).asWChar(); }
    std::string fixture(const std::string& name)
    {
        return wintest::readBytes(std::string(TVMENU_FIXTURES) + "/" + name);
    }
    // The arguments the viewer was started with, one a line; waits for it a
    // while, as it runs on its own.
    std::string viewerLog(std::size_t lines)
    {
        for (int i = 0; i < 500; ++i) {
            const std::string log = wintest::readBytes(dir.file("viewer.log"));
            if (static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')) >= lines)
                return log;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return wintest::readBytes(dir.file("viewer.log"));
    }

    vc_Collection<zel_PropertyObject> rows;
    std::unique_ptr<VDialog> dialog;
    zel_TableView* view = nullptr;
};

}  // namespace tvmenutest
