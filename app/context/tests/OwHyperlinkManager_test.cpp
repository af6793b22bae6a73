#include "OwHyperlinkManager.h"

#include "app_test_support.h"

#include "ow_ContextServices.h"

namespace {

class HyperlinkTest : public apptest::AppWorld {
protected:
    void SetUp() override
    {
        AppWorld::SetUp();
        apptest::writeBytes(dir.file("cfg/hyperlink.cfg"), "[DOCLINK]\r\n"
                                                           "ZEL-PIPE=*.pdf;*.dwg\r\n"
                                                           "[WEBLINK]\r\n"
                                                           "*=DOC*\r\n"
                                                           "ZEL-PUMP=http://%\r\n");
    }

    bool allowed(const char* property, const char* type, const char* value)
    {
        return manager.isAllowedValue(vc_String(property), vc_String(type), vc_String(value));
    }

    OwHyperlinkManager manager;
};

struct Case {
    const char* property;
    const char* type;
    const char* value;
    bool allowed;
};

class HyperlinkCases : public HyperlinkTest, public testing::WithParamInterface<Case> {};

TEST_P(HyperlinkCases, AllowsOnlyValuesOfTheConfiguredPatterns)
{
    const Case& c = GetParam();
    EXPECT_EQ(allowed(c.property, c.type, c.value), c.allowed) << c.property << " " << c.type << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, HyperlinkCases,
    testing::Values(Case{"DOCLINK", "ZEL-PIPE", "drawing.pdf", true}, Case{"DOCLINK", "ZEL-PIPE", "plan.DWG", true},
                    Case{"DOCLINK", "ZEL-PIPE", "notes.txt", false},
                    Case{"doclink", "zel-pipe", "notes.txt", false},  // names without letter case
                    Case{"DOCLINK", "ZEL-PUMP", "notes.txt", true},   // no key for the type, no "*"
                    Case{"WEBLINK", "ZEL-TANK", "DOC-17", true}, Case{"WEBLINK", "ZEL-TANK", "doc-17", true},
                    Case{"WEBLINK", "ZEL-TANK", "XDOC", false},
                    Case{"WEBLINK", "ZEL-PUMP", "DOC-17", false},  // the type's own key wins over "*"
                    Case{"OTHER", "ZEL-PIPE", "anything", true}),
    [](const testing::TestParamInfo<Case>& info) {
        return "Case" + std::to_string(info.index) + (info.param.allowed ? "Allowed" : "Refused");
    });

TEST_F(HyperlinkTest, NullPropertyOrObjectIsRefused)
{
    int dummy = 0;
    EXPECT_FALSE(manager.isAllowedValue(nullptr, reinterpret_cast<zel_PropertyObject*>(&dummy)));
    EXPECT_FALSE(manager.isAllowedValue(reinterpret_cast<zel_Property*>(&dummy), nullptr));
}

// The object model's reading of a property value: its name, its value and
// its object's type code, or nothing.
class PropertyReader : public ow_ModelServices {
public:
    bool describeProperty(zel_Property*, zel_PropertyObject*, vc_String& name, vc_String& typeCode,
                          vc_String& value) override
    {
        if (!readable)
            return false;
        name = vc_String(L"DOCLINK");
        typeCode = vc_String(L"ZEL-PIPE");
        value = vc_String(text);
        return true;
    }
    bool readable = true;
    const wchar_t* text = L"";
};

TEST_F(HyperlinkTest, APropertyOfAnObjectIsCheckedByItsNameTypeAndValue)
{
    PropertyReader reader;
    ow_ModelServices::install(&reader);
    int property = 0, object = 0;
    auto check = [&] {
        return manager.isAllowedValue(reinterpret_cast<zel_Property*>(&property),
                                      reinterpret_cast<zel_PropertyObject*>(&object));
    };
    reader.text = L"drawing.pdf";
    EXPECT_TRUE(check());
    reader.text = L"notes.txt";
    EXPECT_FALSE(check());
    reader.readable = false;
    EXPECT_TRUE(check()) << "a property that cannot be read is not restricted";
    ow_ModelServices::install(nullptr);
}

TEST_F(HyperlinkTest, TheFileIsReadAgainAtEveryCheck)
{
    EXPECT_FALSE(allowed("DOCLINK", "ZEL-PIPE", "notes.txt"));
    apptest::writeBytes(dir.file("cfg/hyperlink.cfg"), "[DOCLINK]\r\nZEL-PIPE=*.txt\r\n");
    EXPECT_TRUE(allowed("DOCLINK", "ZEL-PIPE", "notes.txt"));
    std::remove(dir.file("cfg/hyperlink.cfg").c_str());
    EXPECT_TRUE(allowed("DOCLINK", "ZEL-PIPE", "notes.exe")) << "without the file nothing is restricted";
}

}  // namespace
