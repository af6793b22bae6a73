#include "zel_CmdInterpreter.h"

#include "cm_Registration.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "zel_Command.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XCadEvent.h"

#include <algorithm>
#include <exception>

namespace zel_CmdInterpreter_cpp {

const char* const kChild = "Child";
const char* const kChangeUcs = "ChangeUCSCmd";
const char* const kSelectSpecial = "SelectSpecialCmd";
const wchar_t* const kSelectProject = L"SelectProjectCmd";

// The messages that run without an open project: the project selection
// itself and the commands that work on a drawing before any project is open.
bool runsWithoutProject(const std::wstring& name)
{
    return name == L"SelectProjectCmd" || name == L"UpdtGrCmd" || name == L"NewDefaultsCmd" ||
           name == L"CheckDrawingCmd";
}

bool known(const std::string& name)
{
    const std::vector<std::string>& names = zel_CmdInterpreter::messageNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace zel_CmdInterpreter_cpp

using namespace zel_CmdInterpreter_cpp;

const std::vector<std::string>& zel_CmdInterpreter::messageNames()
{
    // The names the packages' tables give their commands, and "Child".
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {kChild};
        for (const cm_CommandPackage* package : cm_commandPackages())
            for (const cm_CommandRow& row : package->commands)
                if (row.message != nullptr)
                    all.emplace_back(row.message);
        std::sort(all.begin(), all.end());
        return all;
    }();
    return names;
}

std::map<std::string, zel_CmdInterpreter::Entry>& zel_CmdInterpreter::messages()
{
    static std::map<std::string, Entry> table;
    return table;
}

bool zel_CmdInterpreter::registerMessage(const std::string& name, Factory factory)
{
    if (!known(name) || name == kChild)
        return false;
    Entry& entry = messages()[name];
    entry.factory = factory;
    entry.withClassName = nullptr;
    return true;
}

bool zel_CmdInterpreter::registerMessage(const std::string& name, ClassNameFactory factory)
{
    if (!known(name) || name == kChild)
        return false;
    Entry& entry = messages()[name];
    entry.factory = nullptr;
    entry.withClassName = factory;
    return true;
}

zel_CmdInterpreter::Factory zel_CmdInterpreter::messageFactory(const std::string& name)
{
    const auto found = messages().find(name);
    return found == messages().end() ? nullptr : found->second.factory;
}

zel_CmdInterpreter::ClassNameFactory zel_CmdInterpreter::classNameFactory(const std::string& name)
{
    const auto found = messages().find(name);
    return found == messages().end() ? nullptr : found->second.withClassName;
}

void zel_CmdInterpreter::interpret(const zel_UcString& name)
{
    const std::wstring wide = name.asWChar() ? name.asWChar() : L"";

    // Project first.
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (!context.currentProject() && !runsWithoutProject(wide)) {
        interpret(zel_UcString(kSelectProject));
        if (!context.currentProject()) {
            if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
                view->infoBox(nullptr, zel_LangInterface::langStr(vc_String("INFO_NOPROJECT")).wstr().c_str(),
                              zel_MessageArgs());
            return;
        }
    }

    if (wide.empty() || wide[0] < L'A' || wide[0] > L'Z')
        return;
    // The names are plain ASCII; a name with another character matches none.
    std::string text;
    for (wchar_t c : wide)
        text += c < 0x80 ? char(c) : '\x7f';

    if (text == kChild) {
        m_child = true;
        return;
    }
    const auto found = known(text) ? messages().find(text) : messages().end();
    if (found == messages().end() || (!found->second.factory && !found->second.withClassName)) {
        reportError(zel_UcString((L"Message <" + wide + L"> not understood!").c_str()));
        return;
    }
    if (text == kChangeUcs)
        m_child = true;
    install(build(text));
}

zel_Command* zel_CmdInterpreter::build(const std::string& name)
{
    const Entry& entry = messages()[name];
    if (entry.withClassName) {
        // The class name comes from the CAD application's first command
        // argument, when it gives one.
        if (name == kSelectSpecial)
            if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication()) {
                zel_String argument;
                int next = 0;
                if (host->getStringArgument(argument, 1, next) == 1) {
                    zel_UcString className(argument.asChar());
                    return entry.withClassName(this, &className);
                }
            }
        return entry.withClassName(this, nullptr);
    }
    return entry.factory ? entry.factory(this) : nullptr;
}

void zel_CmdInterpreter::install(zel_Command* command)
{
    if (m_current && (m_child || m_running)) {
        zel_Command* innermost = m_current;
        while (innermost->child())
            innermost = innermost->child();
        try {
            innermost->setChild(command);
        } catch (...) {
            m_child = false;
            throw;
        }
        m_child = false;
        return;
    }
    delete m_current;
    m_current = command;
    if (m_current) {
        m_running = true;
        try {
            m_current->run();
        } catch (...) {
            // The command is deleted and the notices flushed on this exit
            // too; the caller sees the command's exception.
            m_running = false;
            try {
                finishCurrent();
            } catch (...) {
            }
            throw;
        }
        m_running = false;
    }
    finishCurrent();
}

void zel_CmdInterpreter::finishCurrent()
{
    zel_Command* done = m_current;
    m_current = nullptr;
    struct Deleter {
        zel_Command* command;
        ~Deleter() { delete command; }
    } deleter{done};
    zel_UpdateManagerInfo::instance()->flushPendingWithHost();
}
