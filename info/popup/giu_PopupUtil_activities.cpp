// The popup of the empty space of a tree or table: the user's activities
// (saved sets of table configurations) and undo and redo.
#include "giu_PopupUtil.h"

#include "giu_PopupCommands_frame.h"
#include "giu_PopupRules.h"
#include "kit_Menu.h"
#include "ow_UndoManager.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_LangInterface.h"

#include <cwctype>
#include <string>
#include <vector>

namespace giu_PopupUtil_activities_cpp {

namespace gps = giu_PopupUtil_sections_cpp;

// The menu label of an activity file: its name without folder and
// extension; a table-configuration file carries the note in the right
// column.
std::wstring activityLabel(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    std::wstring extension;
    if (dot != std::wstring::npos) {
        extension = name.substr(dot);
        name.erase(dot);
    }
    for (wchar_t& c : extension)
        c = wchar_t(std::towlower(c));
    if (extension == L".ctc")
        name += L"\t" + gps::text(L"TEXT_ONLY_TAB_CAC").wstr();
    return name;
}

bool canUndo()
{
    ow_UndoManager* undo = ow_UndoManager::instance();
    return (undo != nullptr && undo->canUndo()) || gps::refuse(L"MENUWHY_NOTHINGTOUNDO");
}

bool canRedo()
{
    ow_UndoManager* undo = ow_UndoManager::instance();
    return (undo != nullptr && undo->canRedo()) || gps::refuse(L"MENUWHY_NOTHINGTOREDO");
}

// An enabled undo or redo entry shows the step's text when it has one.
void labelStep(VMenuItem* item, const vc_String& stepText, const wchar_t* formatKey)
{
    if (!item->isEnabled() || stepText.isEmpty())
        return;
    vc_String label;
    label.format(gps::text(formatKey).asWChar(), stepText.asWChar());
    item->setLabel(label.wstr());
}

}  // namespace giu_PopupUtil_activities_cpp

namespace gac = giu_PopupUtil_activities_cpp;

void giu_PopupUtil::addActivityEntries(VObject* window, VMenu* menu, zel_PropertyObject* object)
{
    if (window == nullptr || menu == nullptr || object != nullptr)
        return;
    const vc_String title = gac::gps::text(L"MENU_SELECTACTIVITY");
    VPopupMenu* select = menu->addSubmenu(title.wstr(), title.wstr());
    const std::vector<vc_String> files = vc_Environment::getCatFiles();
    VMenuItem* active = nullptr;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::wstring label = gac::activityLabel(files[i].wstr());
        VMenuItem* item = addLabelledEntry(select, label, &giu_PopupUtil::onSelectActivity, {}, int(i));
        item->setHelp(label);
        if (files[i] == giu_activeActivityFile)
            active = item;
    }
    if (active != nullptr)
        active->check(true);
    addEntry(menu, L"MENU_SAVEACTIVITY", &giu_PopupUtil::onSaveActivity);
    addEntry(menu, L"MENU_SAVETABLECONFIGS", &giu_PopupUtil::onSaveTableConfigs);
    const bool hasActive = active != nullptr;
    addEntry(menu, L"MENU_DELETEACTIVITY", &giu_PopupUtil::onDeleteActivity,
             [hasActive] { return hasActive || gac::gps::refuse(L"MENUWHY_NOACTIVEACTIVITY"); });
    menu->addSeparator();

    ow_UndoManager* undo = ow_UndoManager::instance();
    vc_String undoText;
    vc_String redoText;
    if (undo != nullptr) {
        undo->undoText(undoText);
        undo->redoText(redoText);
    }
    gac::labelStep(addEntry(menu, L"MENU_UNDO", &giu_PopupUtil::onUndo, gac::canUndo), undoText, L"MENU_UNDO_INFO");
    gac::labelStep(addEntry(menu, L"MENU_REDO", &giu_PopupUtil::onRedo, gac::canRedo), redoText, L"MENU_REDO_INFO");
}

// An undo or redo run shows the wait cursor while it plays the command back
// and puts the previous one back at its end; the undo manager lies below the
// window layer, so the entry that starts the run shows it.
void giu_PopupUtil::onUndo(VMenuItem&)
{
    if (ow_UndoManager* undo = ow_UndoManager::instance()) {
        giu_BusyPhase busy;
        undo->undo(false, true);
    }
}

void giu_PopupUtil::onRedo(VMenuItem&)
{
    if (ow_UndoManager* undo = ow_UndoManager::instance()) {
        giu_BusyPhase busy;
        undo->redo(false);
    }
}
