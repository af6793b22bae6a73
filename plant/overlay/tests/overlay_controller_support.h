#pragma once
// Helpers of the controller, configuration and run tests: the configuration
// records as text, the host's messages as text, and an outside system's
// listener that refuses to answer for chosen objects.

#include "overlay_test_world.h"

#include "owu_MLSupport.h"
#include "zel_EventListener.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace overlaytest {
namespace controller_support {

inline std::string narrowText(const vc_String& text)
{
    return cadtest::narrow(zel_UcString(text.asWChar()));
}

// Every record of g_mlConfigs with every field that is set; element kinds and slots that hold nothing are
// left out.
inline std::string dumpConfigs()
{
    std::string out;
    for (uint32_t r = 0; r < g_mlConfigs.count(); ++r) {
        const sMLConfigData* c = g_mlConfigs.at(r);
        if (!c)
            continue;
        out += "record " + std::to_string(r) + ": definition=" + narrowText(c->definition) +
               " round=" + (c->round ? "1" : "0") + " majorObject=" + narrowText(c->majorObject) +
               " catalogProperty=" + narrowText(c->catalogProperty) + " dnProperty=" + narrowText(c->dnProperty) + "\n";
        for (int k = 0; k < kMLElementKinds; ++k) {
            bool any = !c->elementType[k].isEmpty() || !c->filter[k].isEmpty() || !c->typeElements[k].isEmpty();
            for (int s = 0; s < kMLParameterSlots; ++s)
                any = any || !c->partProperty[k][s].isEmpty() || !c->selectProperty[k][s].isEmpty();
            if (!any)
                continue;
            out += "  kind " + std::to_string(k) + ": type=" + narrowText(c->elementType[k]) +
                   " filter=" + narrowText(c->filter[k]) + " typeElements=" + narrowText(c->typeElements[k]) + "\n";
            for (int s = 0; s < kMLParameterSlots; ++s)
                if (!c->partProperty[k][s].isEmpty() || !c->selectProperty[k][s].isEmpty())
                    out += "    slot " + std::to_string(s) + ": part=" + narrowText(c->partProperty[k][s]) +
                           " select=" + narrowText(c->selectProperty[k][s]) + "\n";
        }
    }
    return out;
}

// The host's messages (shown texts and command-line texts), one a line; line feeds inside a text as "\n".
inline std::string messageLog(const SimulatedCadHost& host)
{
    std::string out;
    for (const std::string& call : host.calls()) {
        if (call.rfind("showInfo", 0) != 0 && call.rfind("showWarning", 0) != 0 && call.rfind("showError", 0) != 0 &&
            call.rfind("message", 0) != 0)
            continue;
        for (char ch : call) {
            if (ch == '\n')
                out += "\\n";
            else
                out += ch;
        }
        out += "\n";
    }
    return out;
}

// The host's messages as a list.
inline std::vector<std::string> messages(const SimulatedCadHost& host)
{
    std::vector<std::string> out;
    for (const std::string& call : host.calls())
        if (call.rfind("showInfo", 0) == 0 || call.rfind("showWarning", 0) == 0 || call.rfind("showError", 0) == 0 ||
            call.rfind("message", 0) == 0)
            out.push_back(call);
    return out;
}

// An outside system's listener that fails when it is asked about one of the chosen objects (the deleter asks
// it before it deletes anything).
class FailingListener : public zel_EventListener {
public:
    bool isInterfaceObject(zel_PropertyObject* object) override
    {
        if (failFor.count(object))
            throw std::runtime_error("the interface system does not answer");
        return false;
    }
    std::set<zel_PropertyObject*> failFor;
};

}  // namespace controller_support
}  // namespace overlaytest
