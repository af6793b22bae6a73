// The commands of the show-properties submenu: choose a show-properties file,
// edit which properties are hidden, save the hidden set under a name in the
// configuration folder, delete the file in use.
//
// Hidden options are stored with the definitions, so they change for every
// user of the database: a read-only session changes none of them.
#include "giu_PopupCommands_showprops.h"
#include "giu_PopupCommandDialogs.h"
#include "giu_PopupUtil.h"
#include "giu_ShowPropertiesMenu.h"
#include "owu_PropertyObjectUtils.h"

#include "giu_GuiContext.h"
#include "giu_UserManagement.h"
#include "kit_Menu.h"
#include "ow_FileUtil.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace giu_PopupCommands_showprops_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The rule of the entry, asked again when it is chosen: a read-only session
// may not change the hidden options.
bool allowed(zel_PropertyObject* object, const wchar_t* key)
{
    return giu_UserManagement(object).isMenuAllowed(key);
}

}  // namespace giu_PopupCommands_showprops_cpp

namespace gsp = giu_PopupCommands_showprops_cpp;

void giu_PopupUtil::onSelectShowProperties(VMenuItem& item)
{
    if (!gsp::allowed(m_currentObject, L"MENU_SELECTSHOWPROPERTIES"))
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    const std::vector<vc_String> files = vc_Environment::getShpFiles();
    const int index = item.itemData();
    if (index >= 0 && static_cast<std::size_t>(index) < files.size()) {
        const vc_String& path = files[static_cast<std::size_t>(index)];
        if (path.wstr() != giu_activeShowPropertiesFile.wstr() && owu_PropertyObjectUtils::loadShowProperties(path))
            giu_activeShowPropertiesFile = path;
    }
    gui.endBusy();
}

void giu_PopupUtil::onSaveShowProperties(VMenuItem&)
{
    if (!gsp::allowed(m_currentObject, L"MENU_SAVESHOWPROPS"))
        return;
    giu_PopupCommandDialogs& dialogs = giu_PopupCommandDialogs::current();
    std::wstring name;
    if (!dialogs.askText(gsp::text(L"TEXT_SAVESHOWPROPERTIES"), name))
        return;
    // The name is typed by the user: the file must stay in the
    // configuration folder.
    const std::wstring folder = vc_Environment::configPath().wstr();
    const std::wstring path = ow_FileUtil::confinedPath(folder, folder + L"\\" + name + L".shp");
    if (name.empty() || path.empty())
        return;
    if (fileExists(vc_String(path))) {
        const std::wstring question =
            gsp::text(L"Q1012_YESNO_OVERWRITESHOWPROPS_1") + name + gsp::text(L"Q1012_YESNO_OVERWRITESHOWPROPS_2");
        if (!dialogs.askYesNo(question))
            return;
    }
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    // A set that was not written does not become the one in use.
    if (owu_PropertyObjectUtils::saveShowProperties(vc_String(path)))
        giu_activeShowPropertiesFile = vc_String(path);
    gui.endBusy();
}

void giu_PopupUtil::onDeleteShowProperties(VMenuItem&)
{
    if (!gsp::allowed(m_currentObject, L"MENU_DELETESHOWPROPS") || giu_activeShowPropertiesFile.wstr().empty())
        return;
    const std::wstring name = giu_showPropertiesLabel(giu_activeShowPropertiesFile).wstr();
    const vc_String format = zel_LangInterface::langStr(vc_String(L"Q1013_YESNO_DELETESHOWPROPS"));
    vc_String question;
    question.format(format.wstr().c_str(), vc_String(name));
    if (!giu_PopupCommandDialogs::current().askYesNo(question.wstr()))
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    if (::unlink(win::ToOsPath(giu_activeShowPropertiesFile.wstr()).c_str()) == 0)
        giu_activeShowPropertiesFile = vc_String();
    gui.endBusy();
}

void giu_PopupUtil::onEditShowProperties(VMenuItem&)
{
    if (!gsp::allowed(m_currentObject, L"MENU_EDITSHOWPROPS"))
        return;
    ow_PropertyManager* manager = owu_PropertyObjectUtils::showPropertiesManager();
    if (manager == nullptr)
        return;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    const std::wstring hide = gsp::text(L"VISIBILITY_HIDE");
    const std::wstring show = gsp::text(L"VISIBILITY_SHOW");
    const zel_TokenString choices(vc_String(hide + L"," + show).asChar(), ",");
    // The values' definition: the two texts as its step list, editable, so
    // that the table offers them to choose. It is held here in memory only
    // (as the lines are): no "HIDE_" definition enters the database.
    ow_PropertyDefinition choice(zel_String("HIDE_"), zel_String(""));
    choice.setStep(choices);
    choice.setAccessType(ow_PropertyAccessType::EDITABLE);

    vc_Collection<ow_PropertyDefinition> definitions;
    manager->collectDefinitions(definitions);
    std::vector<std::unique_ptr<zel_TableLine>> owned;
    vc_Collection<zel_PropertyObject> lines;
    zel_TableLine* line = nullptr;
    for (std::uint32_t i = 0; i < definitions.count(); ++i) {
        ow_PropertyDefinition* definition = definitions.at(i);
        const zel_String& type = definition->objectType();
        if (type.asChar()[0] == '\0')
            continue;
        if (line == nullptr || !(line->type() == type.asChar())) {
            line = nullptr;
            for (auto it = owned.rbegin(); it != owned.rend() && line == nullptr; ++it)
                if ((*it)->type() == type.asChar())
                    line = it->get();
        }
        if (line == nullptr) {
            owned.push_back(std::make_unique<zel_TableLine>());
            line = owned.back().get();
            line->setType(type.asChar());
            giu_addTextValue(line, "P_type", vc_String(type.asChar()));
            giu_addTextValue(line, "P_translatedtype", zel_LangInterface::langStr(vc_String(type.asChar())));
            lines.append(line);
        }
        const std::string name = std::string("HIDE_") + definition->name().asChar();
        auto* value = new zel_Property(name.c_str(), L"", nullptr);
        value->setOwner(line);
        value->setValue(definition->isHidden() ? hide.c_str() : show.c_str());
        value->setOwnDefinition(&choice);
        line->setPropertyFrom(value);
    }
    gui.endBusy();

    const bool accepted = giu_PopupCommandDialogs::current().editTable(
        lines, zel_UcTokenString(L"P_translatedtype:HIDE_P_name:HIDE_P_type", L":"),
        zel_UcTokenString(L"P_translatedtype:P_name:P_type", L":"));
    if (!accepted)
        return;
    for (auto& each : owned) {
        vc_Collection<zel_Property> values;
        each->getProperties(values, 255);
        for (std::uint32_t i = 0; i < values.count(); ++i) {
            zel_Property* value = values.at(i);
            const std::string name = value->name().asChar();
            if (name == "P_type" || name == "P_translatedtype" || name.compare(0, 5, "HIDE_") != 0)
                continue;
            const bool hidden = std::wstring(value->value().asWChar()) == hide;
            if (ow_PropertyDefinition* definition =
                    manager->definition(name.c_str() + 5, zel_String(each->type().asChar())))
                definition->setHidden(hidden);
        }
    }
}

giu_ShowPropertiesHandlers giu_showPropertiesCommands(giu_PopupUtil& util, zel_PropertyObject* object)
{
    const auto command = [&util, object](const wchar_t* key, void (giu_PopupUtil::*handler)(VMenuItem&)) {
        return giu_UserManagement::guarded(object, key, [&util, object, handler](VMenuItem& item) {
            util.setObject(object);
            (util.*handler)(item);
        });
    };
    giu_ShowPropertiesHandlers handlers;
    handlers.select = command(L"MENU_SELECTSHOWPROPERTIES", &giu_PopupUtil::onSelectShowProperties);
    handlers.edit = command(L"MENU_EDITSHOWPROPS", &giu_PopupUtil::onEditShowProperties);
    handlers.save = command(L"MENU_SAVESHOWPROPS", &giu_PopupUtil::onSaveShowProperties);
    handlers.remove = command(L"MENU_DELETESHOWPROPS", &giu_PopupUtil::onDeleteShowProperties);
    return handlers;
}

void giu_PopupUtil::addShowPropertiesMenu(zel_TreeView* view, VMenu* menu, zel_PersistentObject* object)
{
    auto* propertyObject = dynamic_cast<zel_PropertyObject*>(object);
    if (view == nullptr || menu == nullptr || propertyObject == nullptr)
        return;
    giu_addShowPropertiesMenu(view, menu, object, giu_activeShowPropertiesFile,
                              giu_showPropertiesCommands(*this, propertyObject), vc_Environment::getShpFiles());
}
