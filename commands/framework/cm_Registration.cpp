#include "cm_Registration.h"

#include <array>

std::span<const cm_CommandPackage* const> cm_commandPackages()
{
    // No package registers a name of another (the registration test checks),
    // so the order changes nothing.
    static const std::array<const cm_CommandPackage*, 5> packages = {
        &cm_frameworkPackage(), &cm_databasePackage(), &cm_drawingPackage(),
        &cm_editingPackage(),   &cm_transferPackage(),
    };
    return packages;
}

void cm_registerPackage(const cm_CommandPackage& package)
{
    for (const cm_CommandRow& row : package.commands) {
        if (row.className != nullptr)
            CmdSystem::registerCommandClass(row.className, row.build);
        if (row.message != nullptr)
            zel_CmdInterpreter::registerMessage(row.message, row.buildForMessage);
    }
    if (package.installServices != nullptr)
        package.installServices();
}
