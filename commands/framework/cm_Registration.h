#pragma once
// The registration of the commands. Each package of the command layer (a
// folder of commands/) keeps one table of its commands in its
// <package>_commands.cpp, a row per command class with the names it is run
// by, and the layer's start-up (zel_startUpCommands) enters every package's
// table, in the order of cm_commandPackages, then installs what the package
// offers the layers below besides (its services).
//
// A command is run by one name or two:
//   - its class name, by the information layer's menus and dialogs
//     (VirtualCmdSystem::runCommand): the factory gets the caller's object
//     and collection, either of which may be null;
//   - its message name, by the CAD application (zel_CmdInterpreter::
//     interpret): the factory gets the interpreter.
// The interpreter's table of message names is made from the rows that name
// a message, so there is no second list to keep in step.

#include "CmdSystem.h"
#include "zel_CmdInterpreter.h"

#include <span>

// One command class and the names it is run by. A name without its factory
// (or a factory without its name) is a fault the registration test finds.
struct cm_CommandRow {
    // The class name for runCommand, and what builds the command then.
    const char* className = nullptr;
    CmdSystem::CommandFactory build = nullptr;
    // The CAD application's message name, and what builds the command then.
    const char* message = nullptr;
    zel_CmdInterpreter::Factory buildForMessage = nullptr;
};

using cm_CommandTable = std::span<const cm_CommandRow>;

// A package: its folder, its table and the services it installs at
// start-up (hooks of the layers below; null when it has none).
struct cm_CommandPackage {
    const char* folder = nullptr;
    cm_CommandTable commands;
    void (*installServices)() = nullptr;
};

// Each package's registration, defined in its <package>_commands.cpp.
const cm_CommandPackage& cm_frameworkPackage();
const cm_CommandPackage& cm_databasePackage();
const cm_CommandPackage& cm_drawingPackage();
const cm_CommandPackage& cm_editingPackage();
const cm_CommandPackage& cm_transferPackage();

// Every package, in the order the start-up registers them.
std::span<const cm_CommandPackage* const> cm_commandPackages();

// Enters a package's rows with the command system (class names) and the
// interpreter (message names), then installs its services.
void cm_registerPackage(const cm_CommandPackage& package);

// The factories of the common constructors: the default one for a class
// name, the one taking the interpreter for a message.
template <class Command>
zel_Command* cm_newCommand(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new Command();
}

template <class Command>
zel_Command* cm_newForMessage(zel_CmdInterpreter* interpreter)
{
    return new Command(interpreter);
}
