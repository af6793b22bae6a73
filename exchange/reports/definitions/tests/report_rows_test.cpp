// The rows of a report table: merged rows match what comparing every object
// with every row gives, rows without any column set stay apart, objects are
// translated once per report, and the recalculation before a report runs
// only when it is asked for or decided.

#include "../../lists/tests/list_test_world.h"

#include "owu_ObjectExport.h"
#include "owu_ReportRecalculation.h"

#include "ow_GlobalContext.h"
#include "ow_NamedContainer.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace report_rows_test {

std::string narrow(const std::wstring& text)
{
    return std::string(vc_String(text).asChar());
}

std::string rowsText(vc_Collection<zel_PropertyObject>& rows)
{
    std::string text;
    for (std::uint32_t i = 0; i < rows.count(); ++i) {
        vc_Collection<zel_Property> values;
        rows.at(i)->getProperties(values, 0);
        text += rows.at(i)->type().asChar();
        for (std::uint32_t v = 0; v < values.count(); ++v)
            text += std::string("|") + values.at(v)->name().asChar() + "=" + narrow(values.at(v)->value().asWChar());
        text += "\n";
    }
    return text;
}

void destroyRows(vc_Collection<zel_PropertyObject>& rows)
{
    for (std::uint32_t i = 0; i < rows.count(); ++i)
        delete rows.at(i);
    rows.clear();
}

// A configuration variable for the time of a test.
class ScopedSetting {
public:
    ScopedSetting(const char* name, const char* value) : m_name(name)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedSetting() { unsetenv(m_name.c_str()); }

private:
    std::string m_name;
};

// A registered error manager that answers questions as told and keeps what
// it was asked and shown.
class ScriptedManager : public zel_ErrorManager {
public:
    ScriptedManager() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ScriptedManager() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    bool askYesNo(zel_UcString) override
    {
        ++questions;
        return reply == 1;
    }
    int32_t askYesNoRemembered(zel_UcString) override
    {
        ++rememberedQuestions;
        return reply;
    }
    void beginWait(const wchar_t* text) override { progress.push_back("title " + narrow(text)); }
    void waitProgress(const wchar_t* text, int32_t position) override
    {
        progress.push_back(std::to_string(position) + " " + narrow(text));
    }
    void waitText(const wchar_t* text) override { progress.push_back("end " + narrow(text)); }

    int reply = 0;
    int questions = 0;
    int rememberedQuestions = 0;
    std::vector<std::string> progress;
};

class ReportRows : public listtest::ListTest {
protected:
    // A pipe with the values given (null: the pipe lacks the property).
    zel_WorldObject* pipe(const wchar_t* name, const wchar_t* description, const wchar_t* count, const wchar_t* weight)
    {
        zel_WorldObject* object = make("ZEL-PIPE", name);
        if (description)
            set(object, "DESCRIPTION", description);
        if (count)
            set(object, "COUNT", count);
        if (weight)
            set(object, "WEIGHT", weight);
        return object;
    }

    static void useColumns(owu_ObjectExport& report, const wchar_t* name, const wchar_t* columns)
    {
        report.columnSetNames.push_back(vc_String(name));
        report.columnSets.emplace_back(vc_String(columns), vc_String(L";"));
    }

    // Merging as written down first: every object compared with the rows
    // begun before it, first row first.
    static std::string mergedByComparingAll(owu_ObjectExport& report, vc_Collection<zel_PropertyObject> objects)
    {
        const vc_TokenString added(vc_String(report.addColumns.asWChar()), vc_String(L","));
        std::vector<std::unique_ptr<zel_TableLine>> lines;
        std::vector<std::vector<zel_Property*>> compared, sums;
        std::vector<int> counts;
        std::vector<zel_PropertyObject*> work;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            work.push_back(objects.at(i));
        while (!work.empty()) {
            zel_PropertyObject* first = work.front();
            work.erase(work.begin());
            auto line = std::make_unique<zel_TableLine>();
            line->setType(first->type().asChar());
            std::vector<zel_Property*> rowCompared, rowSums;
            for (const vc_String& column : report.rowColumns(first->type(), 1)) {
                zel_Property* own = first->getProperty(zel_UcString(column.asWChar()));
                const zel_String name(column.asChar());
                if (added.findWord(column) < 0) {
                    auto* value = new zel_Property(name, own ? own->value() : zel_UcString(L""), first);
                    line->setPropertyFrom(value);
                    rowCompared.push_back(value);
                } else if (own) {
                    auto* value = new zel_Property(name, own->value(), first);
                    line->setPropertyFrom(value);
                    rowSums.push_back(value);
                }
                if (own)
                    first->deleteProperty(own);
            }
            int count = 1;
            for (std::size_t w = 0; w < work.size();) {
                zel_PropertyObject* other = work[w];
                bool same = true;
                for (zel_Property* value : rowCompared) {
                    zel_Property* own = other->getProperty(zel_UcString(value->name().asChar()));
                    same = same && owu_ObjectExport::isSameRowValue(own, value);
                    if (own)
                        other->deleteProperty(own);
                }
                if (!same) {
                    ++w;
                    continue;
                }
                for (zel_Property* sum : rowSums)
                    if (zel_Property* own = other->getProperty(zel_UcString(sum->name().asChar()))) {
                        *sum += *own;
                        other->deleteProperty(own);
                    }
                ++count;
                work.erase(work.begin() + static_cast<long>(w));
            }
            line->setPropertyText(vc_String(L"SUM"), vc_String(std::to_wstring(count)), false);
            lines.push_back(std::move(line));
        }
        vc_Collection<zel_PropertyObject> rows;
        for (auto& line : lines)
            rows.append(line.get());
        return rowsText(rows);
    }
};

// Texts that read as numbers, numbers written two ways, empty and missing
// values: the rows found by their values are the rows of comparing all.
TEST_F(ReportRows, MergedRowsAreThoseOfComparingEveryObjectWithEveryRow)
{
    const wchar_t* descriptions[] = {L"Feed", L"5", L"", nullptr, L"5.0", L"Return"};
    const wchar_t* counts[] = {L"5", L"0", nullptr, L"7", L"05"};
    const wchar_t* weights[] = {L"1.5", L"2", nullptr, L"0.25"};
    vc_Collection<zel_PropertyObject> objects;
    for (int i = 0; i < 60; ++i) {
        const std::wstring name = L"M-" + std::to_wstring(i);
        objects.append(pipe(name.c_str(), descriptions[(i * 7) % 6], counts[(i * 3 + i / 6) % 5], weights[i % 4]));
    }
    // Plants have a set of their own, compared on fewer columns.
    for (int i = 0; i < 6; ++i) {
        zel_WorldObject* plant = make("ZEL-PLNT", (L"PL-" + std::to_wstring(i)).c_str());
        set(plant, "DESCRIPTION", descriptions[i % 6] ? descriptions[i % 6] : L"Feed");
        objects.insertAt(static_cast<std::uint32_t>(i * 9), plant);
    }

    for (const wchar_t* add : {L"WEIGHT", L"", L"WEIGHT,COUNT"}) {
        owu_ObjectExport report;
        useColumns(report, L"ZEL-PLNT", L"DESCRIPTION;P_loid;SUM");
        useColumns(report, L"STANDARD", L"DESCRIPTION;COUNT;WEIGHT");
        report.addColumns.assign(vc_String(add));
        report.sumRows = true;

        const std::string expected = mergedByComparingAll(report, objects);
        vc_Collection<zel_PropertyObject> rows = objects;
        report.mergeRows(rows, 1);
        EXPECT_EQ(rowsText(rows), expected) << narrow(add);
        EXPECT_LT(rows.count(), objects.count());
        destroyRows(rows);
    }
}

// Without a "STANDARD" set and without a set of the first object's type a
// row has no columns to compare: every object falls into that one row,
// whose "SUM" is their number.
TEST_F(ReportRows, ObjectsWithoutAnyColumnSetAllFallIntoOneRow)
{
    owu_ObjectExport report;
    report.sumRows = true;
    useColumns(report, L"ZEL-PLNT", L"DESCRIPTION");
    vc_Collection<zel_PropertyObject> rows;
    rows.append(P1);
    rows.append(P2);
    rows.append(E);
    report.mergeRows(rows, 1);
    EXPECT_EQ(rowsText(rows), "ZEL-PIPE|SUM=3\n");
    destroyRows(rows);

    // A set whose every column is added up sums all its objects on purpose.
    useColumns(report, L"ZEL-PIPE", L"COUNT");
    report.addColumns.assign(vc_String(L"COUNT"));
    rows.append(P1);
    rows.append(P2);
    rows.append(E);
    report.mergeRows(rows, 1);
    EXPECT_EQ(rowsText(rows), "ZEL-PIPE|COUNT=8|SUM=3\n");
    destroyRows(rows);
}

TEST_F(ReportRows, FiltersKeepTheObjectsOfAnAlternative)
{
    struct Case {
        const wchar_t* filter;
        const char* kept;
    } cases[] = {
        {L"", "PIPE-1 PIPE-2 PIPE-3"},
        {L"COUNT;>;4", "PIPE-2 PIPE-3"},  // PIPE-3 lacks COUNT: the condition holds
        {L"COUNT;>;4&P_name;<>;PIPE-3,P_name;=;PIPE-1", "PIPE-1 PIPE-2"},
        {L"COUNT;<;ZERO", "PIPE-3"},  // another property of the same object
        {L"COUNT;~;4", "PIPE-3"},     // an unknown operator fails, unless the property is missing
    };
    for (const Case& c : cases) {
        owu_ObjectExport report;
        vc_Collection<zel_PropertyObject> objects;
        objects.append(P1);
        objects.append(P2);
        objects.append(E);
        report.prepareTableObjects(nullptr, vc_TokenString(vc_String(c.filter), vc_String(L",")), vc_TokenString(), 1,
                                   objects);
        std::string kept;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            kept += std::string(i ? " " : "") + narrow(valueOf(objects.at(i), "P_name"));
        EXPECT_EQ(kept, c.kept) << narrow(c.filter);
    }
}

// Each object is translated once per export object, also when two tables
// list it; a further export object translates again.
TEST_F(ReportRows, EveryObjectIsTranslatedOncePerReport)
{
    writeFile(cfgFolder() + "/pipes.dic", "German;English\r\nZulauf;Feed line (en)\r\nRuecklauf;Return line (en)\r\n");
    writeFile(cfgFolder() + "/pipes.cts", "ZEL-PIPE;DESCRIPTION;DESCRIPTION_EN\r\n");
    define("DESCRIPTION_EN", "ZEL-PIPE", 0);
    set(P1, "DESCRIPTION_EN", L"");
    set(project, "LANGUAGE", L"German");
    set(project, "LANGUAGE2", L"English");
    set(project, "DICTIONARYFILE", L"pipes");
    set(project, "CTSFILE", L"pipes");
    set(P1, "DESCRIPTION", L"Zulauf");

    {
        owu_ObjectExport untranslated;  // mode 1
        untranslated.translateForReport(P1);
        EXPECT_EQ(valueOf(P1, "DESCRIPTION_EN"), L"");
        EXPECT_EQ(untranslated.translatedObjects.count(), 0u);
    }
    owu_ObjectExport report;
    report.translationMode = 0;
    for (int table = 1; table <= 2; ++table) {
        vc_Collection<zel_PropertyObject> objects;
        objects.append(P1);
        report.prepareTableObjects(nullptr, vc_TokenString(), vc_TokenString(), table, objects);
        EXPECT_EQ(valueOf(P1, "DESCRIPTION_EN"), table == 1 ? L"Feed line (en)" : L"") << table;
        // A changed text and an emptied translation: the report has
        // translated the object already and does not again.
        set(P1, "DESCRIPTION", L"Ruecklauf");
        set(P1, "DESCRIPTION_EN", L"");
    }
    EXPECT_EQ(valueOf(P1, "DESCRIPTION_EN"), L"");
    EXPECT_EQ(report.translatedObjects.count(), 1u);

    owu_ObjectExport next;
    next.translationMode = 0;
    next.translateForReport(P1);
    EXPECT_EQ(valueOf(P1, "DESCRIPTION_EN"), L"Return line (en)");
}

// Whether the objects are recalculated (a recalculation clears the mark of
// stale calculated values on the plant and the pipes below it) and whether
// a question was asked.
TEST_F(ReportRows, RecalculationRunsOnlyWhenAskedForOrDecided)
{
    struct Case {
        const char* name;
        const char* calcAlways;
        const char* refresh;
        bool withoutAsking;
        bool askRecalc;
        const wchar_t* remembered;
        int reply;
        int answerBefore;
        bool recalculated;
        int questions;
        int rememberedQuestions;
        const wchar_t* rememberedAfter;
    } cases[] = {
        {"decided yes", nullptr, nullptr, false, false, L"", 0, 1, true, 0, 0, L""},
        {"decided no", nullptr, nullptr, false, false, L"", 1, 0, false, 0, 0, L""},
        {"without asking", nullptr, nullptr, true, false, L"", 0, -1, true, 0, 0, L""},
        {"refresh on report", nullptr, "ON", false, false, L"", 0, -1, true, 0, 0, L""},
        {"calculated always", "ON", nullptr, true, false, L"", 1, 1, false, 0, 0, L""},
        {"asked: yes", nullptr, nullptr, false, false, L"", 1, -1, true, 1, 0, L""},
        {"asked: no", nullptr, nullptr, false, false, L"", 0, -1, false, 1, 0, L""},
        {"remembered no", nullptr, nullptr, false, true, L"0", 1, -1, false, 0, 0, L"0"},
        {"remembered yes", nullptr, nullptr, false, true, L"1", 0, -1, true, 0, 0, L"1"},
        {"yes, to remember", nullptr, nullptr, false, true, L"", 11, -1, true, 0, 1, L"1"},
        {"no, to remember", nullptr, nullptr, false, true, L"", 10, -1, false, 0, 1, L"0"},
    };
    for (const Case& c : cases) {
        ScopedSetting always("CALC_ALWAYS", c.calcAlways);
        ScopedSetting refresh("REFRESH_ON_REPORT", c.refresh);
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"MULTIREV_RECALC"), vc_String(c.remembered));
        for (zel_WorldObject* object : {PL, P1, P2})
            object->setOptionBits(0x04, true);
        ScriptedManager manager;
        manager.reply = c.reply;

        owu_ObjectExport report;
        report.recalcWithoutAsking = c.withoutAsking;
        report.askRecalc = c.askRecalc;
        int answer = c.answerBefore;
        report.recalculateForReport(PL, answer);
        EXPECT_EQ(!PL->hasOptionBits(0x04), c.recalculated) << c.name;
        EXPECT_EQ(!P2->hasOptionBits(0x04), c.recalculated) << c.name;
        EXPECT_EQ(manager.questions, c.questions) << c.name;
        EXPECT_EQ(manager.rememberedQuestions, c.rememberedQuestions) << c.name;
        EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), vc_String(L"MULTIREV_RECALC")).wstr(), c.rememberedAfter)
            << c.name;
        if (c.recalculated) {
            EXPECT_EQ(answer, 0) << c.name << ": a second call does not recalculate again";
            P1->setOptionBits(0x04, true);
            report.recalculateForReport(PL, answer);
            EXPECT_TRUE(P1->hasOptionBits(0x04)) << c.name;
        }
    }
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"MULTIREV_RECALC"), vc_String());
}

TEST_F(ReportRows, WithoutAManagerNothingIsAskedNorRecalculated)
{
    ow_GlobalContext::instance().setErrorManager(nullptr);
    for (bool askRecalc : {false, true}) {
        owu_ObjectExport report;
        report.askRecalc = askRecalc;
        int answer = -1;
        PL->setOptionBits(0x04, true);
        report.recalculateForReport(PL, answer);
        EXPECT_TRUE(PL->hasOptionBits(0x04)) << askRecalc;
        EXPECT_EQ(answer, askRecalc ? 0 : -1);
    }
}

// The list generator's variant recalculates at every call while its answer
// is 1.
TEST_F(ReportRows, TheListGeneratorRecalculatesAtEveryCallWhileItsAnswerIsYes)
{
    owu_ReportRecalculation how;
    how.firstRecalculateFlag = true;
    how.answerDoneAfterwards = false;
    how.reportOtherFailures = false;
    how.unit = "OLISTRTF";
    int answer = 1;
    for (int call = 0; call < 2; ++call) {
        P1->setOptionBits(0x04, true);
        how.run(PL, answer);
        EXPECT_FALSE(P1->hasOptionBits(0x04)) << call;
        EXPECT_EQ(answer, 1);
    }
}

// With values calculated on demand, the run in "Kovel" shows about fifteen
// steps of its progress, the first for the first object.
TEST_F(ReportRows, OnDemandValuesShowTheirProgressInKovel)
{
    ScopedSetting onDemand("CALC_ON_DEMAND", "ON");
    for (int i = 0; i < 40; ++i) {
        zel_WorldObject* more = make("ZEL-PIPE", (L"D-" + std::to_wstring(i)).c_str());
        link(PL, more);
    }
    ow_GlobalContext& context = ow_GlobalContext::instance();
    const zel_String application = context.applicationName();
    for (const char* name : {"Kovel", "Other"}) {
        context.setApplicationName(zel_String(name));
        ScriptedManager manager;
        owu_ObjectExport report;
        int answer = 1;
        report.recalculateForReport(PL, answer);
        if (std::string(name) == "Kovel") {
            ASSERT_GE(manager.progress.size(), 4u);
            // the plant, its two pipes and the forty more
            EXPECT_EQ(manager.progress[2], "0 1 / 43");
            // title, opening step, fifteen steps, end
            EXPECT_EQ(manager.progress.size(), 18u);
            EXPECT_EQ(manager.progress.back().rfind("end ", 0), 0u);
        } else {
            EXPECT_TRUE(manager.progress.empty());
        }
    }
    context.setApplicationName(application);
}

// The user's report container is found by its type and the user's name, both
// bound as values of the query: a name with quotes finds its own container,
// and two reports in a row reuse it, emptied.
TEST_F(ReportRows, EachUserHasOneReportContainerFoundByName)
{
    ScopedSetting on("REPORTCONTAINER", "ON");
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setCurrentProject(project, false);
    const vc_String user = vc_Environment::userName();
    ow_NamedContainer* first = nullptr;
    for (const wchar_t* name : {L"o'brien\" or 1=1 --", L"o'brien\" or 1=1 --", L"anna"}) {
        vc_Environment::setUserName(vc_String(name));
        owu_ObjectExport report;
        report.selectUserReportContainer();
        ow_NamedContainer* container = context.reportContainer();
        ASSERT_NE(container, nullptr) << narrow(name);
        EXPECT_EQ(valueOf(container, "P_name"), name);
        EXPECT_EQ(container->objects().size(), 0u) << "emptied at the start of each report";
        vc_Collection<zel_PropertyObject> objects;
        objects.append(P1);
        objects.append(P2);
        report.prepareTableObjects(nullptr, vc_TokenString(), vc_TokenString(), 1, objects);
        EXPECT_EQ(container->objects().size(), 2u);
        if (!first)
            first = container;
        else if (std::wstring(name) != L"anna")
            EXPECT_EQ(container, first) << "the same user's container again";
        else
            EXPECT_NE(container, first);
        context.setReportContainer(nullptr);
    }
    vc_Environment::setUserName(user);

    ScopedSetting off("REPORTCONTAINER", "OFF");
    owu_ObjectExport report;
    report.selectUserReportContainer();
    EXPECT_EQ(context.reportContainer(), nullptr);
}

// The objects a report document stands on become the report's objects when
// there are several of them; document groups, plants and functions do not
// count, and one object (or none) leaves the selection as it was.
TEST_F(ReportRows, AReportsObjectsAreItsDocumentsOwnersOtherThanGroupsPlantsAndFunctions)
{
    const struct {
        const char* what;
        std::vector<const char*> owners;
        int selected;  // -1: the selection stays as it was
    } cases[] = {
        {"two pipes", {"ZEL-PIPE", "ZEL-PIPE"}, 2},
        {"two pipes among a plant, a group and a function",
         {"ZEL-PLNT", "ZEL-PIPE", "VCS-DGRP", "ZEL-PIPE", "VCS-FUNT"},
         2},
        {"one pipe beside a plant, a group and a function", {"ZEL-PIPE", "ZEL-PLNT", "VCS-DGRP", "VCS-FUNT"}, -1},
        {"only a plant", {"ZEL-PLNT"}, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* document = make("ZEL-REPO", (L"R-" + std::to_wstring(++n)).c_str());
        std::vector<zel_PropertyObject*> pipes;
        for (const char* type : c.owners) {
            zel_WorldObject* owner = make(type, (L"O-" + std::to_wstring(++n)).c_str());
            link(owner, document);
            if (std::string(type) == "ZEL-PIPE")
                pipes.push_back(owner);
        }
        owu_ObjectExport report;
        vc_Collection<zel_PropertyObject> before;
        before.append(P1);
        report.setSelectedObjects(before);
        report.takeReportObjects(document);
        std::vector<zel_PropertyObject*> selected;
        for (std::uint32_t i = 0; i < report.selectedObjects.count(); ++i)
            selected.push_back(report.selectedObjects.at(i));
        if (c.selected < 0) {
            EXPECT_EQ(selected, std::vector<zel_PropertyObject*>{P1});
        } else {
            EXPECT_EQ(selected.size(), static_cast<std::size_t>(c.selected));
            std::sort(selected.begin(), selected.end());
            std::sort(pipes.begin(), pipes.end());
            EXPECT_EQ(selected, pipes);
        }
    }
}

// The report's language mode: an output language (mode 3) without a text is
// no translation; the languages are prepared for any other mode, and mode 3
// exchanges key values as a report's.
TEST_F(ReportRows, TheLanguageModeOfAReport)
{
    ow_GlobalContext::instance().setCurrentProject(project, false);
    const struct {
        int mode;
        const wchar_t* language;
        int modeAfter;
        bool prepared;
        const wchar_t* exchangeType;
    } cases[] = {
        {3, L"", 1, false, L""},       {3, nullptr, 1, false, L""},    {3, L"English", 3, true, L"REPORT"},
        {0, L"English", 0, true, L""}, {1, L"English", 1, false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + (c.language ? narrow(c.language) : "null"));
        owu_ObjectExport report;
        report.prepareLanguages(c.mode, c.language);
        EXPECT_EQ(report.translationMode, c.modeAfter);
        EXPECT_EQ(report.languagesPrepared, c.prepared);
        EXPECT_EQ(report.exchangeObjectType.wstr(), c.exchangeType);
        if (c.modeAfter == 3) {
            EXPECT_EQ(report.translationLanguage.wstr(), c.language);
        }
    }
}

}  // namespace report_rows_test
