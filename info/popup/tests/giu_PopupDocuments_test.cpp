// The document-file entries on real documents: the entries per object kind
// and user against golden text, reading files in (composite documents at any
// depth, each once, also when composite links run in a circle), and renaming
// a document's file with its checks.

#include "popup_commands_world.h"

#include "ow_DocuGroup.h"
#include "ow_FileUtil.h"
#include "zel_CadDrawing.h"
#include "zel_LangInterface.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using popuptest::PopupCommandsWorld;

class PopupDocumentsTest : public PopupCommandsWorld {
protected:
    // A document whose file is in the database only.
    template <class T = ow_Document>
    T* stored(const char* type, const wchar_t* name, const std::string& bytes = "x")
    {
        T* made = document<T>(type, name, bytes);
        EXPECT_TRUE(made->storeFileInDatabase());
        win::DeleteFile(static_cast<ow_Document*>(made)->filePath().asWChar());
        return made;
    }
    static bool onDisk(ow_Document* d) { return win::FileExists(d->filePath().asWChar()); }
    static std::string nameOf(ow_Document* d) { return vc_String(d->getFileName().asWChar()).asChar(); }
    // Chooses the entry of that label on the object's popup.
    void choose(zel_PropertyObject* object, const wchar_t* label)
    {
        VPopupMenu menu;
        util.fillPopupMenu(window.get(), 0, 0, &menu, object);
        VMenuItem* item = menu.itemLabelled(label);
        ASSERT_NE(item, nullptr) << vc_String(label).asChar();
        item->choose();
    }
    // The document-file lines of the object's popup.
    std::string documentEntries(zel_PropertyObject* object)
    {
        static const char* const keys[] = {"MENU_WRITEFILE",      "MENU_CANCELWRITEFILE", "MENU_READFILE",
                                           "MENU_CANCELREADFILE", "MENU_PURGEDOCUMENTS",  "MENU_RENAMEDOC",
                                           "MENU_REDLINEDOC"};
        std::stringstream in(popup(object));
        std::string found;
        for (std::string line; std::getline(in, line);)
            for (const char* key : keys)
                if (line.rfind(key, 0) == 0) {
                    found += line + "\n";
                    break;
                }
        return found.empty() ? "(none)\n" : found;
    }
};

TEST_F(PopupDocumentsTest, DocumentEntriesPerObjectKindAndUser)
{
    auto* group = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
    group->setType("VCS-DGRP");
    project->addWorldObject(group);
    ow_Document* onDiskReport = document("ZEL-RDOC", L"disk.xls");
    ow_Document* storedReport = stored("ZEL-RDOC", L"stored.xls");
    auto* openDrawing = stored<zel_CadDrawing>("CadDrawing", L"open.dwg");
    ow_Document* revision = stored("VCS-REVI", L"rev.pdf");
    zel_WorldObject* title = world("VCS-TITL");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    ow_GlobalContext::instance().setCurrentDrawing(openDrawing);

    const std::vector<NamedObject> objects{
        {"project", project},
        {"document group", group},
        {"report on disk", onDiskReport},
        {"report in the database", storedReport},
        {"drawing open in the CAD host", openDrawing},
        {"revision in the database", revision},
        {"title object", title},
        {"pipe", pipe},
    };
    const std::vector<Login> users{
        {"administrator", [&] { asAdministrator(); }},
        {"user", [&] { asUser({"CHECK_DOC"}, L"31", {}); }},
        {"administrator, read-only session", [&] { asReadOnlyAdministrator(); }},
    };
    const std::string text =
        menusPerUser(users, objects, [&](zel_PropertyObject* object) { return documentEntries(object); });
    popuptest::expectGolden("document_menus.txt", text);
}

TEST_F(PopupDocumentsTest, ReadingInTakesCompositeDocumentsAtAnyDepthEachOnce)
{
    ow_Document* top = document("ZEL-RDOC", L"top.xls", "t");
    ow_Document* part = document("ZEL-RDOC", L"part.xls", "p");
    ow_Document* detail = document("ZEL-RDOC", L"detail.xls", "d");
    ow_Document* other = document("ZEL-RDOC", L"other.xls", "o");
    top->addSubObject(part, ow_LinkKind::COMPOSITE);
    part->addSubObject(detail, ow_LinkKind::COMPOSITE);
    // The composite links run in a circle, as a replayed check run can
    // leave them (it links without the test for majors): the walk still
    // ends.
    ow_KernelState::instance().setCheckMode(2);
    detail->addSubObject(top, ow_LinkKind::COMPOSITE);
    ow_KernelState::instance().setCheckMode(0);
    vc_Collection<zel_PropertyObject> circle;
    detail->collectSubObjects(circle, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(circle.count(), 1u);
    ASSERT_EQ(circle.at(0), top);

    choose(top, L"MENU_READFILE");
    for (ow_Document* d : {top, part, detail}) {
        EXPECT_TRUE(d->hasNoFile()) << nameOf(d);
        EXPECT_FALSE(onDisk(d)) << nameOf(d);
    }
    // A document outside the composite tree stays on disk.
    EXPECT_FALSE(other->hasNoFile());
    EXPECT_TRUE(onDisk(other));
}

// Writing stored files out through the popup and back: for editing the file comes to disk writable and the
// document leaves the database; as a copy the file is read-only and the document stays in the database;
// undoing a read-out puts the document back and takes its disk file away; a purge drops the stored bytes of a
// marked document whose file is on disk and says how many it dropped.
TEST_F(PopupDocumentsTest, WritingFilesOutAndBackThroughThePopup)
{
    struct Yes : popuptest::ShownMessages {
        bool askYesNo(zel_UcString) override { return true; }
    } yes;
    ow_GlobalContext::instance().setErrorManager(&yes);
    asAdministrator();
    ow_Document* edited = stored("ZEL-RDOC", L"edited.xls", "edited bytes");
    ow_Document* copied = stored("ZEL-RDOC", L"copied.xls", "copied bytes");
    auto readOnly = [](ow_Document* d) { return ow_FileUtil().isReadOnlyFile(vc_String(d->filePath().asWChar())); };

    choose(edited, L"MENU_WRITEFILE");
    EXPECT_TRUE(onDisk(edited));
    EXPECT_EQ(dbtest::readBytes(win::ToOsPath(edited->filePath().asWChar())), "edited bytes");
    EXPECT_FALSE(edited->hasNoFile());
    EXPECT_FALSE(readOnly(edited));

    choose(copied, L"MENU_WRITEFILEREADONLY");
    EXPECT_TRUE(onDisk(copied));
    EXPECT_TRUE(copied->hasNoFile());
    EXPECT_TRUE(readOnly(copied));

    choose(edited, L"MENU_CANCELWRITEFILE");
    EXPECT_TRUE(edited->hasNoFile());
    EXPECT_FALSE(onDisk(edited));

    ow_Document* purged = stored("ZEL-RDOC", L"purged.xls", "purged bytes");
    purged->setPropertyText(vc_String("PURGE_READOUT"), vc_String("1"), false);
    choose(purged, L"MENU_WRITEFILE");
    ASSERT_TRUE(onDisk(purged));
    yes.shown.clear();
    choose(purged, L"MENU_PURGEDOCUMENTS");
    EXPECT_TRUE(purged->hasNoStoredContents());
    EXPECT_TRUE(onDisk(purged));
    EXPECT_EQ(yes.shown,
              std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"INFO_SINGLE_FILEDATA_PURGED")).wstr()});
    ow_GlobalContext::instance().setErrorManager(&messages);
}

// A file on disk that another document of the project names as well is not overwritten: the main
// view says so under the document management's caption, and the document stays in the database.
TEST_F(PopupDocumentsTest, WritingOutOverAFileAnotherDocumentNamesIsRefusedInTheMainView)
{
    asAdministrator();
    ow_Document* twin = stored("ZEL-RDOC", L"twin.xls", "stored bytes");
    ow_Document* other = stored("ZEL-RDOC", L"other.xls", "other bytes");
    other->setFileName(zel_UcString(L"twin.xls"));
    const std::string disk = win::ToOsPath(twin->filePath().asWChar());
    dbtest::writeBytes(disk, "edited on disk");
    view.boxes.clear();

    choose(twin, L"MENU_WRITEFILE");
    EXPECT_EQ(dbtest::readBytes(disk), "edited on disk");
    EXPECT_TRUE(twin->hasNoFile());
    const vc_String text = zel_LangInterface::langStr(vc_String(L"INFO_SAMENAMESINPRJ"));
    ASSERT_EQ(view.boxes.size(), 1u);
    const std::wstring& box = view.boxes[0];
    EXPECT_EQ(box.rfind(zel_LangInterface::langStr(vc_String(L"TITLE_DOCUMENTMANAGEMENT")).wstr() + L"|%s|", 0), 0u)
        << vc_String(box.c_str()).asChar();
    EXPECT_NE(box.find(text.wstr().substr(0, text.wstr().find(L"%s"))), std::wstring::npos)
        << vc_String(box.c_str()).asChar();
}

TEST_F(PopupDocumentsTest, RenamingADocumentsFile)
{
    const struct {
        const char* what;
        const wchar_t* file;
        const wchar_t* answer;  // null: the user cancels
        const char* nameAfter;
        const wchar_t* refusal;  // the key of the information box, null for none
    } cases[] = {
        {"the old extension is kept", L"plan.dwg", L"plan2", "plan2.dwg", nullptr},
        {"a new extension is taken", L"plan.dwg", L"plan2.pdf", "plan2.pdf", nullptr},
        // Compared without letter case, and before the character check.
        {"a name another document has", L"plan.dwg", L"TAKEN.DWG", "plan.dwg", L"INFO_SAMENAMESINPRJ"},
        {"a question mark", L"plan.dwg", L"why?.dwg", "plan.dwg", L"INFO_INVALIDFNAME"},
        {"a slash", L"plan.dwg", L"a/b.dwg", "plan.dwg", L"INFO_INVALIDFNAME"},
        {"no extension on either name", L"readme", L"notes", "readme", L"INFO_FILEEXTMISSING"},
        {"cancelled", L"plan.dwg", nullptr, "plan.dwg", nullptr},
    };
    stored("ZEL-RDOC", L"taken.dwg");
    for (const auto& c : cases) {
        ow_Document* d = stored("ZEL-RDOC", c.file);
        view.answers.clear();
        view.asked.clear();
        view.boxes.clear();
        if (c.answer != nullptr)
            view.answers.push_back(c.answer);
        choose(d, L"MENU_RENAMEDOC");
        EXPECT_EQ(view.asked,
                  std::vector<std::wstring>{std::wstring(L"TITLE_RENAMEDOC|") + c.file + L"|TEXT_RENAMEDOC"})
            << c.what;
        EXPECT_EQ(nameOf(d), c.nameAfter) << c.what;
        if (c.refusal != nullptr) {
            const std::wstring shown = c.answer;
            EXPECT_EQ(view.boxes,
                      std::vector<std::wstring>{std::wstring(L"TITLE_DOCUMENTMANAGEMENT|") + c.refusal + L"|" + shown})
                << c.what;
        } else {
            EXPECT_TRUE(view.boxes.empty()) << c.what;
        }
        d->setFileName(zel_UcString(L"done.tmp"));  // out of the way of the next case
    }
}

TEST_F(PopupDocumentsTest, RenamingReadsAFileOnDiskInFirst)
{
    ow_Document* d = document("ZEL-RDOC", L"sheet.xls", "cells");
    view.answers.push_back(L"table");
    choose(d, L"MENU_RENAMEDOC");
    EXPECT_TRUE(d->hasNoFile());
    EXPECT_EQ(nameOf(d), "table.xls");
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
