#pragma once
// The catalogue check tests' world: the article-attaching world with an
// error manager that answers the questions as told and keeps the messages,
// a selector library whose time stamps the test chooses (and which records
// what it was asked), the time-stamp configuration "update.cfg", and the
// catalogue check table run with a script.

#include "../../objinfo/tests/article_attach_world.h"

#include "CatalogSelectorLibrary.h"
#include "kit_Window.h"
#include "zel_CvcTableDialog.h"
#include "zel_TableView.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace catalogchecktest {

class AnsweringErrors : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { messages.emplace_back(text); }
    bool askYesNo(zel_UcString question) override
    {
        asked.emplace_back(question.asWChar());
        return yes;
    }
    bool yes = true;
    std::vector<std::wstring> messages;
    std::vector<std::wstring> asked;
};

class StampLibrary : public CatalogSelectorLibrary {
public:
    StampLibrary() { install(this); }
    ~StampLibrary() override { install(nullptr); }
    int getCvcTimeStamps(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                         const vc_Collection<vc_String>&, const CatalogSelectorUser&,
                         vc_Collection<vc_String>& stamps) override
    {
        std::wstring call = catalogId;
        for (std::uint32_t i = 0; i < entryIds.count(); ++i)
            call += L"|" + entryIds.at(i)->wstr();
        calls.push_back(call);
        for (const std::wstring& stamp : answer)
            stamps.append(new vc_String(stamp.c_str()));
        return result;
    }
    // The check asks nothing else of the library.
    int updateCatalogObjects(const wchar_t*, const vc_Collection<vc_String>&, const vc_Collection<vc_String>&,
                             const vc_Collection<vc_Collection<vc_TokenString>>&, const CatalogSelectorUser&,
                             vc_Collection<vc_TokenString>&) override
    {
        return 1;
    }
    int updateMovexItemId(const wchar_t*, const vc_Collection<vc_String>&, const vc_Collection<vc_String>&,
                          const CatalogSelectorUser&, const vc_Collection<vc_String>&) override
    {
        return 1;
    }
    std::vector<std::wstring> answer;
    int result = 0;
    std::vector<std::wstring> calls;
};

class CatalogCheckTest : public articleattachtest::ArticleAttachTest {
protected:
    void SetUp() override
    {
        ArticleAttachTest::SetUp();
        useFolder();
        std::filesystem::create_directories(folder + "/qbr-ccc");
        ow_GlobalContext::instance().setErrorManager(&errors);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        ArticleAttachTest::TearDown();
    }
    void writeUpdateConfig(const std::string& text) { writeFile("qbr-ccc/update.cfg", text); }

    // A plant object of the type with the values (name, value; a null value
    // leaves the property out).
    zel_WorldObject* pump(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values,
                          const char* type = "ZEL-PUMP")
    {
        zel_WorldObject* made = object(type);
        for (const auto& [name, text] : values)
            if (text != nullptr)
                set(made, name, text);
        return made;
    }
    // Runs the table over the objects; act works on the open dialog, then
    // the dialog is closed with OK.
    void run(std::vector<zel_PropertyObject*> objects, const std::function<void(zel_CvcTableDialog&)>& act)
    {
        for (zel_PropertyObject* o : objects)
            rows.append(o);
        zel_CvcTableDialog dialog;
        core.script().then([&] {
            act(dialog);
            core.click(dialog.okButton()->handle());
        });
        dialog.runTable(&rows);
        rows.clear();
    }
    // Clicks the button of the dialog after selecting the objects.
    void press(zel_CvcTableDialog& dialog, const wchar_t* button, std::vector<zel_PropertyObject*> selected)
    {
        ASSERT_NE(dialog.tableView(), nullptr);
        for (zel_PropertyObject* o : selected)
            dialog.tableView()->selectObject(o, true, true);
        VWindow* control = dialog.findControl(button);
        ASSERT_NE(control, nullptr) << vc_String(button).asChar();
        core.click(control->handle());
    }
    void pressOn(std::vector<zel_PropertyObject*> objects, const wchar_t* button,
                 std::vector<zel_PropertyObject*> selected)
    {
        run(objects, [&](zel_CvcTableDialog& d) { press(d, button, selected); });
    }

    AnsweringErrors errors;
    StampLibrary library;
    vc_Collection<zel_PropertyObject> rows;
};

}  // namespace catalogchecktest
