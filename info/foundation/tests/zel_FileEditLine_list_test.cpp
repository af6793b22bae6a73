// The file edit line's value list on stored objects: a chosen row fills the
// field and the properties of its columns, language columns by the
// languages of the object's own project, clearing empties them all, the key
// column is left alone, a cancelled dialog changes nothing, and a column
// that fails is reported while the others are still filled.

#include "info_test_support.h"

#include "mfc_editListFromFile.h"

#include "PClass.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_ListFromFile.h"
#include "ow_PropertyDefinition.h"
#include "win_test_support.h"
#include "zel_EditLines.h"
#include "zel_ErrorManager.h"
#include "zel_FileEditLine.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zel_FileEditLine_list_test {

namespace fs = std::filesystem;

// Answers the value list with a scripted result and keeps what it was shown.
class ListDialogs : public zel_FileEditLine::Dialogs {
public:
    bool chooseFile(VWindow*, const std::wstring&, std::wstring&) override { return false; }
    bool editMemo(std::wstring&, const zel_FileEditLine&) override { return false; }
    bool editDate(std::wstring&) override { return false; }
    int editListFromFile(const zel_FileEditLine::ListChoice& choice) override
    {
        shown.push_back(choice);
        return result;
    }
    int result = zel_FileEditLine::kListCancelled;
    std::vector<zel_FileEditLine::ListChoice> shown;
};

class ReportRecorder : public zel_ErrorManager {
public:
    void reportFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        reports.emplace_back(va_arg(args, const wchar_t*));
        va_end(args);
    }
    std::vector<std::wstring> reports;
};

// A line whose value of one name cannot be stored.
class FailingLine : public zel_TableLine {
public:
    int setProperty(zel_Property* value, bool recalculate) override
    {
        if (std::string(value->name().asChar()) == "BROKEN")
            throw PError(PError::LockConflict, "locked by another session");
        return zel_TableLine::setProperty(value, recalculate);
    }
};

class FileEditLineListTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        previousLists = ow_GlobalContext::instance().listFromFile();
        ow_GlobalContext::instance().setListFromFile(&lists);
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&errors);
        dialogs = std::make_shared<ListDialogs>();
        zel_FileEditLine::setDialogs(dialogs);
        top = std::make_unique<VDialog>(VFrame{0, 0, 400, 300}, nullptr, VDialog::kDialogStyle);

        // Language variants are made while a project is current (the
        // program always has one when a value is edited).
        ow_GlobalContext::instance().setCurrentProject(project, false);
        set(project, "P_languages", L"DE;En;fr");
        set(project, "LANGUAGE", L"DE");
        set(project, "LANGUAGE2", L"EN");
        set(project, "CTSFILE", L"rules");
        put("rules.cts", "ZEL-PUMP;DESC;DESC_TR\n");
        put("ENGLISH/ListFromFile/DN_ZEL-PUMP.lff", "SIZE;MATERIAL;DESC@de;DESC@en;DESC@fr;NOTE@xx\n"
                                                    "50;1.4571;Pumpe;pump;pompe;nope\n"
                                                    "80;P235;Kessel;boiler;chaudron;nope\n");
        wintest::writeBytes(dir.file("more.lng"), "ERROR_IN_CATCH2=Database error: %s\n");
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("more.lng").c_str())));
        pump = world("ZEL-PUMP");
        for (const char* name : {"DN", "SIZE", "MATERIAL", "DESC", "DESC_TR", "NOTE"})
            set(pump, name, L"old");
        // Language variants are made for properties with a display format.
        for (const wchar_t* name : {L"DESC_ZEL-PUMP", L"NOTE_ZEL-PUMP"}) {
            auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat;
            format->setName(zel_UcString(name));
            ASSERT_TRUE(pump->globalElements()->addFormat(format));
        }
    }
    void TearDown() override
    {
        top.reset();
        zel_FileEditLine::setDialogs(nullptr);
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        ow_GlobalContext::instance().setListFromFile(previousLists);
        lists.reset();
        delete &errors;
        delete &lists;
        InfoProjectTest::TearDown();
    }
    std::string extraIni() const override { return "GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n"; }
    void put(const std::string& relative, const std::string& bytes)
    {
        const fs::path path = fs::path(dir.file("cfg")) / relative;
        fs::create_directories(path.parent_path());
        wintest::writeBytes(path.string(), bytes);
    }
    static void set(zel_PropertyObject* object, const char* name, const wchar_t* text)
    {
        if (!object->setPropertyValue(vc_String(name), text))
            object->setPropertyText(vc_String(name), vc_String(text), false);
    }
    static std::wstring valueOf(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (value == nullptr)
            return L"<none>";
        const std::wstring text = value->value().asWChar();
        object->deleteProperty(value);
        return text;
    }
    // A mode-3 line bound to the object's property.
    zel_FileEditLine* listLine(zel_PropertyObject* object, const wchar_t* property)
    {
        auto* line = new zel_FileEditLine(VFrame{10, 10, 200, 22}, top.get(), 1);
        line->setMode(3);
        zel_Property* value = object->getProperty(zel_UcString(property));
        EXPECT_NE(value, nullptr);
        line->bindProperty(value, object);
        object->deleteProperty(value);
        line->setText(L"old");
        return line;
    }

    ow_ListFromFile& lists = *new ow_ListFromFile();
    ow_ListFromFile* previousLists = nullptr;
    ReportRecorder& errors = *new ReportRecorder();
    zel_ErrorManager* previousErrors = nullptr;
    std::shared_ptr<ListDialogs> dialogs;
    std::unique_ptr<VDialog> top;
    zel_WorldObject* pump = nullptr;
};

TEST_F(FileEditLineListTest, ARowFillsTheColumnsAndTheLanguagesOfTheObjectsProject)
{
    // Another project is current; its languages do not count.
    zel_Project* other = newProject();
    set(other, "P_languages", L"xx");
    ow_GlobalContext::instance().setCurrentProject(other, false);

    zel_FileEditLine* line = listLine(pump, L"DN");
    EXPECT_TRUE(line->ownsProperty());
    dialogs->result = 1;
    line->browseButton()->clicked();

    ASSERT_EQ(dialogs->shown.size(), 1u);
    const zel_FileEditLine::ListChoice& shown = dialogs->shown[0];
    EXPECT_EQ(shown.rows.size(), 2u);
    EXPECT_EQ(shown.titles.size(), 6u);
    EXPECT_EQ(shown.current, L"old");
    EXPECT_EQ(shown.keyColumn, -1);
    ASSERT_EQ(shown.currentValues.size(), 6u);
    EXPECT_EQ(shown.currentValues[1], L"old");  // MATERIAL
    EXPECT_EQ(shown.currentValues[2], L"");     // no DESC@de yet

    EXPECT_EQ(line->editField()->text(), L"80");
    const struct {
        const wchar_t* property;
        const wchar_t* value;
    } expected[] = {
        {L"SIZE", L"80"},           {L"MATERIAL", L"P235"},   {L"DESC@_de", L"Kessel"},  // made on the object
        {L"DESC", L"Kessel"},                                  // the first language fills the property itself
        {L"DESC@_en", L"boiler"},   {L"DESC_TR", L"boiler"},   // the second language: the translation table's target
        {L"DESC@_fr", L"chaudron"}, {L"NOTE@_xx", L"<none>"},  // not a language of the object's project
        {L"NOTE", L"old"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(valueOf(pump, e.property), e.value) << std::string(e.property, e.property + std::wcslen(e.property));
    EXPECT_TRUE(errors.reports.empty());
}

TEST_F(FileEditLineListTest, ALanguageColumnsNewPropertyTakesItsBasesTypeAndDisplayFormat)
{
    // The base's display format decides how the variant shows; the variant
    // goes to the multi-language sheet, not the base's.
    zel_PropertyFormat* base = pump->globalElements()->format(zel_String("DESC_ZEL-PUMP"));
    ASSERT_NE(base, nullptr);
    base->setMetricFormat(zel_String("@.@"));
    base->setSheets(zel_TokenString("PGR_GENERAL", ","));

    zel_FileEditLine* line = listLine(pump, L"DN");
    dialogs->result = 1;
    line->browseButton()->clicked();

    zel_Property* made = pump->getProperty(zel_UcString(L"DESC@_de"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::wstring(made->value().asWChar()), L"Kessel");
    ASSERT_NE(made->definition(), nullptr);
    EXPECT_EQ(made->definition()->accessType(), 0);  // editable
    ASSERT_NE(made->propertyFormat(), nullptr);
    EXPECT_STREQ(made->propertyFormat()->metricFormat().asChar(), "@.@");
    EXPECT_STREQ(made->propertyFormat()->sheets().asChar(), "PGR_MULTILANGPROPS");
    pump->deleteProperty(made);
}

TEST_F(FileEditLineListTest, ClearingEmptiesEveryColumnAndCancelLeavesAll)
{
    zel_FileEditLine* line = listLine(pump, L"DN");
    dialogs->result = zel_FileEditLine::kListCancelled;
    line->browseButton()->clicked();
    EXPECT_EQ(line->editField()->text(), L"old");
    EXPECT_EQ(valueOf(pump, L"MATERIAL"), L"old");

    // A row index the list does not have changes nothing either.
    dialogs->result = 7;
    line->browseButton()->clicked();
    EXPECT_EQ(valueOf(pump, L"MATERIAL"), L"old");

    dialogs->result = 0;
    line->browseButton()->clicked();
    ASSERT_EQ(valueOf(pump, L"DESC@_de"), L"Pumpe");
    dialogs->result = zel_FileEditLine::kListCleared;
    line->browseButton()->clicked();
    EXPECT_EQ(line->editField()->text(), L"");
    for (const wchar_t* name : {L"SIZE", L"MATERIAL", L"DESC@_de", L"DESC", L"DESC@_en", L"DESC_TR", L"DESC@_fr"})
        EXPECT_EQ(valueOf(pump, name), L"") << std::string(name, name + std::wcslen(name));
}

TEST_F(FileEditLineListTest, TheKeyColumnIsShownButNeverWritten)
{
    zel_Property* dn = pump->getProperty(zel_UcString(L"DN"));
    ASSERT_NE(dn, nullptr);
    ASSERT_NE(dn->definition(), nullptr);
    dn->definition()->setUcFormula(zel_UcString(L"SIZE"));
    pump->deleteProperty(dn);
    set(pump, "SIZE", L"80");

    zel_FileEditLine* line = listLine(pump, L"DN");
    dialogs->result = 0;
    line->browseButton()->clicked();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].keyColumn, 0);
    EXPECT_EQ(dialogs->shown[0].keyValue, L"80");
    EXPECT_EQ(valueOf(pump, L"SIZE"), L"80");
    EXPECT_EQ(valueOf(pump, L"MATERIAL"), L"1.4571");
}

TEST_F(FileEditLineListTest, AFailingColumnIsReportedAndTheOthersAreFilled)
{
    put("ENGLISH/ListFromFile/KIND.lff", "KIND;BROKEN;COLOUR\nA;b;red\n");
    FailingLine row;
    row.setType(zel_String("ZEL-PUMP"));
    row.setPropertyText(vc_String(L"KIND"), vc_String(L"old"), false);
    row.setPropertyText(vc_String(L"BROKEN"), vc_String(L"old"), false);
    row.setPropertyText(vc_String(L"COLOUR"), vc_String(L"old"), false);
    ow_GlobalContext::instance().setCurrentProject(project, false);

    zel_FileEditLine* line = listLine(&row, L"KIND");
    EXPECT_FALSE(line->ownsProperty()) << "a table line's own value is used";
    dialogs->result = 0;
    line->browseButton()->clicked();
    EXPECT_EQ(valueOf(&row, L"KIND"), L"A");
    EXPECT_EQ(valueOf(&row, L"COLOUR"), L"red");
    EXPECT_EQ(line->editField()->text(), L"A");
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_NE(errors.reports[0].find(L"IFILEED"), std::wstring::npos) << errors.reports[0];
    EXPECT_NE(errors.reports[0].find(L"locked by another session"), std::wstring::npos) << errors.reports[0];
}

TEST_F(FileEditLineListTest, WithoutAListOrABoundPropertyNothingOpens)
{
    zel_FileEditLine* unbound = new zel_FileEditLine(VFrame{10, 40, 200, 22}, top.get(), 1);
    unbound->setMode(3);
    unbound->browseButton()->clicked();
    set(pump, "NOLIST", L"x");
    zel_FileEditLine* noList = listLine(pump, L"NOLIST");
    noList->browseButton()->clicked();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(noList->editField()->text(), L"old");
}

// ----- the value-list dialog -----

class ListFromFileDialogTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        choice.titles = {L"Size", L"Material"};
        choice.widths = {80, 160};
        choice.rows = {{L"50", L"1.4571"}, {L"80", L"P235"}, {L"100", L"P235"}};
    }
    zel_FileEditLine::ListChoice choice;
};

TEST_F(ListFromFileDialogTest, TheDialogStartsOnTheKeyElseOnTheCurrentText)
{
    struct Case {
        const wchar_t* current;
        int keyColumn;
        const wchar_t* keyValue;
        int start;
    };
    const Case cases[] = {
        {L"80", -1, L"", 1}, {L"none", -1, L"", -1},
        {L"", -1, L"", -1},  {L"50", 1, L"P235", 1},  // the key wins over the current text
        {L"50", 1, L"", 0},                           // an empty key: the current text
    };
    for (const Case& c : cases) {
        choice.current = c.current;
        choice.keyColumn = c.keyColumn;
        choice.keyValue = c.keyValue;
        EXPECT_EQ(mfc_ListFromFileDialog::startRow(choice), c.start) << c.current << "/" << c.keyValue;
    }
}

TEST_F(ListFromFileDialogTest, OkClearAndCancelGiveTheirResults)
{
    choice.current = L"80";
    mfc_ListFromFileDialog dialog(nullptr, choice);
    ASSERT_TRUE(dialog.isLoaded());
    EXPECT_EQ(dialog.rowList()->rowCount(), 3);
    EXPECT_EQ(dialog.rowList()->chosenRow(), 1);
    core.script().then([&] { core.click(dialog.okButton()->handle()); });
    EXPECT_EQ(dialog.run(), 1);

    core.script().then([&] {
        core.chooseRow(dialog.rowList()->handle(), 2);
        core.click(dialog.okButton()->handle());
    });
    EXPECT_EQ(dialog.run(), 2);

    auto* clear = kit_cast<VPushButton>(dialog.findControl(vc_String(L"clearbutton")));
    ASSERT_NE(clear, nullptr);
    core.script().then([&] { core.click(clear->handle()); });
    EXPECT_EQ(dialog.run(), zel_FileEditLine::kListCleared);

    core.script().then([&] { core.click(dialog.cancelButton()->handle()); });
    EXPECT_EQ(dialog.run(), zel_FileEditLine::kListCancelled);

    // A list that may not be cleared hides the button.
    choice.clearAllowed = false;
    mfc_ListFromFileDialog noClear(nullptr, choice);
    EXPECT_FALSE(core.isVisible(kit_cast<VPushButton>(noClear.findControl(vc_String(L"clearbutton")))->handle()));
}

}  // namespace zel_FileEditLine_list_test
