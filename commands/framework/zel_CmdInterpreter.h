#pragma once
// zel_CmdInterpreter: turns a message name ("OpenTree", "SelectProjectCmd")
// into a new command and runs it, opening the project selection first when
// no project is open. There is one in the process (CmdSystem::interpreter).
//
// The names it knows are registered at the command layer's start-up, each
// with the factory of its command: a name nobody registered is reported as
// not understood.

#include "zel_Object.h"

#include <map>
#include <string>

class zel_Command;
class zel_UcString;

class zel_CmdInterpreter : public zel_Object {
public:
    // Builds the command of a message; the interpreter passes itself.
    using Factory = zel_Command* (*)(zel_CmdInterpreter* interpreter);

    zel_CmdInterpreter() = default;
    zel_CmdInterpreter(const zel_CmdInterpreter&) = delete;
    zel_CmdInterpreter& operator=(const zel_CmdInterpreter&) = delete;
    // Does not delete a current command.
    ~zel_CmdInterpreter() override = default;

    // Builds and runs the command of that name.
    void interpret(const zel_UcString& name);
    // Takes the command over: makes it current and runs it, or hands it to
    // the innermost running command as a child while the child flag is set.
    void install(zel_Command* command);

    zel_Command* currentCommand() const { return m_current; }
    bool childFlag() const { return m_child; }
    void setChildFlag(bool on) { m_child = on; }

    // The messages: registered once at start-up by the packages that build
    // their commands (a second registration of a name replaces the first).
    static void registerMessage(const std::string& name, Factory factory);
    static Factory messageFactory(const std::string& name);

private:
    zel_Command* m_current = nullptr;
    bool m_child = false;
    static std::map<std::string, Factory>& messages();
};
