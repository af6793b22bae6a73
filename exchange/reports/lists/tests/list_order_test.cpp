// The order of list rows: a list value may come in any order (a walk of the
// model hands its objects over in the order they lie in memory, which
// differs from run to run), and the list has the same rows in the same order
// whatever that order was: the objects' database order, and within it what
// the row template's sort and sum fields make of it.

#include "list_test_world.h"

#include "../../documents/tests/rtf_recording_engine.h"
#include "rtfInterface.h"
#include "zel_ListProperty.h"
#include "zel_TableLine.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace list_order_test {

std::wstring wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// The CSV text with the lines of equal keys in name order, and the names
// that a line of sums joins with "+" in name order too: what the rows hold,
// whatever the order of objects with equal sort keys.
std::string sortedWithin(const std::string& csv)
{
    std::vector<std::string> lines;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        const std::size_t from = line.find(';');
        const std::size_t to = line.find(';', from + 1);
        if (from != std::string::npos && to != std::string::npos && line.find('+') != std::string::npos) {
            std::vector<std::string> names;
            std::istringstream joined(line.substr(from + 1, to - from - 1));
            for (std::string name; std::getline(joined, name, '+');)
                names.push_back(name);
            std::sort(names.begin(), names.end());
            std::string sorted;
            for (const std::string& name : names)
                sorted += (sorted.empty() ? "" : "+") + name;
            line = line.substr(0, from + 1) + sorted + line.substr(to);
        }
        lines.push_back(line);
    }
    // Lines of equal keys (the first column) stand together; among them the
    // order is the sorter's.
    for (std::size_t run = 0; run < lines.size();) {
        std::size_t end = run + 1;
        const std::string key = lines[run].substr(0, lines[run].find(';'));
        while (end < lines.size() && lines[end].substr(0, lines[end].find(';')) == key)
            ++end;
        std::sort(lines.begin() + long(run), lines.begin() + long(end));
        run = end;
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class ListOrder : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // Made in this order, so their database order is Q1 ... Q6.
        for (int i = 1; i <= 6; ++i) {
            zel_WorldObject* pipe = make(i % 2 ? "ZEL-PIPE" : "ZEL-PLNT", (L"Q" + std::to_wstring(i)).c_str());
            set(pipe, "DESCRIPTION", i < 4 ? L"first" : L"second");
            pipes.push_back(pipe);
        }
    }

    // The list of a line whose list value "P_objects" holds the pipes in the
    // given order, from the main template into out/<output>; its bytes.
    std::string list(const std::vector<int>& order, const std::string& mainTemplate, const std::string& output)
    {
        vc_Collection<zel_PropertyObject> objects;
        for (int i : order)
            objects.append(pipes[std::size_t(i - 1)]);
        zel_TableLine line(zel_UcString(L"objects"));
        auto* value = new zel_ListProperty("P_objects", L"", &line);
        value->setValueList(objects);
        line.setPropertyFrom(value);
        zel_ListToRtf& generator = newLister();
        generator.setRecalcAnswer(0);
        generator.generate(&line, zel_UcString(wide(reportFolder() + "/" + mainTemplate).c_str()),
                           zel_UcString(wide(reportFolder()).c_str()),
                           zel_UcString(wide(outFolder() + "/" + output).c_str()));
        EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready);
        return readFile(outFolder() + "/" + output);
    }

    std::vector<zel_WorldObject*> pipes;
};

// Two runs over the same objects that the model hands over in two orders:
// the same CSV lists, plain, sorted and summed.
TEST_F(ListOrder, AListHasTheSameRowsInTheSameOrderWhateverOrderItsObjectsCameIn)
{
    writeFile(reportFolder() + "/main.csv", "Name;Type\n$P_objects<row.csv>$");
    writeFile(reportFolder() + "/row.csv", "$P_name$;$P_type$\n");
    writeFile(reportFolder() + "/sorted.csv", "Name;Type\n$P_objects<sortrow.csv>$");
    writeFile(reportFolder() + "/sortrow.csv", "$SORTHIDE(DESCRIPTION,DSC)$$DESCRIPTION$;$P_name$\n");
    writeFile(reportFolder() + "/summed.csv", "Type;Names;Count\n$P_objects<sumrow.csv>$");
    writeFile(reportFolder() + "/sumrow.csv", "$SORTHIDE(P_type,ASC)$$P_type$;$ADD(P_name,+)$;$SUM$\n");
    // Objects whose sort keys are equal come in the sorter's order, the same
    // for the same list: which one is first is not pinned here, only what
    // each row holds.
    const struct {
        const char* mainTemplate;
        const char* expected;
    } cases[] = {
        {"main.csv", "Name;Type\nQ1;ZEL-PIPE\nQ2;ZEL-PLNT\nQ3;ZEL-PIPE\nQ4;ZEL-PLNT\nQ5;ZEL-PIPE\nQ6;ZEL-PLNT\n\n"},
        {"sorted.csv", "Name;Type\nsecond;Q4\nsecond;Q5\nsecond;Q6\nfirst;Q1\nfirst;Q2\nfirst;Q3\n\n"},
        {"summed.csv", "Type;Names;Count\nZEL-PIPE;Q1+Q3+Q5;3\nZEL-PLNT;Q2+Q4+Q6;3\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainTemplate);
        const std::string first = list({3, 1, 6, 2, 5, 4}, c.mainTemplate, "first.csv");
        const std::string second = list({5, 2, 4, 6, 1, 3}, c.mainTemplate, "second.csv");
        const std::string stored = list({1, 2, 3, 4, 5, 6}, c.mainTemplate, "stored.csv");
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, stored);
        EXPECT_EQ(sortedWithin(first), c.expected);
    }
}

// A document list takes its rows in the same order, plain and table-only.
TEST_F(ListOrder, ADocumentListHasItsRowsInTheDatabaseOrder)
{
    rtftest::RecordingEngine engine;
    rtfInterface::setDriver(L"RTF");
    const std::string header = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    writeFile(reportFolder() + "/main.rtf", header + "\\pard $P_objects<row.rtf>$\\pard End\\par}");
    writeFile(reportFolder() + "/row.rtf", header + "\\pard [$P_name$]\\par }");
    writeFile(reportFolder() + "/table.rtf", header + "\\pard $P_objects<tablerow.rtf>$\\pard End\\par}");
    writeFile(reportFolder() + "/tablerow.rtf",
              header + "{\\*\\userprops {\\propname reportProp_1}\\proptype30{\\staticval hasTableOnly}}\n"
                       "\\trowd\\cellx2000\\intbl $P_name$\\cell\\row\n}");
    list({3, 1, 6, 2, 5, 4}, "main.rtf", "list.rtf");
    EXPECT_EQ(rtfText::plainText(rtfText::readFile(wide(outFolder() + "/list.rtf"))),
              L"[Q1]\n[Q2]\n[Q3]\n[Q4]\n[Q5]\n[Q6]\nEnd\n");
    list({5, 2, 4, 6, 1, 3}, "table.rtf", "table.rtf");
    const std::vector<std::vector<std::wstring>> rows = {{L"Q1"}, {L"Q2"}, {L"Q3"}, {L"Q4"}, {L"Q5"}, {L"Q6"}};
    EXPECT_EQ(rtfText::tableRows(rtfText::readFile(wide(outFolder() + "/table.rtf"))), rows);
    rtfInterface::setDriver(nullptr);
}

}  // namespace list_order_test
