// The definition editor of a property line on a stored pipe, with the
// property dialog as a script (and, at the end, the kit dialogs the program
// installs, worked as a user): what the dialog is given, what OK writes
// back to the definition and the display format, the format made for a
// property without one (shown also when only viewing, stored only by OK),
// and the rule of the edit entry.

#include "popup_commands_test_world.h"

#include "giu_PropertyDialogs.h"
#include "giu_PropertyDialogs_kit.h"
#include "info_test_support.h"
#include "kit_Notifier.h"
#include "kit_Window.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyValueBox.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UnitElement.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace giu_PopupCommands_definition_test_cpp {

// The property dialog as a script: it keeps what it was given and lets the
// test change the form before answering.
struct ScriptedPropertyDialogs : giu_PropertyDialogs {
    int answer = 1;
    std::function<void(giu_PropertyForm&)> edit;
    std::unique_ptr<giu_PropertyForm> shown;
    int calls = 0;
    int editProperty(giu_PropertyForm& form, giu_ConvertValue) override
    {
        ++calls;
        shown = std::make_unique<giu_PropertyForm>(form);
        if (edit)
            edit(form);
        return answer;
    }
    // The value editor: what it showed, and the answers it gives.
    int editOnlyObjectProperty(vc_String& formula, vc_TokenString& units, vc_String& viewFormat,
                               const vc_String&) override
    {
        shownFormula = formula.wstr();
        shownUnits = units.wstr();
        if (!newFormula.empty())
            formula = vc_String(newFormula == L"-" ? L"" : newFormula.c_str());
        units.replaceWord(0, vc_String(newUnit.c_str()));
        viewFormat = vc_String(newFormat.c_str());
        return answer;
    }
    std::wstring shownFormula;
    std::wstring shownUnits;
    std::wstring newFormula;
    std::wstring newUnit = L"cm";
    std::wstring newFormat = L"F3";
};

class DefinitionEditorTest : public popupcmdtest::PopupCommandWorld {
protected:
    void SetUp() override
    {
        PopupCommandWorld::SetUp();
        giu_PropertyDialogs::install(&dialogs);
        pipe = world("ZEL-PIPE");
        properties = pipe->propertyManager();
        elements = pipe->globalElements();
        ASSERT_NE(properties, nullptr);
        ASSERT_NE(elements, nullptr);
        for (const auto& [base, calc] : {std::pair{L"mm", L"mm"}, std::pair{L"mm", L"cm"}}) {
            auto* element = new (PClassObject<zel_UnitElement>::Pointer())
                zel_UnitElement(zel_UcString(base), zel_UcString(calc), 1.0, 0.0);
            ASSERT_TRUE(elements->addUnitElement(element));
        }
    }
    void TearDown() override
    {
        giu_PropertyDialogs::install(nullptr);
        PopupCommandWorld::TearDown();
    }
    ow_PropertyDefinition* define(const char* name, int dataType)
    {
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String("ZEL-PIPE"));
        definition->setDataType(dataType);
        definition->setAccessType(ow_PropertyAccessType::EDITABLE);
        EXPECT_TRUE(properties->addDefinition(definition));
        return definition;
    }
    std::unique_ptr<zel_TableLine> lineOf(const wchar_t* name)
    {
        pipe->setPropertyText(vc_String(name), vc_String(L"1"), false);
        auto line = std::make_unique<zel_TableLine>(zel_UcString(L"line"));
        // The table makes the name value on the object: its owner names the
        // database of the definitions.
        line->setPropertyFrom(new zel_Property("P_helpname", name, pipe));
        line->setPropertyText(vc_String(L"P_helptype"), vc_String(L"ZEL-PIPE"), false);
        line->setPropertyText(vc_String(L"P_propertyname"), vc_String(name), false);
        if (zel_Property* value = pipe->getProperty(zel_UcString(name)))
            line->setPropertyFrom(value);
        return line;
    }
    zel_PropertyFormat* formatOf(const char* name) { return elements->format(zel_String(name)); }

    ScriptedPropertyDialogs dialogs;
    zel_WorldObject* pipe = nullptr;
    ow_PropertyManager* properties = nullptr;
    ow_GlobalElements* elements = nullptr;
};

// A missing format fills the dialog as one made for the property ("@",
// "A8", the definition's unit, the sheets rule), also when only viewing;
// only an OK of the edit entry stores it, with what the dialog gave back.
TEST_F(DefinitionEditorTest, AMissingFormatFillsTheDialogAndOnlyOkStoresIt)
{
    const struct {
        const char* property;
        const char* key;
        int answer;
        const char* sheet;   // the sheet the dialog is offered first
        const char* stored;  // the stored format's sheets; null: none stored
    } cases[] = {
        {"CONNECTION_LENGTH", "MENU_VIEWPROPERTY", 1, "PRG_CONNPROP", nullptr},
        {"COUNTER_NO", "MENU_EDITPROPERTY", 0, "PGR_COUNTER", nullptr},
        {"WALL", "MENU_EDITPROPERTY", 0, "PGR_GENERAL", nullptr},
        {"COAT", "MENU_EDITPROPERTY", 1, "PGR_GENERAL", "PGR_GENERAL:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        define(c.property, ow_PropertyDataType::TEXT)->setUcUnit(zel_UcString(L"mm"));
        std::unique_ptr<zel_TableLine> line = lineOf(vc_String(c.property).wstr().c_str());
        dialogs.answer = c.answer;
        dialogs.edit = [](giu_PropertyForm& form) { form.format = vc_String(L"F9"); };
        ASSERT_TRUE(choose(line.get(), vc_String(c.key).wstr().c_str()));
        ASSERT_NE(dialogs.shown, nullptr);
        EXPECT_EQ(dialogs.shown->format, vc_String(L"@"));
        EXPECT_EQ(dialogs.shown->imperialFormat, vc_String(L"A8"));
        EXPECT_EQ(dialogs.shown->units.word(0), vc_String(L"mm"));
        EXPECT_EQ(dialogs.shown->sheets.word(0), vc_String(c.sheet));
        const std::string name = std::string(c.property) + "_ZEL-PIPE";
        zel_PropertyFormat* format = formatOf(name.c_str());
        if (c.stored == nullptr) {
            EXPECT_EQ(format, nullptr) << "a view or a cancelled edit stores nothing";
            continue;
        }
        ASSERT_NE(format, nullptr);
        EXPECT_TRUE(format->is_persistent());
        EXPECT_EQ(std::string(format->metricFormat().asChar()), "F9") << "what the dialog gave back";
        EXPECT_EQ(std::string(format->imperialFormat().asChar()), "A8");
        EXPECT_EQ(std::wstring(format->ucUnit().asWChar()), L"mm");
        EXPECT_EQ(std::string(format->sheets().asChar()), c.stored);
    }
}

// The site's unit mapping is read once for the process, so the units here
// are ones no other test of the program maps.
TEST_F(DefinitionEditorTest, ANewFormatsImperialUnitIsTheMappedUnitOfTheDefinition)
{
    std::filesystem::create_directories(dir.file("cfg"));
    wintest::writeBytes(dir.file("cfg/UnitsMapping.cfg"), "dm;ft\r\nkm;mi\r\n");
    rewriteIni("GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n");
    const struct {
        const char* property;
        const wchar_t* unit;  // null: no definition
        const wchar_t* imperial;
    } cases[] = {
        {"HEIGHT", L"dm", L"ft"},
        {"ROUTE", L"km", L"mi"},
        {"MASS", L"kg", L"kg"},
        {"REMARK", nullptr, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        if (c.unit != nullptr)
            define(c.property, ow_PropertyDataType::REAL)->setUcUnit(zel_UcString(c.unit));
        std::unique_ptr<zel_TableLine> line = lineOf(vc_String(c.property).wstr().c_str());
        dialogs.answer = 1;
        ASSERT_TRUE(choose(line.get(), L"MENU_EDITPROPERTY"));
        zel_PropertyFormat* format = formatOf((std::string(c.property) + "_ZEL-PIPE").c_str());
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(std::wstring(format->ucUnitImperial().asWChar()), c.imperial);
        EXPECT_EQ(std::wstring(format->ucUnit().asWChar()), c.unit != nullptr ? c.unit : L"");
    }
}

TEST_F(DefinitionEditorTest, TheDialogIsGivenTheDefinitionAndItsChoices)
{
    ow_PropertyDefinition* definition = define("DIAMETER", ow_PropertyDataType::BOOL);
    std::unique_ptr<zel_TableLine> line = lineOf(L"DIAMETER");
    dialogs.answer = 0;
    ASSERT_TRUE(choose(line.get(), L"MENU_VIEWPROPERTY"));
    ASSERT_EQ(dialogs.calls, 1);
    const giu_PropertyForm& form = *dialogs.shown;
    EXPECT_TRUE(form.viewOnly);
    EXPECT_EQ(form.name, vc_String(L"DIAMETER"));
    EXPECT_EQ(form.dataTypes.wordNumber(), 7);
    EXPECT_EQ(form.dataTypes.word(0), vc_String(L"BOOL")) << "offered only as the current type";
    EXPECT_EQ(form.accessTypes.wordNumber(), 24);
    EXPECT_EQ(form.accessTypes.word(0), vc_String(L"EDITABLE"));
    EXPECT_TRUE(form.minimum.isEmpty()) << "no limits for a BOOL";
    EXPECT_EQ(form.units.wstr(), L",cm,mm") << "the format has no unit yet";
    EXPECT_EQ(form.sheets.word(0), vc_String(L"PGR_GENERAL"));
    EXPECT_TRUE(form.sheets.hasWord(vc_String(L"PRG_CONNPROP")));
    EXPECT_EQ(definition->dataType(), ow_PropertyDataType::BOOL);
}

TEST_F(DefinitionEditorTest, OkWritesTheChoicesBackAndViewingWritesNothing)
{
    ow_PropertyDefinition* definition = define("DIAMETER", ow_PropertyDataType::REAL);
    definition->setUcUnit(zel_UcString(L"mm"));
    std::unique_ptr<zel_TableLine> line = lineOf(L"DIAMETER");
    const auto change = [](giu_PropertyForm& form) {
        form.formula = vc_String(L"2*3");
        form.minimum = vc_String(L"5");
        form.maximum = vc_String(L"");
        form.hidden = 1;
        form.accessTypes.replaceWord(0, vc_String(L"READONLY"));
        form.dataTypes.replaceWord(0, vc_String(L"INTEGER"));
        form.sheets.replaceWord(0, vc_String(L"PGR_SIZES"));
        form.units.replaceWord(0, vc_String(L"cm"));
        form.format = vc_String(L"F2");
    };
    dialogs.edit = change;
    ASSERT_TRUE(choose(line.get(), L"MENU_VIEWPROPERTY"));
    EXPECT_EQ(std::wstring(definition->ucFormula().asWChar()), L"");
    EXPECT_EQ(definition->dataType(), ow_PropertyDataType::REAL);

    ASSERT_TRUE(choose(line.get(), L"MENU_EDITPROPERTY"));
    EXPECT_EQ(std::wstring(definition->ucFormula().asWChar()), L"2*3");
    EXPECT_DOUBLE_EQ(definition->minimum(), 5.0);
    EXPECT_TRUE(definition->isHidden());
    EXPECT_EQ(std::string(definition->accessTypeName().asChar()), "READONLY");
    EXPECT_EQ(definition->dataType(), ow_PropertyDataType::INTEGER);
    zel_PropertyFormat* format = formatOf("DIAMETER_ZEL-PIPE");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(std::string(format->sheets().asChar()), "PGR_SIZES:");
    EXPECT_EQ(std::string(format->metricFormat().asChar()), "F2");
    EXPECT_EQ(std::wstring(format->ucUnit().asWChar()), L"cm");
    EXPECT_EQ(std::wstring(definition->ucUnit().asWChar()), L"mm") << "the unit element's base unit";
}

TEST_F(DefinitionEditorTest, TheUnitFollowsOnlyAKnownOrAnEmptyChoice)
{
    const struct {
        const char* property;
        const wchar_t* chosen;
        const wchar_t* formatUnit;
        const wchar_t* definitionUnit;
    } cases[] = {
        {"LENGTH", L"", L"", L""},
        {"WIDTH", L"furlong", L"mm", L"mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        ow_PropertyDefinition* definition = define(c.property, ow_PropertyDataType::MAGNITUDE);
        definition->setUcUnit(zel_UcString(L"mm"));
        std::unique_ptr<zel_TableLine> line = lineOf(vc_String(c.property).wstr().c_str());
        dialogs.edit = [&](giu_PropertyForm& form) { form.units.replaceWord(0, vc_String(c.chosen)); };
        ASSERT_TRUE(choose(line.get(), L"MENU_EDITPROPERTY"));
        const std::string format = std::string(c.property) + "_ZEL-PIPE";
        EXPECT_EQ(std::wstring(formatOf(format.c_str())->ucUnit().asWChar()), c.formatUnit);
        EXPECT_EQ(std::wstring(definition->ucUnit().asWChar()), c.definitionUnit);
    }
}

TEST_F(DefinitionEditorTest, EditingNeedsTheFormatRight)
{
    define("DIAMETER", ow_PropertyDataType::REAL);
    std::unique_ptr<zel_TableLine> line = lineOf(L"DIAMETER");
    asUser({}, L"31", {});
    bool enabled = true;
    ASSERT_TRUE(choose(line.get(), L"MENU_EDITPROPERTY", &enabled));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(dialogs.calls, 0);
    asUser({"CHANGE_FORMAT"}, L"31", {});
    ASSERT_TRUE(choose(line.get(), L"MENU_EDITPROPERTY", &enabled));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(dialogs.calls, 1);
}

TEST_F(DefinitionEditorTest, TheValueEditorShowsLinesAndStoresThePartsBack)
{
    const struct {
        const char* what;
        const wchar_t* formula;  // the value's own formula before
        const wchar_t* typed;    // the formula the user leaves ("" keeps it)
        const wchar_t* shown;
        int answer;
        const wchar_t* stored;
    } cases[] = {
        {"a formula shows its line breaks", L"a\\nb", L"", L"a\nb", 1, L"5$VIEWUNIT=cm$FORMULA=a\\nb$VIEWFORMAT=F3$"},
        {"typed line breaks are stored as backslash-n", L"", L"x\ny", L"", 1,
         L"5$VIEWUNIT=cm$FORMULA=x\\ny$VIEWFORMAT=F3$"},
        {"a sum formula shows its sequences as they are", L"SUM=p\\nq", L"", L"SUM=p\\nq", 1,
         L"5$VIEWUNIT=cm$FORMULA=SUM=p\\nq$VIEWFORMAT=F3$"},
        {"cancelled", L"a\\nb", L"zz", L"a\nb", 0, L"5$FORMULA=a\\nb$"},
    };
    ow_PropertyDefinition* definition = define("LENGTH", ow_PropertyDataType::MAGNITUDE);
    definition->setUcUnit(zel_UcString(L"mm"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<zel_TableLine> line = lineOf(L"LENGTH");
        zel_Property* value = line->getProperty(zel_UcString(L"P_value"));
        ASSERT_NE(value, nullptr);
        value->setValue(L"5");
        if (*c.formula != 0)
            value->setValue((std::wstring(L"5$FORMULA=") + c.formula + L"$").c_str());
        dialogs.answer = c.answer;
        dialogs.newFormula = c.typed;
        ASSERT_TRUE(choose(line.get(), L"MENU_EDITONLYOBJECTPROPERTY"));
        EXPECT_EQ(dialogs.shownFormula, c.shown);
        EXPECT_EQ(dialogs.shownUnits, L"mm,cm,mm") << "the format's unit, then the category's units";
        EXPECT_EQ(std::wstring(value->storedUcValue().asWChar()), c.stored);
        EXPECT_EQ(line->isChanged(), c.answer == 1);
    }
}

}  // namespace giu_PopupCommands_definition_test_cpp

// The property dialogs the program installs, run modally on the headless
// core and worked as a user would: what the definition dialog shows, what
// OK gives back (the inputs kept), that cancel gives back nothing, that
// only viewing leaves every field disabled, and the same for the editor of
// one value's formula, view unit and view format.
namespace giu_PropertyDialogs_kit_test_cpp {

class PropertyDialogsKitTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        giu_PropertyDialogs::install(&kit);
    }
    void TearDown() override
    {
        giu_PropertyDialogs::install(nullptr);
        InfoTest::TearDown();
    }
    static giu_PropertyForm form()
    {
        giu_PropertyForm f;
        f.name = vc_String(L"LENGTH");
        f.displayText = vc_String(L"Length");
        f.accessTypes = vc_TokenString(vc_String(L"EDITABLE,,EDITABLE,READONLY"), vc_String(L","));
        f.formula = vc_String(L"a\nb");
        f.dataTypes = vc_TokenString(vc_String(L"REAL,,INTEGER,REAL,TEXT"), vc_String(L","));
        f.minimum = vc_String(L"1.000000");
        f.step = vc_String(L"0.5");
        f.unit = vc_String(L"mm");
        f.units = vc_TokenString(vc_String(L"mm,mm,m"), vc_String(L","));
        f.format = vc_String(L"@");
        f.sheets = vc_TokenString(vc_String(L"PGR_GENERAL,PGR_GENERAL,PRG_CONNPROP"), vc_String(L","));
        f.revision = 1;
        f.title = vc_String(L"Length of P-1");
        return f;
    }
    int run(giu_PropertyForm& f, const std::function<void(giu_PropertyDialog&)>& user)
    {
        core.script().then([&] {
            auto* dialog = dynamic_cast<giu_PropertyDialog*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr) << "the definition dialog runs modally";
            user(*dialog);
            // A user who left it open (a failed check above) cancels it.
            if (dialog->wasAccepted() == 0 && VNotifier::instance().modalTop() == dialog)
                dialog->cancelPressed();
        });
        return mfc_editProperty(f, nullptr);
    }
    static zel_PropertyValueBox* box(giu_PropertyDialog& d, const wchar_t* name)
    {
        return dynamic_cast<zel_PropertyValueBox*>(d.findControl(vc_String(name)));
    }
    giu_PropertyDialogs_kit kit;
};

TEST_F(PropertyDialogsKitTest, TheDefinitionIsShownAndOkGivesTheFieldsBack)
{
    giu_PropertyForm f = form();
    std::wstring caption, name, formula, dataType;
    std::vector<std::wstring> dataTypes;
    bool revision = false, nameReadOnly = false;
    const int result = run(f, [&](giu_PropertyDialog& d) {
        caption = d.loadedDialog()->text();
        name = d.findControl(L"propname")->text();
        nameReadOnly = dynamic_cast<VEditLine*>(d.findControl(L"propname"))->isReadOnly();
        formula = d.findControl(L"formula")->text();
        dataType = box(d, L"datatype")->selectedText();
        dataTypes = box(d, L"datatype")->entries();
        revision = dynamic_cast<VCheckBox*>(d.findControl(L"revision"))->isChecked();
        // The user's changes.
        d.findControl(L"propname")->setText(L"OTHER");
        d.findControl(L"displaytext")->setText(L"Pipe length");
        box(d, L"datatype")->setSelection(box(d, L"datatype")->find(L"INTEGER"));
        box(d, L"units")->setSelection(box(d, L"units")->find(L"m"));
        d.findControl(L"maximum")->setText(L"9");
        dynamic_cast<VCheckBox*>(d.findControl(L"hidden"))->setChecked(true);
        dynamic_cast<VCheckBox*>(d.findControl(L"revision"))->setChecked(false);
        d.okPressed();
    });
    EXPECT_EQ(caption, L"Length of P-1");
    EXPECT_EQ(name, L"LENGTH");
    EXPECT_TRUE(nameReadOnly);
    EXPECT_EQ(formula, L"a\nb");
    EXPECT_EQ(dataType, L"REAL");
    EXPECT_EQ(dataTypes, (std::vector<std::wstring>{L"", L"INTEGER", L"REAL", L"TEXT"}));
    EXPECT_TRUE(revision);

    ASSERT_EQ(result, 1);
    EXPECT_EQ(f.name.wstr(), L"LENGTH") << "the name is an input";
    EXPECT_EQ(f.displayText.wstr(), L"Pipe length");
    EXPECT_EQ(f.dataTypes.word(0).wstr(), L"INTEGER");
    EXPECT_EQ(f.dataTypes.wordNumber(), 5) << "the choices stay";
    EXPECT_EQ(f.units.word(0).wstr(), L"m");
    EXPECT_EQ(f.accessTypes.word(0).wstr(), L"EDITABLE");
    EXPECT_EQ(f.sheets.word(0).wstr(), L"PGR_GENERAL");
    EXPECT_EQ(f.maximum.wstr(), L"9");
    EXPECT_EQ(f.minimum.wstr(), L"1.000000");
    EXPECT_EQ(f.step.wstr(), L"0.5");
    EXPECT_EQ(f.formula.wstr(), L"a\nb");
    EXPECT_EQ(f.hidden, 1);
    EXPECT_EQ(f.revision, 0);
    EXPECT_EQ(f.unit.wstr(), L"mm");
}

TEST_F(PropertyDialogsKitTest, CancelGivesNothingBackAndViewingDisablesEveryField)
{
    giu_PropertyForm f = form();
    EXPECT_EQ(run(f,
                  [](giu_PropertyDialog& d) {
                      d.findControl(L"displaytext")->setText(L"changed");
                      d.cancelPressed();
                  }),
              0);
    EXPECT_EQ(f.displayText.wstr(), L"Length");

    giu_PropertyForm viewed = form();
    viewed.viewOnly = true;
    std::vector<std::wstring> enabled;
    run(viewed, [&](giu_PropertyDialog& d) {
        for (const wchar_t* name :
             {L"displaytext", L"accesstype", L"datatype", L"formula", L"minimum", L"maximum", L"step", L"units",
              L"imperialunits", L"format", L"imperialformat", L"sheet", L"revision", L"hidden"})
            if (d.findControl(vc_String(name))->isEnabled())
                enabled.push_back(name);
        d.okPressed();
    });
    EXPECT_TRUE(enabled.empty()) << "enabled while only viewing: " << enabled.size();
}

TEST_F(PropertyDialogsKitTest, TheValuesOwnFormulaUnitAndFormat)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "cancel");
        vc_String formula(L"x+1"), viewFormat(L"%.2f");
        vc_TokenString units(vc_String(L"mm,mm,m"), vc_String(L","));
        std::wstring caption, shownUnit;
        core.script().then([&] {
            auto* d = dynamic_cast<giu_ObjectPropertyDialog*>(VNotifier::instance().modalTop());
            ASSERT_NE(d, nullptr) << "the value's editor runs modally";
            caption = d->loadedDialog()->text();
            auto* unitBox = dynamic_cast<zel_PropertyValueBox*>(d->findControl(L"units"));
            shownUnit = unitBox->selectedText();
            d->findControl(L"formula")->setText(L"x+2");
            unitBox->setSelection(unitBox->find(L"m"));
            d->findControl(L"format")->setText(L"%.3f");
            if (ok)
                d->okPressed();
            else
                d->cancelPressed();
        });
        const int result = mfc_editOnlyObjectProperty(formula, units, viewFormat, vc_String(L"Edit the value"));
        EXPECT_EQ(caption, L"Edit the value");
        EXPECT_EQ(shownUnit, L"mm");
        EXPECT_EQ(result, ok ? 1 : 0);
        EXPECT_EQ(formula.wstr(), ok ? L"x+2" : L"x+1");
        EXPECT_EQ(units.word(0).wstr(), ok ? L"m" : L"mm");
        EXPECT_EQ(viewFormat.wstr(), ok ? L"%.3f" : L"%.2f");
    }
}

}  // namespace giu_PropertyDialogs_kit_test_cpp
