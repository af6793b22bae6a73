// Naming an object and joining it to a project: the name's two stored forms and its notice, and the project
// remembered for objects of the document-like types as they join or leave it.

#include "notice_recorder.h"
#include "project_test_support.h"

#include "PLink.h"
#include "ow_Database.h"
#include "win_codepage.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The stored narrow name, reached as a derived class may.
struct NameFields : zel_PropertyObject {
    static constexpr auto narrow = &NameFields::pName;
};

class NamingJoiningTest : public projecttest::ProjectTest {
protected:
    bool remembered(zel_PersistentObject* object) const { return db->rememberedObjects.index_of(PLink(object)) >= 0; }
};

TEST_F(NamingJoiningTest, RenamingStoresBothFormsAndTellsTheOldAndNewName)
{
    const std::wstring longAscii(300, L'n');
    const std::wstring cases[] = {
        L"Pump 1",
        L"P\u00fcmpe",         // beyond ASCII: two UTF-8 bytes
        L"\u6cf5 \U0001F527",  // three and four bytes (a pair of UTF-16 units)
        longAscii,
        longAscii.substr(0, 40) + L"\u00e9",
        L"x",
    };
    zel_WorldObject* object = world("ZEL-PUMP");
    std::wstring before;
    for (const std::wstring& name : cases) {
        SCOPED_TRACE(std::string(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 20)));
        modeltest::NoticeRecorder notices;
        object->setName(zel_UcString(name.c_str()));
        EXPECT_EQ(std::wstring(object->name().asWChar()), name);
        EXPECT_EQ(std::string((object->*NameFields::narrow).asChar()), win::wideToUtf8(name));
        const std::vector<modeltest::NoticeRecorder::WideChange> expected{{object, "P_name", before, name}};
        EXPECT_EQ(notices.takeWide(), expected);

        // The same name again changes nothing and tells nothing.
        object->setName(zel_UcString(name.c_str()));
        EXPECT_TRUE(notices.takeWide().empty());
        before = name;
    }
}

// Which types make the project remembered when an object joins it, and when one leaves it.
struct DocumentLikeCase {
    const char* type;
    bool rememberedOnJoining;
    bool rememberedOnLeaving;
};

TEST_F(NamingJoiningTest, DocumentLikeTypesHaveTheProjectRemembered)
{
    const DocumentLikeCase cases[] = {
        {"CadDrawing", true, true},
        {"ZEL-RDOC", true, true},
        {"ZEL-REPO", true, true},
        {"VCS-DGRP", true, true},
        {"VCS-IPTD", true, false},
        {"VCS-IAMD", true, false},
        {"VCS-IPND", true, false},
        {"VCS-IDWD", true, false},
        // Beginning as a code does, but another text; and types beginning otherwise.
        {"CadDrawings", false, false},
        {"ZEL-RDO", false, false},
        {"ZEL-PUMP", false, false},
        {"VCS-IDWE", false, false},
        {"C", false, false},
        {"zel-rdoc", false, false},
        {"XEL-RDOC", false, false},
    };
    for (const DocumentLikeCase& c : cases) {
        SCOPED_TRACE(c.type);
        // Made while no project database is named (a new project looks in the named one).
        db->setProjectDbName(vc_String());
        zel_Project* joined = newProject();
        zel_WorldObject* joining = worldIn(nullptr, c.type);
        zel_Project* left = newProject();
        zel_WorldObject* leaving = worldIn(left, c.type);
        ASSERT_EQ(leaving->project(), left);

        db->setProjectDbName(db->databaseNameOf(project));
        ASSERT_FALSE(db->projectDbName().isEmpty());
        ASSERT_FALSE(remembered(joined));
        ASSERT_FALSE(remembered(left));
        joined->addWorldObject(joining);
        EXPECT_EQ(joining->project(), joined);
        EXPECT_EQ(remembered(joined), c.rememberedOnJoining);
        left->removeWorldObject(leaving);
        EXPECT_EQ(leaving->project(), nullptr);
        EXPECT_EQ(remembered(left), c.rememberedOnLeaving);
    }
    db->setProjectDbName(vc_String());
}

}  // namespace
