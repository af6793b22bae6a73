#pragma once
// zel_CmdInterpreter: turns a message name ("OpenTree", "SelectProjectCmd")
// into a new command and runs it, opening the project selection first when
// no project is open. There is one in the process (CmdSystem::interpreter).
//
// The message names (messageNames) are those the packages' tables of
// commands give (framework/cm_Registration.h), and "Child". The start-up
// registers each name's factory from its table (registerMessage): a name of
// the table whose command is not registered is reported as not understood
// just as a name outside the table is.
//
// After every command it ran the interpreter flushes the pending change
// notifications together with the CAD application and deletes the command,
// also when the command throws (the exception then passes on to the caller).

#include "zel_Object.h"

#include <map>
#include <string>
#include <vector>

class zel_Command;
class zel_UcString;

class zel_CmdInterpreter : public zel_Object {
public:
    // Builds the command of a message; the interpreter passes itself.
    using Factory = zel_Command* (*)(zel_CmdInterpreter* interpreter);
    // The same for "SelectSpecialCmd": className is the class name the CAD
    // application gave as the command's first argument, null when it gave
    // none (the command then asks the user).
    using ClassNameFactory = zel_Command* (*)(zel_CmdInterpreter* interpreter, const zel_UcString* className);

    zel_CmdInterpreter() = default;
    zel_CmdInterpreter(const zel_CmdInterpreter&) = delete;
    zel_CmdInterpreter& operator=(const zel_CmdInterpreter&) = delete;
    // Does not delete a current command.
    ~zel_CmdInterpreter() override = default;

    // Builds and runs the command of that name.
    void interpret(const zel_UcString& name);
    // Takes the command over: makes it current and runs it, or hands it to
    // the innermost running command as a child while the child flag is set.
    // A command installed while the current one is still running (a command
    // asking for another) always becomes such a child: making it current
    // would delete the running command under its own feet.
    void install(zel_Command* command);

    zel_Command* currentCommand() const { return m_current; }
    bool childFlag() const { return m_child; }
    void setChildFlag(bool on) { m_child = on; }

    // The message names, "Child" among them, sorted (a name matches only
    // itself, so the order of comparison does not matter).
    static const std::vector<std::string>& messageNames();
    // Registers the factory of a message name of the table; false (and
    // nothing registered) for a name outside it or for "Child". A second
    // registration of a name replaces the first; a null factory removes it.
    static bool registerMessage(const std::string& name, Factory factory);
    static bool registerMessage(const std::string& name, ClassNameFactory factory);
    static Factory messageFactory(const std::string& name);
    static ClassNameFactory classNameFactory(const std::string& name);

private:
    struct Entry {
        Factory factory = nullptr;
        ClassNameFactory withClassName = nullptr;
    };
    // The command of a name of the table, or null when none is registered.
    zel_Command* build(const std::string& name);
    void finishCurrent();

    zel_Command* m_current = nullptr;
    bool m_child = false;
    bool m_running = false;
    static std::map<std::string, Entry>& messages();
};
