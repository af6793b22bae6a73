// Bench program of the formula engine.
//
// On a stored plant of 10,000 world objects (100 pipelines of 99 pipes, each
// pipe with a length, a weight, a nominal size and a position text) it
// evaluates 100,000 formulas of the calculated properties' language through
// the calculation manager's formula evaluator, and prints, in one run:
//   - the evaluation rate per kind of formula (arithmetic terms, IF chains,
//     ROUND(, LEFT(, CONCAT=, MAJPROPERTY( over the pipes, SUM= over each
//     pipeline's 99 pipes) and over all of them;
//   - the reference: the same values computed by hand-written C++ that reads
//     the same properties through getProperty and writes the same result
//     values, so the ratio shows what the formula language itself costs;
//   - the parser alone: the same formula texts parsed without the cache.
// Every formula's result is checked against the reference's.
//
//   bench_formula [--formulas=100000]
// Options of Google Benchmark (--benchmark_...) are accepted and ignored.

#include "PClass.h"
#include "PDOM.h"
#include "VSession.h"
#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "schema_registration.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_CalculationManager.h"
#include "zel_Formula.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::secondsSince;

struct Plant {
    std::vector<zel_WorldObject*> lines;
    std::vector<zel_WorldObject*> pipes;
};

zel_WorldObject* make(PDOM& dom, zel_Project* project, const char* type, const std::wstring& name)
{
    dom.set_default_db("bench.prj");
    auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
    dom.set_default_db("bench.sys");
    project->addWorldObject(object);
    object->setName(zel_UcString(name.c_str()));
    return object;
}

void define(zel_PropertyObject* object, const char* name, int dataType)
{
    zel_Property probe(name, L"", object);
    if (probe.definition())
        probe.definition()->setDataType(dataType);
}

Plant buildPlant(PDOM& dom, zel_Project* project, int lines, int pipesPerLine)
{
    Plant plant;
    for (int l = 0; l < lines; ++l) {
        zel_WorldObject* line = make(dom, project, "ZEL-PLIN", L"L" + std::to_wstring(l));
        plant.lines.push_back(line);
        for (int p = 0; p < pipesPerLine; ++p) {
            zel_WorldObject* pipe =
                make(dom, project, "ZEL-PIPE", L"R" + std::to_wstring(l) + L"_" + std::to_wstring(p));
            line->addSubObject(pipe, ow_LinkKind::STRUCTURE);
            plant.pipes.push_back(pipe);
        }
    }
    define(plant.pipes.front(), "LENGTH", ow_PropertyDataType::REAL);
    define(plant.pipes.front(), "WEIGHT", ow_PropertyDataType::REAL);
    define(plant.pipes.front(), "DN", ow_PropertyDataType::INTEGER);
    // The result values: a number and a text for either type.
    for (zel_WorldObject* object : {plant.pipes.front(), plant.lines.front()}) {
        define(object, "RESULT", ow_PropertyDataType::REAL);
        define(object, "RESULTTEXT", ow_PropertyDataType::TEXT);
    }
    for (std::size_t i = 0; i < plant.pipes.size(); ++i) {
        zel_WorldObject* pipe = plant.pipes[i];
        pipe->setPropertyText(vc_String(L"LENGTH"), vc_String(std::to_wstring(0.5 + double(i % 40) * 0.125).c_str()),
                              false);
        pipe->setPropertyText(vc_String(L"WEIGHT"), vc_String(std::to_wstring(1.0 + double(i % 7)).c_str()), false);
        pipe->setPropertyText(vc_String(L"DN"), vc_String(std::to_wstring(25 * (1 + i % 8)).c_str()), false);
        pipe->setPropertyText(vc_String(L"POS"), vc_String((L"P" + std::to_wstring(i % 1000)).c_str()), false);
    }
    return plant;
}

struct Kind {
    const char* label;
    const wchar_t* formula;
    int dataType;
    bool onLines;
    // The reference: the same value by hand.
    std::wstring (*reference)(zel_PropertyObject* object);
};

double numberOf(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    const double number = value ? value->doubleValue() : 0.0;
    object->deleteProperty(value);
    return number;
}

std::wstring textOf(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    std::wstring text = value ? std::wstring(value->value().asWChar()) : std::wstring();
    object->deleteProperty(value);
    return text;
}

// Each reference writes its result into a value as the evaluator does.
std::wstring asReal(zel_PropertyObject* object, double number)
{
    zel_Property value("RESULT", L"", object);
    value.setDoubleValue(number);
    return value.value().asWChar();
}

std::wstring asText(zel_PropertyObject* object, const std::wstring& text)
{
    zel_Property value("RESULTTEXT", L"", object);
    value.setValueText(text.c_str());
    return value.value().asWChar();
}

const Kind kKinds[] = {
    {"term A*B+C", L"LENGTH*WEIGHT+DN", ow_PropertyDataType::REAL, false,
     [](zel_PropertyObject* o) {
         return asReal(o, numberOf(o, L"LENGTH") * numberOf(o, L"WEIGHT") + numberOf(o, L"DN"));
     }},
    {"IF chain", L"IF(LENGTH>2)THEN(LONG)ELSEIF(DN=25)THEN(SMALL)ELSE(SHORT)", ow_PropertyDataType::TEXT, false,
     [](zel_PropertyObject* o) {
         return asText(o, numberOf(o, L"LENGTH") > 2 ? L"LONG" : numberOf(o, L"DN") == 25 ? L"SMALL" : L"SHORT");
     }},
    {"ROUND(", L"ROUND(LENGTH,1)", ow_PropertyDataType::REAL, false,
     [](zel_PropertyObject* o) {
         const double v = numberOf(o, L"LENGTH");
         return asReal(o, std::trunc(v * 10 + (v < 0 ? -0.5 : 0.5)) / 10);
     }},
    {"LEFT(", L"LEFT(POS,2)", ow_PropertyDataType::TEXT, false,
     [](zel_PropertyObject* o) {
         zel_Property value("RESULTTEXT", L"", o);
         value.setValue(zel_UcString(textOf(o, L"POS").substr(0, 2).c_str()));
         return std::wstring(value.value().asWChar());
     }},
    {"CONCAT=", L"CONCAT=POS:\"/\":P_name", ow_PropertyDataType::TEXT, false,
     [](zel_PropertyObject* o) { return asText(o, textOf(o, L"POS") + L"/" + textOf(o, L"P_name")); }},
    {"MAJPROPERTY(", L"MAJPROPERTY(ZEL-PLIN.P_name)", ow_PropertyDataType::TEXT, false,
     [](zel_PropertyObject* o) {
         vc_Collection<zel_PropertyObject> majors;
         const zel_TokenString codes("ZEL-PLIN", ":");
         o->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, codes, codes);
         zel_Property value("RESULTTEXT", L"", o);
         value.setValue(zel_UcString(majors.count() ? textOf(majors.at(0), L"P_name").c_str() : L""));
         return std::wstring(value.value().asWChar());
     }},
    {"SUM= over 99 pipes", L"SUM=ZEL-PIPE.LENGTH", ow_PropertyDataType::REAL, true,
     [](zel_PropertyObject* o) {
         vc_Collection<zel_PropertyObject> subs;
         const zel_TokenString codes("ZEL-PIPE", ";");
         o->collectSubObjectsBySpec(subs, ow_LinkKind::STRUCTURE, codes, codes);
         o->collectSubObjectsBySpec(subs, ow_LinkKind::COMPOSITE, codes, codes);
         double sum = 0;
         for (uint32_t i = 0; i < subs.count(); ++i)
             sum += numberOf(subs.at(i), L"LENGTH");
         return asReal(o, sum);
     }},
};
constexpr int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));

// The share of each kind in the mix: SUM= walks 99 pipes, so it is rarer.
const int kWeights[kKindCount] = {20, 20, 15, 15, 10, 15, 5};

struct Figures {
    double engine = 0;
    double reference = 0;
    long count = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    long formulas = 100000;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--formulas=", 11) == 0)
            formulas = std::atol(argv[i] + 11);
    bench::printMachine();

    const fs::path data = bench::makeWorkspace("bench-formula");
    if (data.empty())
        return 1;
    zel_startUp();

    int status = 0;
    {
        bench::SystemDatabases databases(data, "bench_formula", 401);
        PDOM& dom = databases.dom();
        VSession& session = databases.session();

        dom.set_default_db("bench.prj");
        auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        dom.set_default_db("bench.sys");
        const Clock::time_point built = Clock::now();
        const Plant plant = buildPlant(dom, project, 100, 99);
        session.commit();
        const double buildSeconds = secondsSince(built);

        zel_CalculationManager* engine = ow_GlobalContext::instance().calculationManager();
        // The formula texts and targets of the mix, fixed before timing.
        std::vector<int> mix;
        for (int k = 0; k < kKindCount; ++k)
            for (int w = 0; w < kWeights[k]; ++w)
                mix.push_back(k);
        Figures figures[kKindCount];
        long mismatches = 0;
        std::vector<std::wstring> engineResults(static_cast<std::size_t>(formulas));
        std::vector<int> kindOf(static_cast<std::size_t>(formulas));
        std::vector<zel_PropertyObject*> targetOf(static_cast<std::size_t>(formulas));
        for (long i = 0; i < formulas; ++i) {
            const int k = mix[std::size_t(i) % mix.size()];
            kindOf[std::size_t(i)] = k;
            targetOf[std::size_t(i)] =
                kKinds[k].onLines ? static_cast<zel_PropertyObject*>(plant.lines[std::size_t(i) % plant.lines.size()])
                                  : plant.pipes[std::size_t(i) % plant.pipes.size()];
        }

        // Engine: every formula through the evaluator, into a new value of
        // the result's type, released afterwards, as getProperty does.
        const Clock::time_point t0 = Clock::now();
        for (long i = 0; i < formulas; ++i) {
            const Kind& kind = kKinds[kindOf[std::size_t(i)]];
            zel_PropertyObject* object = targetOf[std::size_t(i)];
            const Clock::time_point one = Clock::now();
            auto* value =
                new zel_Property(kind.dataType == ow_PropertyDataType::REAL ? "RESULT" : "RESULTTEXT", L"", object);
            engine->evaluate(object, zel_UcString(kind.formula), value, false);
            engineResults[std::size_t(i)] = value->value().asWChar();
            object->deleteProperty(value);
            Figures& f = figures[kindOf[std::size_t(i)]];
            f.engine += secondsSince(one);
            ++f.count;
        }
        const double engineSeconds = secondsSince(t0);

        // Reference: the same values by hand.
        const Clock::time_point t1 = Clock::now();
        for (long i = 0; i < formulas; ++i) {
            const Kind& kind = kKinds[kindOf[std::size_t(i)]];
            const Clock::time_point one = Clock::now();
            const std::wstring expected = kind.reference(targetOf[std::size_t(i)]);
            figures[kindOf[std::size_t(i)]].reference += secondsSince(one);
            if (expected != engineResults[std::size_t(i)] &&
                std::fabs(std::wcstod(expected.c_str(), nullptr) -
                          std::wcstod(engineResults[std::size_t(i)].c_str(), nullptr)) > 1e-9) {
                if (mismatches++ < 5)
                    std::fprintf(stderr, "mismatch in %s: engine \"%ls\", reference \"%ls\"\n", kind.label,
                                 engineResults[std::size_t(i)].c_str(), expected.c_str());
            }
        }
        const double referenceSeconds = secondsSince(t1);

        // The parser alone, without its cache: every text parsed anew.
        const Clock::time_point t2 = Clock::now();
        std::size_t pieces = 0;
        for (long i = 0; i < formulas; ++i) {
            // A trailing blank count makes each text new to the cache.
            std::wstring text = kKinds[kindOf[std::size_t(i)]].formula;
            text += std::wstring(std::size_t(i % 7), L' ') + std::to_wstring(i);
            pieces += zel_Formula::parseFormula(text)->pieces.size();
            pieces += zel_Formula::parseTerm(zel_Formula::normaliseTerm(text))->parts.size();
        }
        const double parseSeconds = secondsSince(t2);

        std::printf(
            "bench_formula (%s build), %zu objects (%zu pipelines of %zu pipes), built and committed in %.2f s\n",
            BENCH_BUILD_TYPE, plant.lines.size() + plant.pipes.size(), plant.lines.size(),
            plant.pipes.size() / plant.lines.size(), buildSeconds);
        std::printf("%-22s %10s %14s %14s %8s\n", "formula", "count", "engine /s", "reference /s", "ratio");
        for (int k = 0; k < kKindCount; ++k) {
            const Figures& f = figures[k];
            if (f.count == 0)
                continue;
            std::printf("%-22s %10ld %14.0f %14.0f %8.2f\n", kKinds[k].label, f.count, double(f.count) / f.engine,
                        double(f.count) / f.reference, f.engine / f.reference);
        }
        std::printf("%-22s %10ld %14.0f %14.0f %8.2f\n", "all", formulas, double(formulas) / engineSeconds,
                    double(formulas) / referenceSeconds, engineSeconds / referenceSeconds);
        std::printf("parser alone (uncached): %.0f formulas/s (%zu pieces)\n", double(formulas) / parseSeconds, pieces);
        std::printf("results differing from the reference: %ld\n", mismatches);
        status = mismatches == 0 ? 0 : 2;
        session.commit();
    }
    std::error_code ec;
    fs::remove_all(data, ec);
    return status;
}
