// The user-defined column filter: the filter text it writes and reads back,
// the two boxes that join a second comparison, and the condition it judges
// cell values by.

#include "table_view_test_world.h"

#include "win_test_support.h"
#include "zel_AutoFilterDialog.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyValueBox.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

namespace zel_AutoFilterDialog_test_cpp {

using tableviewtest::TableViewWorld;

struct Condition {
    const wchar_t* op1;
    const wchar_t* text1;
    int join;  // 0 none, 1 and, 2 or
    const wchar_t* op2;
    const wchar_t* text2;
};

class AutoFilterTest : public TableViewWorld {
protected:
    std::unique_ptr<zel_AutoFilterDialog> prepared()
    {
        auto dialog = std::make_unique<zel_AutoFilterDialog>(host.get());
        // An empty text reads as nothing: the dialog comes up prepared.
        dialog->setFromFilterText(vc_String(L""), nullptr);
        EXPECT_NE(dialog->loadedDialog(), nullptr);
        return dialog;
    }
    static void set(zel_AutoFilterDialog& dialog, const Condition& c)
    {
        dialog.firstOperator()->setSelection(dialog.firstOperator()->find(c.op1));
        dialog.firstText()->setShownText(c.text1);
        if (c.join == 1)
            dialog.andBox()->clicked();
        if (c.join == 2)
            dialog.orBox()->clicked();
        if (c.join != 0) {
            dialog.secondOperator()->setSelection(dialog.secondOperator()->find(c.op2));
            dialog.secondText()->setShownText(c.text2);
        }
    }
    static Condition read(zel_AutoFilterDialog& dialog)
    {
        static std::wstring texts[4];
        texts[0] = dialog.firstOperator()->selectedText();
        texts[1] = dialog.firstText()->selectedText();
        texts[2] = dialog.secondOperator()->selectedText();
        texts[3] = dialog.secondText()->selectedText();
        const int join = dialog.andBox()->isChecked() ? 1 : dialog.orBox()->isChecked() ? 2 : 0;
        return Condition{texts[0].c_str(), texts[1].c_str(), join, texts[2].c_str(), texts[3].c_str()};
    }
    wintest::ScopedEnv layouts{"VRF_PATH", infotest::layerLayouts()};
};

TEST_F(AutoFilterTest, EveryConditionIsWrittenAsAFilterTextAndReadBackTheSame)
{
    const struct {
        Condition condition;
        const wchar_t* text;
    } cases[] = {
        {{L">=", L"100", 0, L"", L""}, L"('>='100)"},
        {{L"<", L"7", 0, L"", L""}, L"('<'7)"},
        {{L">", L"10", 1, L"<=", L"20"}, L"('>'10<&>'<='20)"},
        {{L"=", L"a", 2, L"<>", L"b"}, L"('='a<|>'<>'b)"},
        {{L"=", L"", 0, L"", L""}, L"('=')"},
        {{L"=", L" 5)", 0, L"", L""}, L"('=' 5))"},
        // Texts the plain form cannot carry go in double quotes.
        {{L"=", L"a<&>b", 0, L"", L""}, L"('='\"a<&>b\")"},
        {{L"<>", L"x<|>y", 1, L"=", L"z"}, L"('<>'\"x<|>y\"<&>'='z)"},
        {{L"=", L"it's", 2, L">", L"p<&>q"}, L"('='\"it's\"<|>'>'\"p<&>q\")"},
        {{L"=", L"\"quoted\"", 0, L"", L""}, L"('='\"\"\"quoted\"\"\")"},
        {{L"=", L"say \"hi\"", 0, L"", L""}, L"('='say \"hi\")"},
    };
    for (const auto& c : cases) {
        const std::string what = tableviewtest::narrow(zel_UcString(c.text));
        auto writer = prepared();
        set(*writer, c.condition);
        EXPECT_EQ(writer->filterText().wstr(), c.text) << what;

        auto reader = std::make_unique<zel_AutoFilterDialog>(host.get());
        ASSERT_TRUE(reader->setFromFilterText(vc_String(c.text), nullptr)) << what;
        const Condition back = read(*reader);
        EXPECT_EQ(std::wstring(back.op1), c.condition.op1) << what;
        EXPECT_EQ(std::wstring(back.text1), c.condition.text1) << what;
        EXPECT_EQ(back.join, c.condition.join) << what;
        if (c.condition.join != 0) {
            EXPECT_EQ(std::wstring(back.op2), c.condition.op2) << what;
            EXPECT_EQ(std::wstring(back.text2), c.condition.text2) << what;
            EXPECT_TRUE(reader->secondText()->isEnabled()) << what;
        }
        EXPECT_EQ(reader->filterText().wstr(), c.text) << what << ": written again the same";
    }
}

TEST_F(AutoFilterTest, ReadingKeepsBlanksAndRefusesTextsOutsideTheGrammar)
{
    auto dialog = std::make_unique<zel_AutoFilterDialog>(host.get());
    ASSERT_TRUE(dialog->setFromFilterText(vc_String(L"('>=' 5)"), nullptr));
    EXPECT_EQ(dialog->firstOperator()->selectedText(), L">=");
    EXPECT_EQ(dialog->firstText()->selectedText(), L" 5") << "the leading blank stays";
    EXPECT_EQ(zel_AutoFilterDialog::operatorCode(dialog->firstOperator()), 3);

    const wchar_t* refused[] = {
        L"('='a",          // no closing parenthesis
        L"'=')",           // no opening
        L"('=",            // the operator is not closed
        L"('?'a)",         // no such operator
        L"('='a<&>=b)",    // no quote after the connector
        L"('='a<|>'=b)",   // the second operator is not closed
        L"('='a<&>'~'b)",  // no such second operator
        L"('='a<&>'='b",   // no closing parenthesis after the second
        L"",
    };
    for (const wchar_t* text : refused) {
        auto reader = std::make_unique<zel_AutoFilterDialog>(host.get());
        EXPECT_FALSE(reader->setFromFilterText(vc_String(text), nullptr)) << tableviewtest::narrow(zel_UcString(text));
    }
}

TEST_F(AutoFilterTest, AtMostOneBoxIsCheckedAndTheSecondComparisonFollowsThem)
{
    // The dialog is not shown: the clicks go to the boxes as the kit passes
    // them on.
    auto dialog = prepared();
    EXPECT_FALSE(dialog->secondOperator()->isEnabled()) << "a new dialog offers one comparison";
    EXPECT_FALSE(dialog->secondText()->isEnabled());
    dialog->andBox()->clicked();
    EXPECT_TRUE(dialog->andBox()->isChecked());
    EXPECT_TRUE(dialog->secondText()->isEnabled());
    dialog->orBox()->clicked();
    EXPECT_TRUE(dialog->orBox()->isChecked());
    EXPECT_FALSE(dialog->andBox()->isChecked());
    EXPECT_TRUE(dialog->secondOperator()->isEnabled());
    dialog->orBox()->clicked();
    EXPECT_FALSE(dialog->orBox()->isChecked());
    EXPECT_FALSE(dialog->secondOperator()->isEnabled());
    EXPECT_FALSE(dialog->secondText()->isEnabled());
}

TEST_F(AutoFilterTest, TheConditionJudgesCellValues)
{
    // Position 0 carries "Water" as its medium.
    zel_Property* water = all[0]->getProperty(zel_UcString(L"TV_MEDIUM"));
    ASSERT_NE(water, nullptr);
    const struct {
        Condition condition;
        bool matches;
    } cases[] = {
        {{L"=", L"Water", 0, L"", L""}, true},      {{L"<>", L"Water", 0, L"", L""}, false},
        {{L"=", L"Oil", 0, L"", L""}, false},       {{L"=", L"Water", 1, L"=", L"Oil"}, false},
        {{L"=", L"Water", 1, L"<>", L"Oil"}, true}, {{L"=", L"Oil", 1, L"=", L"Water"}, false},
        {{L"=", L"Oil", 2, L"=", L"Water"}, true},  {{L"=", L"Water", 2, L"=", L"Oil"}, true},
        {{L"=", L"Oil", 2, L"=", L"Steam"}, false},
    };
    for (const auto& c : cases) {
        auto dialog = prepared();
        set(*dialog, c.condition);
        const std::string what = tableviewtest::narrow(zel_UcString(dialog->filterText().wstr().c_str()));
        EXPECT_EQ(dialog->matches(water), c.matches) << what;
        EXPECT_FALSE(dialog->matches(nullptr)) << "a row without the value fails";
    }
    all[0]->deleteProperty(water);
}

TEST_F(AutoFilterTest, TheTypeNameTestIgnoresCase)
{
    auto dialog = prepared();
    const std::wstring pipe = zel_LangInterface::langStr(vc_String("ZEL-PIPE")).wstr();
    std::wstring upper;
    for (wchar_t c : pipe)
        upper += wchar_t(std::towupper(c));
    set(*dialog, Condition{L"=", upper.c_str(), 0, L"", L""});
    EXPECT_TRUE(dialog->matchesTypeName(all[0]));
    EXPECT_FALSE(dialog->matchesTypeName(all[10]));
    set(*dialog, Condition{L"=", upper.c_str(), 1, L"=", L"other"});
    EXPECT_FALSE(dialog->matchesTypeName(all[0])) << "and: both texts must name it";
}

}  // namespace zel_AutoFilterDialog_test_cpp
