// The table model's sort ranks its keys once and then compares numbers: the
// order must be the one the heap over the keys' texts gives, ties included,
// for texts whose natural order has its corners (digit runs with leading
// zeros or past 64 bits, case, letters beside the digits' codes, characters
// outside the basic plane), with the natural order's collation off and on.

#include "zel_TableModel_rows_fixture.h"

#include "zel_String.h"

#include <clocale>
#include <string>

namespace {

// Sets the natural order's switch and the C library's collation and
// character classes for one case, and puts them back.
class Collation {
public:
    Collation(bool on, const char* locale) : m_was(useLocaleCollation.load())
    {
        m_collate = std::setlocale(LC_COLLATE, nullptr);
        m_ctype = std::setlocale(LC_CTYPE, nullptr);
        m_set = std::setlocale(LC_COLLATE, locale) != nullptr && std::setlocale(LC_CTYPE, locale) != nullptr;
        useLocaleCollation = on;
    }
    ~Collation()
    {
        useLocaleCollation = m_was;
        std::setlocale(LC_COLLATE, m_collate.c_str());
        std::setlocale(LC_CTYPE, m_ctype.c_str());
    }
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;
    bool set() const { return m_set; }

private:
    bool m_was;
    bool m_set = false;
    std::string m_collate;
    std::string m_ctype;
};

class TableModelSortRanksTest : public tablerows::TableModelRowsTest {
protected:
    ~TableModelSortRanksTest() noexcept override {}
};

TEST_F(TableModelSortRanksTest, RankedKeysSortAsTheHeapOverTheirTexts)
{
    define("ZEL-PIPE", "GRADE", ow_PropertyDataType::TEXT);
    const wchar_t* names[] = {
        L"R01", L"R1", L"r1", L"R001x", L"R1x", L"Rx", L"R", L"", L"R-2", L"R_2", L"R:2", L"R 10", L"R10", L"R9",
        L"\u00c41", L"\u00e41", L"a1", L"\u00df", L"Z", L"z", L"18446744073709551617", L"1", L"99999999999999999999",
        L"1a2", L"1A2", L"01a02", L"\u00e9", L"E", L"R1", L"R01", L"R^", L"R`", L"R~", L"R/9", L"B-7", L"b-07", L"B-10",
        L"x9y", L"x09Y", L"X9y",
        // Alike past their first eight characters or
        // first run.
        L"Pipeline section 10", L"Pipeline section 9", L"pipeline section 9a", L"Pipeline section 009",
        L"Pipeline sectionX", L"Pipeline section", L"12345678901234567890 b", L"12345678901234567890 a",
        L"12345678901234567890", L"7 7 7 7 7 7 7 1", L"7 7 7 7 7 7 7 01", L"7 7 7 7 7 7 7"};
    // The grades hold characters outside the basic plane: sorted by the
    // collation, their keys are compared as texts.
    const wchar_t* grades[] = {L"a", L"A", L"b", L"", L"a1", L"A01", L"b", L"a\U0001F600", L"a\U0001F601", L"a_"};
    int i = 0;
    for (const wchar_t* name : names) {
        row("ZEL-PIPE", name, {{"GRADE", grades[static_cast<std::size_t>(i) % std::size(grades)]}});
        ++i;
    }
    show("P_name;GRADE");

    const struct {
        const char* what;
        bool collation;
        const char* locale;
    } orders[] = {
        {"upper-case codes", false, "C"},
        {"collated in C", true, "C"},
        {"collated in C.UTF-8", true, "C.UTF-8"},
        {"collated in POSIX", true, "POSIX"},
    };
    const std::vector<std::vector<std::pair<int, bool>>> sorts = {
        {{0, true}}, {{0, false}}, {{1, true}, {0, true}}, {{1, false}, {0, false}}, {{0, true}, {1, false}}};
    for (const auto& order : orders) {
        const Collation collation(order.collation, order.locale);
        if (!collation.set())
            continue;
        for (const auto& keys : sorts) {
            model.setObjects(&rows, true);
            for (const auto& [column, up] : keys)
                model.toggleSortColumn(column, up);
            const std::vector<zel_PropertyObject*> before = shownObjects();
            const std::vector<int> expected = heapOrder(keys);
            model.sort();
            std::vector<zel_PropertyObject*> wanted;
            for (int place : expected)
                wanted.push_back(before[static_cast<std::size_t>(place)]);
            EXPECT_EQ(shownObjects(), wanted) << order.what << ", " << keys.size() << " keys, first "
                                              << keys.front().first << (keys.front().second ? " up" : " down");
        }
    }
}

}  // namespace
