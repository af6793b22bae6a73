// Stand-ins, temporary: the must-field check, the drawing data file of a new
// drawing and the favourites are being built beside the new documents. Until
// they land these do what those do in their plainest form, so that the layer
// links and the new-document menu shows its favourites. Each is weak: the
// real definition replaces it, and this file goes when the last is there.

#include "giu_ReportUtil.h"

#include "giu_DocumentUtil.h"
#include "kit_Menu.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <string>

__attribute__((weak)) bool giu_ReportUtil::checkMustFields(zel_PropertyObject* object, bool withFileName)
{
    if (object == nullptr || vc_Environment::getEnvironment(vc_String(L"CHECKMUSTFIELDS")).wstr() != L"ON")
        return true;
    const wchar_t* const names[] = {L"P_name", L"KKS_GROUP", L"UAS", L"PLANT_NO", L"P_filename"};
    for (std::size_t i = 0; i < (withFileName ? 5u : 4u); ++i) {
        zel_Property* property = object->getProperty(zel_UcString(names[i]));
        if (property == nullptr)
            continue;
        const bool empty = property->value().length() == 0;
        object->deleteProperty(property);
        if (empty)
            return false;
    }
    return true;
}

__attribute__((weak)) int giu_ReportUtil::registerDrawingFile(const vc_String& filePath,
                                                              const vc_String& databaseName,
                                                              const vc_String& loidText)
{
    giu_DocumentUtil files;
    vc_String database;
    vc_String loid;
    files.readDrawingDataFile(filePath, database, loid);
    if (!loid.isEmpty() && database.wstr() == databaseName.wstr() && loid.wstr() != loidText.wstr())
        return 0;
    files.writeDrawingDataFile(filePath, databaseName, loidText);
    return 2;
}

__attribute__((weak)) void giu_ReportUtil::addFavourites(VMenu* menu, const vc_String& registryKey,
                                                         vc_Collection<vc_TokenString>& paths,
                                                         vc_Collection<vc_String>& favourites, VObject* target,
                                                         void (giu_ReportUtil::*handler)(VMenuItem&),
                                                         bool byFileName)
{
    const std::wstring stored = vc_Environment::getRegUserVar(vc_String(), registryKey).wstr();
    const uint32_t offered = paths.count();
    std::size_t start = 0;
    while (start <= stored.size() && !stored.empty()) {
        std::size_t end = stored.find(L';', start);
        if (end == std::wstring::npos)
            end = stored.size();
        const std::wstring word = stored.substr(start, end - start);
        for (uint32_t i = 0; i < offered; ++i)
            if (paths.at(i) != nullptr && paths.at(i)->wstr() == word) {
                favourites.append(new vc_String(word));
                break;
            }
        start = end + 1;
    }
    if (menu == nullptr || favourites.count() == 0)
        return;
    menu->addSeparator();
    auto* util = dynamic_cast<giu_ReportUtil*>(target);
    for (uint32_t i = 0; i < favourites.count(); ++i) {
        const std::wstring path = favourites.at(i)->wstr();
        const win::PathParts parts = win::SplitPath(path);
        std::wstring label = parts.name;
        if (!byFileName) {
            std::wstring folder = parts.dir;
            while (!folder.empty() && win::IsPathSeparator(folder.back()))
                folder.pop_back();
            label = win::SplitPath(folder).name + win::SplitPath(folder).ext;
        }
        VMenuItem* item = menu->addItem(
            label,
            [util, handler](VMenuItem& chosen) {
                if (util != nullptr && handler != nullptr)
                    (util->*handler)(chosen);
            },
            static_cast<int>(paths.count()));
        item->setHelp(label);
        paths.append(new vc_TokenString(vc_String(path)));
    }
}

__attribute__((weak)) void giu_ReportUtil::rememberFavourite(const vc_String& registryKey,
                                                             vc_Collection<vc_String>& favourites,
                                                             const vc_String& path)
{
    favourites.insertAt(0, new vc_String(path));
    for (uint32_t i = favourites.count(); i-- > 1;)
        if (favourites.at(i) != nullptr && favourites.at(i)->wstr() == path.wstr())
            delete favourites.removeAt(i);
    std::wstring value;
    for (uint32_t i = 0; i < favourites.count() && i < 10; ++i)
        value += (i > 0 ? L";" : L"") + favourites.at(i)->wstr();
    vc_Environment::setRegUserVar(vc_String(), registryKey, vc_String(value));
}
