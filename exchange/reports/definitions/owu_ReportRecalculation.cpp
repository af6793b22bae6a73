#include "owu_ReportRecalculation.h"

#include "owu_ObjectExport.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <string>

namespace owu_ReportRecalculation_cpp {

const wchar_t* const kFailureKey = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

vc_String language(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

void reportDatabaseFailure(const PError& error, const char* unit, int line)
{
    reportObjectDatabaseError(vc_String(kFailureKey), error, nullptr, 2, unit, line);
}

void reportFailure(const char* unit, int line)
{
    reportObjectError(vc_String(kFailureKey), nullptr, 2, unit, line);
}

int decide(const owu_ReportRecalculation& how)
{
    if (vc_Environment::refreshOnReport() || how.withoutAsking)
        return 1;
    const zel_UcString question(language(L"YESNO_RESETCALCPROPS").asWChar());
    if (how.askRemembered) {
        const vc_String remembered = vc_Environment::getRegUserVar(vc_String(), vc_String(L"MULTIREV_RECALC"));
        if (remembered == L"0")
            return 0;
        if (remembered == L"1")
            return 1;
        zel_ReportScope report(false);
        if (!report)
            return 0;
        int reply = report->askYesNoRemembered(question);
        if (reply > 9) {
            if (reply == 11)
                vc_Environment::setRegUserVar(vc_String(), vc_String(L"MULTIREV_RECALC"), vc_String(L"1"));
            else if (reply == 10)
                vc_Environment::setRegUserVar(vc_String(), vc_String(L"MULTIREV_RECALC"), vc_String(L"0"));
            reply -= 10;
        }
        return reply == 1 ? 1 : 0;
    }
    zel_ReportScope report(false);
    if (!report)
        return -1;
    return report->askYesNo(question) ? 1 : 0;
}

// Reads every value calculated on demand of the objects once, which
// evaluates it while the kernel state's switch is on.
void evaluateOnDemand(vc_Collection<zel_PropertyObject>& objects, const char* unit)
{
    const bool showProgress = ow_GlobalContext::instance().applicationName() == "Kovel";
    const std::uint32_t count = objects.count();
    if (showProgress) {
        zel_ReportScope report(false);
        if (report) {
            const vc_String title = language(L"TITLE_MFCSEARCHDIALOG");
            report->beginWait(title.asWChar());
            report->waitProgress(title.asWChar(), 0);
        }
    }
    ow_KernelState& state = ow_KernelState::instance();
    state.setOnDemandCalc(true);
    try {
        int lastShown = -1;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (showProgress) {
                const int whole = static_cast<int>(static_cast<double>(i) * 15.0 / static_cast<double>(count));
                if (whole != lastShown) {
                    lastShown = whole;
                    zel_ReportScope report(false);
                    if (report) {
                        vc_String text(std::to_wstring(i + 1));
                        text += vc_String().format(L" / %i", static_cast<int>(count));
                        report->waitProgress(text.asWChar(), whole);
                    }
                }
            }
            zel_PropertyObject* object = objects.at(i);
            if (!object)
                continue;
            try {
                vc_Collection<ow_Property> stored;
                object->collectCalcOnDemandValues(stored);
                for (std::uint32_t v = 0; v < stored.count(); ++v) {
                    zel_Property named(object, stored.at(v));
                    zel_OwnedProperty value(object, zel_UcString(named.name().asChar()));
                }
            } catch (const PError& error) {
                reportDatabaseFailure(error, unit, __LINE__);
            } catch (...) {
                reportFailure(unit, __LINE__);
            }
        }
    } catch (const PError& error) {
        reportDatabaseFailure(error, unit, __LINE__);
    } catch (...) {
        reportFailure(unit, __LINE__);
    }
    if (showProgress) {
        zel_ReportScope report(false);
        if (report)
            report->waitText(language(L"TEXT_READY").asWChar());
    }
    state.setOnDemandCalc(false);
}

}  // namespace owu_ReportRecalculation_cpp

void owu_ReportRecalculation::run(zel_PropertyObject* object, int& answer) const
{
    using namespace owu_ReportRecalculation_cpp;
    if (!object)
        return;
    // With every value calculated on read there is nothing to bring up to date.
    if (vc_Environment::isCalcAlways() && !vc_Environment::useCalcOnDemand() && !vc_Environment::refreshOnReport())
        return;
    auto body = [&] {
        if (answer == -1)
            answer = decide(*this);
        if (answer != 1)
            return;
        vc_Collection<zel_PropertyObject> found;
        found.append(object);
        object->collectObjectsBySpec(found,
                                     zel_TokenString(zel_String("name;SUB;STRUCTURE,PROJECT,COMPOSITE;;;;;"), ";"), 0);
        vc_SSPCollection<zel_PropertyObject> done;
        for (std::uint32_t i = 0; i < found.count(); ++i) {
            zel_PropertyObject* one = found.at(i);
            if (!one)
                continue;
            if (auto* world = dynamic_cast<zel_WorldObject*>(one))
                world->setOptionBits(0x04, true);
            one->recalculate(done, firstRecalculateFlag, true, true);
        }
        // A second call for the same report does not recalculate again.
        if (answerDoneAfterwards)
            answer = 0;
        if (vc_Environment::useCalcOnDemand())
            evaluateOnDemand(found, unit);
        ow_Database& database = theDatabase();
        if (database.isSessionOpen())
            database.commit();
    };
    if (!reportOtherFailures) {
        body();
        return;
    }
    try {
        body();
    } catch (const PError& error) {
        reportDatabaseFailure(error, unit, __LINE__);
    } catch (...) {
        reportFailure(unit, __LINE__);
    }
}

void owu_ObjectExport::recalculateForReport(zel_PropertyObject* object, int& answer)
{
    owu_ReportRecalculation how;
    how.withoutAsking = recalcWithoutAsking;
    how.askRemembered = askRecalc;
    how.run(object, answer);
}
