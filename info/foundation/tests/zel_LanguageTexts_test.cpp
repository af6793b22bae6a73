// Texts chosen from the project's dictionary with their second-language
// counterpart: the dialog's inputs from the project, what each answer does
// to the edit, where the second-language text goes (always the edited
// object), the dialog for a property without an edit line, and the
// text-selection dialog itself on the headless core.

#include "info_test_support.h"

#include "kit.h"
#include "mfc_selectText.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_Environment.h"
#include "win_codepage.h"
#include "win_test_support.h"
#include "zel_LanguageTexts.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zel_LanguageTexts_test {

namespace fs = std::filesystem;

// The edit as F2 sees it; records what is done to it, in order.
class RecordingEdit : public zel_LanguageTexts::Edit {
public:
    RecordingEdit(zel_PropertyObject* object, const wchar_t* property, const wchar_t* text)
        : m_object(object), m_property(property), m_text(text)
    {}
    zel_PropertyObject* object() override { return m_object; }
    vc_String propertyName() override { return vc_String(m_property.c_str()); }
    vc_String currentText() override { return vc_String(m_text.c_str()); }
    void setEntry(const vc_String& text) override { calls += L"entry(" + text.wstr() + L");"; }
    void commit() override { calls += L"commit;"; }
    void setPendingKey(int key) override { calls += L"key" + std::to_wstring(key) + L";"; }
    void focusLost() override { calls += L"left;"; }
    void repaintRows() override { calls += L"repaint;"; }
    std::wstring calls;

private:
    zel_PropertyObject* m_object;
    std::wstring m_property;
    std::wstring m_text;
};

class LanguageTextsTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.file("cfg"));
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        set(project, "LANGUAGE", L"German");
        set(project, "LANGUAGE2", L"english");
        set(project, "DICTIONARYFILE", L"words");
        set(project, "CTSFILE", L"rules");
        wintest::writeBytes(cfgFile("words.dic"), "German;English\nPumpe;pump\nPumpenventil;pump valve\n"
                                                  "Tank;tank\n# a comment\nBehälter;vessel\n");
        wintest::writeBytes(cfgFile("rules.cts"), "ZEL-PUMP;DESC;DESC_EN\n*;NOTE;NOTE_EN\n");
        zel_LanguageTexts::setDialog([this](const zel_TextChoice& choice) {
            asked.push_back(choice);
            return vc_String(reply.c_str());
        });
    }
    void TearDown() override
    {
        zel_LanguageTexts::setDialog(nullptr);
        layouts.reset();
        InfoProjectTest::TearDown();
    }
    std::string extraIni() const override { return "GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n"; }
    std::string cfgFile(const std::string& name) const { return dir.file("cfg") + "/" + name; }
    static void set(zel_PropertyObject* object, const char* name, const wchar_t* text)
    {
        if (!object->setPropertyValue(vc_String(name), text))
            object->setPropertyText(vc_String(name), vc_String(text), false);
    }
    static std::wstring valueOf(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    zel_WorldObject* pump(const wchar_t* desc)
    {
        zel_WorldObject* made = world("ZEL-PUMP");
        set(made, "DESC", desc);
        set(made, "DESC_EN", L"");
        set(made, "NOTE", L"");
        set(made, "NOTE_EN", L"");
        return made;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    std::vector<zel_TextChoice> asked;
    std::wstring reply = L"CANCEL_DIALOG";
};

TEST_F(LanguageTextsTest, TheDialogGetsTheProjectsDictionaryAndLanguages)
{
    struct Case {
        const wchar_t* language;
        const wchar_t* language2;
        const wchar_t* dictionary;
        std::wstring dictionaryFile;
        const wchar_t* first;
        const wchar_t* second;
    };
    const Case cases[] = {
        {L"German", L"english", L"words", L"words.dic", L"GERMAN", L"ENGLISH"},
        {L"German", L"GERMAN", L"words.DIC", L"words.dic", L"GERMAN", L""},  // equal apart from case
        {L"German", L"english", L"../outside", L"", L"GERMAN", L"ENGLISH"},  // leads out of the folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.dictionary, c.dictionary + std::wcslen(c.dictionary)));
        set(project, "LANGUAGE", c.language);
        set(project, "LANGUAGE2", c.language2);
        set(project, "DICTIONARYFILE", c.dictionary);
        vc_String dictionary, first, second;
        zel_LanguageTexts::languageInputs(project, dictionary, first, second);
        const std::wstring got = dictionary.wstr();
        if (c.dictionaryFile.empty())
            EXPECT_EQ(got, L"");
        else
            EXPECT_EQ(fs::path(got).filename().wstring(), c.dictionaryFile);
        EXPECT_EQ(first.wstr(), c.first);
        EXPECT_EQ(second.wstr(), c.second);
    }

    // A project without the properties: no dictionary, no languages.
    vc_String dictionary, first, second;
    zel_LanguageTexts::languageInputs(newProject(), dictionary, first, second);
    EXPECT_EQ(dictionary.wstr() + L"|" + first.wstr() + L"|" + second.wstr(), L"||");
}

TEST_F(LanguageTextsTest, EachAnswerOfTheDialogDoesItsShareAndTheEditAlwaysEnds)
{
    struct Case {
        const char* what;
        const wchar_t* reply;
        const wchar_t* calls;
        const wchar_t* secondLanguage;  // DESC_EN afterwards
    };
    const Case cases[] = {
        {"cancelled", L"CANCEL_DIALOG", L"key113;key0;left;", L""},
        {"failed", L"RETURN_FAIL", L"key113;key0;left;", L""},
        {"one text", L"Tank", L"key113;entry(Tank);commit;key0;left;", L""},
        {"two texts", L"Tank;tank", L"key113;entry(Tank);commit;repaint;key0;left;", L"tank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* edited = pump(L"Pumpe");
        RecordingEdit edit(edited, L"DESC", L"Pumpe");
        reply = c.reply;
        asked.clear();
        zel_LanguageTexts::chooseText(edit);
        EXPECT_EQ(edit.calls, c.calls);
        EXPECT_EQ(valueOf(edited, L"DESC_EN"), c.secondLanguage);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].currentText.wstr(), L"Pumpe");
        EXPECT_EQ(asked[0].firstLanguage.wstr(), L"GERMAN");
        EXPECT_EQ(asked[0].secondLanguage.wstr(), L"ENGLISH");
        EXPECT_EQ(asked[0].userName.wstr(), vc_Environment::userName().wstr());
    }
}

TEST_F(LanguageTextsTest, TheSecondTextGoesToTheTargetOfTheEditedObjectOnly)
{
    // Another pump of the same type stands first; it keeps its text.
    zel_WorldObject* other = pump(L"Tank");
    zel_WorldObject* edited = pump(L"Pumpe");
    reply = L"Pumpe;pump";
    RecordingEdit onDesc(edited, L"DESC", L"");
    zel_LanguageTexts::chooseText(onDesc);
    EXPECT_EQ(valueOf(edited, L"DESC_EN"), L"pump");
    EXPECT_EQ(valueOf(other, L"DESC_EN"), L"");

    // A "*" line serves every type; a property the table names no target
    // for keeps the first text only.
    reply = L"Notiz;note";
    RecordingEdit onNote(edited, L"NOTE", L"");
    zel_LanguageTexts::chooseText(onNote);
    EXPECT_EQ(valueOf(edited, L"NOTE_EN"), L"note");
    RecordingEdit onName(edited, L"NAME", L"");
    zel_LanguageTexts::chooseText(onName);
    EXPECT_EQ(onName.calls, L"key113;entry(Notiz);commit;key0;left;");

    // A translation table that cannot be read names no target.
    fs::remove(cfgFile("rules.cts"));
    zel_WorldObject* third = pump(L"Pumpe");
    reply = L"Pumpe;pump";
    RecordingEdit unread(third, L"DESC", L"");
    zel_LanguageTexts::chooseText(unread);
    EXPECT_EQ(valueOf(third, L"DESC_EN"), L"");
}

TEST_F(LanguageTextsTest, ATableLineStandsForThePropertyItsHelpNameNames)
{
    zel_TableLine line{zel_UcString(L"row")};
    line.setType(zel_String("ZEL-PUMP"));
    line.setPropertyText(vc_String(L"P_helpname"), vc_String(L"DESC"), false);
    line.setPropertyText(vc_String(L"DESC"), vc_String(L"Pumpe"), false);
    line.setPropertyText(vc_String(L"DESC_EN"), vc_String(L""), false);
    ow_GlobalContext::instance().setCurrentProject(project, false);
    reply = L"Pumpe;pump";
    RecordingEdit edit(&line, L"P_value", L"Pumpe");
    zel_LanguageTexts::chooseText(edit);
    EXPECT_EQ(valueOf(&line, L"DESC_EN"), L"pump");

    // Without "P_helpname" nothing is stored.
    zel_TableLine bare{zel_UcString(L"bare")};
    bare.setType(zel_String("ZEL-PUMP"));
    bare.setPropertyText(vc_String(L"DESC"), vc_String(L"Pumpe"), false);
    bare.setPropertyText(vc_String(L"DESC_EN"), vc_String(L"old"), false);
    RecordingEdit bareEdit(&bare, L"DESC", L"Pumpe");
    zel_LanguageTexts::chooseText(bareEdit);
    EXPECT_EQ(valueOf(&bare, L"DESC_EN"), L"old");
}

TEST_F(LanguageTextsTest, WithoutAProjectTheDialogIsNotOpened)
{
    zel_WorldObject* loose = worldIn(nullptr, "ZEL-PUMP");
    RecordingEdit edit(loose, L"DESC", L"x");
    zel_LanguageTexts::chooseText(edit);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(edit.calls, L"");

    // The current project stands in for an object without one.
    ow_GlobalContext::instance().setCurrentProject(project, false);
    zel_LanguageTexts::chooseText(edit);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(LanguageTextsTest, F2InAPropertyEditLineTakesBothTextsOfTheDictionary)
{
    // The hooks the layer's start-up installs join the line to the dialog.
    zel_WorldObject* edited = pump(L"Pumpe");
    VPopupWindow top(VFrame{0, 0, 400, 300}, nullptr, ui::style::Visible);
    auto* line =
        new zel_PropertyEditLine(edited, vc_String(L"DESC"), VFrame{10, 10, 301, 20}, &top, ui::style::Visible);
    line->loadValue();
    reply = L"Tank;tank";
    line->keyPress(zel_LanguageTexts::kF2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].currentText.wstr(), L"Pumpe");
    EXPECT_EQ(valueOf(edited, L"DESC"), L"Tank");
    EXPECT_EQ(valueOf(edited, L"DESC_EN"), L"tank");
}

TEST_F(LanguageTextsTest, TranslatePropertyStoresOnlyTheSecondText)
{
    zel_WorldObject* edited = pump(L"Pumpe");
    reply = L"Kreiselpumpe;centrifugal pump";
    zel_LanguageTexts::translateProperty(edited, vc_String(L"DESC"));
    EXPECT_EQ(valueOf(edited, L"DESC"), L"Pumpe");
    EXPECT_EQ(valueOf(edited, L"DESC_EN"), L"centrifugal pump");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].currentText.wstr(), L"");  // an editable value is not handed on

    // One text, a cancel or a missing property store nothing.
    for (const wchar_t* answer : {L"Pumpe", L"CANCEL_DIALOG"}) {
        reply = answer;
        zel_LanguageTexts::translateProperty(edited, vc_String(L"DESC"));
        EXPECT_EQ(valueOf(edited, L"DESC_EN"), L"centrifugal pump");
    }
    asked.clear();
    zel_LanguageTexts::translateProperty(edited, vc_String(L"MISSING"));
    EXPECT_TRUE(asked.empty());

    // A value the edit line only shows is handed on as it is shown.
    set(edited, "NOTE", L"Kessel");
    zel_Property* note = edited->getProperty(zel_UcString(L"NOTE"));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->definition(), nullptr);
    note->definition()->setAccessType(ow_PropertyAccessType::READONLY);
    edited->deleteProperty(note);
    reply = L"Kessel;boiler";
    zel_LanguageTexts::translateProperty(edited, vc_String(L"NOTE"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].currentText.wstr(), L"Kessel");
    EXPECT_EQ(valueOf(edited, L"NOTE_EN"), L"boiler");
}

// ----- the dialog -----

class SelectTextDialogTest : public LanguageTextsTest {
protected:
    std::unique_ptr<mfc_SelectTextDialog> dialog(const wchar_t* second, const wchar_t* current)
    {
        return std::make_unique<mfc_SelectTextDialog>(nullptr, vc_String(win::utf8ToWide(cfgFile("words.dic"))),
                                                      vc_String(L"GERMAN"), vc_String(second), vc_String(current));
    }
    static std::vector<std::wstring> firsts(const std::vector<mfc_SelectTextDialog::Entry>& entries)
    {
        std::vector<std::wstring> texts;
        for (const auto& e : entries)
            texts.push_back(e.first + L"=" + e.second);
        return texts;
    }
};

TEST_F(SelectTextDialogTest, TheDictionaryGivesTheEntriesOfTheTwoLanguages)
{
    const vc_String path(win::utf8ToWide(cfgFile("words.dic")));
    using V = std::vector<std::wstring>;
    EXPECT_EQ(firsts(mfc_SelectTextDialog::readDictionary(path, vc_String(L"GERMAN"), vc_String(L"english"))),
              (V{L"Pumpe=pump", L"Pumpenventil=pump valve", L"Tank=tank", L"Behälter=vessel"}));
    EXPECT_EQ(firsts(mfc_SelectTextDialog::readDictionary(path, vc_String(L"german"), vc_String(L""))),
              (V{L"Pumpe=", L"Pumpenventil=", L"Tank=", L"Behälter="}));
    EXPECT_TRUE(mfc_SelectTextDialog::readDictionary(path, vc_String(L"FRENCH"), vc_String(L"ENGLISH")).empty());
    EXPECT_TRUE(mfc_SelectTextDialog::readDictionary(vc_String(L""), vc_String(L"GERMAN"), vc_String()).empty());
}

TEST_F(SelectTextDialogTest, TypedTextNarrowsTheEntriesAndARowFillsBothTexts)
{
    auto d = dialog(L"ENGLISH", L"pump");
    ASSERT_TRUE(d->isLoaded());
    ASSERT_NE(d->entryList(), nullptr);
    // Starts narrowed to the current text, without regard to case.
    EXPECT_EQ(d->entryList()->rowCount(), 2);
    const ui::WindowInfo* list = core.info(d->entryList()->handle());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnTitles, (std::vector<std::wstring>{L"GERMAN", L"ENGLISH"}));
    EXPECT_EQ(list->rows[1], (std::vector<std::wstring>{L"Pumpenventil", L"pump valve"}));

    core.script().then([&] {
        ASSERT_TRUE(core.chooseRow(d->entryList()->handle(), 1));
        EXPECT_EQ(d->firstText()->text(), L"Pumpenventil");
        EXPECT_EQ(d->secondText()->text(), L"pump valve");
        core.type(d->secondText()->handle(), L"valve of the pump");
        core.click(d->okButton()->handle());
    });
    EXPECT_EQ(d->run().wstr(), L"Pumpenventil;valve of the pump");
}

TEST_F(SelectTextDialogTest, CancelAndAMissingLayoutGiveTheirAnswers)
{
    auto d = dialog(L"ENGLISH", L"");
    EXPECT_EQ(d->entryList()->rowCount(), 4);
    core.script().then([&] {
        core.type(d->firstText()->handle(), L"TAN");
        core.click(kit_cast<VPushButton>(d->findControl(vc_String(L"findbutton")))->handle());
        EXPECT_EQ(d->entryList()->rowCount(), 1);
        core.click(d->cancelButton()->handle());
    });
    EXPECT_EQ(d->run().wstr(), L"CANCEL_DIALOG");

    // Without a second language only the first text is answered.
    auto single = dialog(L"", L"Tank");
    EXPECT_FALSE(core.isVisible(single->secondText()->handle()));
    core.script().then([&] { core.click(single->okButton()->handle()); });
    EXPECT_EQ(single->run().wstr(), L"Tank");

    layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", dir.file("cfg"));
    EXPECT_EQ(dialog(L"ENGLISH", L"")->run().wstr(), L"RETURN_FAIL");
}

}  // namespace zel_LanguageTexts_test
