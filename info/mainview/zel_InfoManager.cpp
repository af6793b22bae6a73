// The information manager (source unit INFOMGR): the defaults of the
// information-system operations and the message formatting.
#include "zel_InfoManager.h"

#include "giu_Environment.h"
#include "giu_GuiContext.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "win_module.h"
#include "zel_DataVerificationDialog.h"
#include "zel_Dialog.h"
#include "zel_ErrorManager.h"
#include "zel_PropertyObject.h"

#include <algorithm>
#include <cwctype>
#include <sstream>

V_CLASS_DEFINE(zel_InfoManager, VStdMdiAppView)

// ===== message arguments =====

void zel_MessageArgs::add(const wchar_t* text)
{
    Arg arg;
    arg.isText = true;
    arg.readable = text != nullptr;
    if (text != nullptr)
        arg.text = text;
    m_values.push_back(std::move(arg));
}

void zel_MessageArgs::add(const vc_String& text)
{
    add(text.asWChar());
}

void zel_MessageArgs::add(const zel_UcString& text)
{
    add(text.asWChar());
}

void zel_MessageArgs::add(const std::wstring& text)
{
    add(text.c_str());
}

// ===== the view =====

namespace zel_InfoManager_cpp {

VFrame frameOfScreen()
{
    // 10 % from the left and the top, 80 % of the width and the height.
    const ui::Rect screen = ui::Core::instance().workArea();
    return VFrame{screen.x + screen.width / 10, screen.y + screen.height / 10, screen.width * 8 / 10,
                  screen.height * 8 / 10};
}

// One word of the placement value: a number, else 0.
int placementWord(const std::wstring& word)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(word, &used);
        return used == word.size() ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace zel_InfoManager_cpp

using zel_InfoManager_cpp::frameOfScreen;

zel_InfoManager::zel_InfoManager() : zel_InfoManager(true) {}

zel_InfoManager::zel_InfoManager(bool topLevel) : VStdMdiAppView(frameOfScreen(), L"Voskare"), m_notTopLevel(!topLevel)
{
    setIcon(VIcon(giu_GuiContext::instance().iconName().wstr()));
    m_uiFont = new VFont(giu_uiFont().wstr(), 8);
    setFont(m_uiFont);
    // Inside a CAD application the frame is the application's; a view that
    // is not the top level is placed by its owner.
    if (ow_UtilityContext::instance().cadApplication() == nullptr && !m_notTopLevel)
        restorePlacement();
}

// ===== window placement =====

namespace zel_InfoManager_cpp {

std::wstring& programFileOverride()
{
    static std::wstring path;
    return path;
}

}  // namespace zel_InfoManager_cpp

std::wstring zel_InfoManager::programFile()
{
    const std::wstring& path = zel_InfoManager_cpp::programFileOverride();
    return path.empty() ? win::GetModuleFileName() : path;
}

void zel_InfoManager::setProgramFile(const std::wstring& path)
{
    zel_InfoManager_cpp::programFileOverride() = path;
}

std::wstring zel_InfoManager::placementValueName()
{
    return placementValueName(programFile());
}

std::wstring zel_InfoManager::placementValueName(const std::wstring& programFile)
{
    std::wstring upper = programFile;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
    const std::size_t slash = upper.find_last_of(L"/\\");
    const std::wstring file = slash == std::wstring::npos ? upper : upper.substr(slash + 1);
    // The program files here have no ".EXE": a file named as the program
    // counts as well.
    static const std::pair<const wchar_t*, const wchar_t*> programs[] = {
        {L"KOVEL", L"KOVEL"}, {L"OSTMAR", L"HLV"}, {L"VELTRIN", L"VELTRIN"}};
    for (const auto& [program, word] : programs)
        if (upper.find(std::wstring(program) + L".EXE") != std::wstring::npos || file == program)
            return std::wstring(L"WND_") + word;
    return L"WND_";
}

std::wstring zel_InfoManager::placementText(const VFrame& normal, bool maximized)
{
    const int sign = maximized ? -1 : 1;
    if (normal.width == 0 || normal.height == 0)
        return std::wstring();
    std::wostringstream value;
    value << normal.x << L';' << normal.y << L';' << sign * normal.width << L';' << sign * normal.height;
    return value.str();
}

void zel_InfoManager::savePlacement()
{
    const bool maximized = isMaximized();
    const std::wstring value = placementText(maximized ? normalFrame() : frame(), maximized);
    // A frame without a size would come back as no frame at all.
    if (!value.empty())
        vc_Environment::setRegUserVar(vc_String(), vc_String(placementValueName()), vc_String(value));
}

void zel_InfoManager::restorePlacement()
{
    const std::wstring value = vc_Environment::getRegUserVar(vc_String(), vc_String(placementValueName())).wstr();
    if (value.empty()) {
        show();
        update();
        return;
    }
    int words[4] = {0, 0, 0, 0};
    const std::vector<std::wstring> pieces = vc_split(value, L';');
    for (std::size_t i = 0; i < 4 && i < pieces.size(); ++i)
        words[i] = zel_InfoManager_cpp::placementWord(pieces[i]);
    const bool maximized = words[2] < 0 || words[3] < 0;
    VFrame placed{words[0], words[1], std::abs(words[2]), std::abs(words[3])};
    const bool sized = placed.width != 0 && placed.height != 0;
    if (sized) {
        const std::vector<ui::Rect>& screens = ui::Core::instance().screens();
        if (!screens.empty()) {
            int totalWidth = 0;
            int maxHeight = 0;
            for (const ui::Rect& screen : screens) {
                totalWidth += screen.width;
                maxHeight = std::max(maxHeight, screen.height);
            }
            if (placed.x < 0 || placed.y < 0 || placed.x + placed.width > totalWidth ||
                placed.y + placed.height > maxHeight) {
                // Off the present screens: centred at the frame's own size.
                const VFrame current = frame();
                placed = VFrame{std::max(0, totalWidth / 2 - current.width / 2),
                                std::max(0, maxHeight / 2 - current.height / 2), current.width, current.height};
            }
        }
        move(placed);
    }
    if (maximized) {
        hide();
        setPlacement(true, sized ? placed : frame());
    } else {
        show();
    }
    update();
}

// ===== popup menus =====

void zel_InfoManager::showObjectMenu(zel_PropertyObject* object)
{
    showPopup(object, nullptr, 1);
}

void zel_InfoManager::showObjectInfo(zel_PropertyObject* object)
{
    showPopup(object, nullptr, 0);
}

void zel_InfoManager::showObjectsInfo(vc_Collection<zel_PropertyObject>* objects)
{
    if (objects == nullptr)
        return;
    if (objects->count() == 1) {
        showObjectInfo(objects->at(0));
        return;
    }
    showPopup(objects->count() > 0 ? objects->at(0) : nullptr, objects, 0);
}

void zel_InfoManager::showPopup(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects, int mode)
{
    VPopupMenu menu;
    zel_PopupDialog popup(this);
    if (objects != nullptr)
        fillCollectionPopupMenu(&popup, &menu, objects);
    else
        fillPopupMenu(&popup, &menu, object);
    popup.setObject(object);
    popup.setMenu(&menu);
    // The object's own menu gets no data, graphic and CAD entries.
    popup.setFromObjectMenu(mode == 1);
    popup.modal();
}

zel_InfoManager::~zel_InfoManager()
{
    setFont(nullptr);
    delete m_uiFont;
}

void zel_InfoManager::setMessageBoxes(mi_MessageBoxes*) {}

mi_MessageBoxes* zel_InfoManager::messageBoxes()
{
    return nullptr;
}

void zel_InfoManager::setMfcInfoSystem(mi_MFCInfoSystem*) {}

mi_MFCInfoSystem* zel_InfoManager::mfcInfoSystem()
{
    return nullptr;
}

int zel_InfoManager::registerMfcWindow(std::uintptr_t, int)
{
    return 1;
}

void* zel_InfoManager::newTableDialog()
{
    return nullptr;
}

void zel_InfoManager::deleteTableDialog(void*) {}

void* zel_InfoManager::newDataVerificationDialog()
{
    // Without a presenter nobody could review the grid: no dialog, and the
    // import that asked stops.
    if (ui::Core::instance().presenter() == nullptr)
        return nullptr;
    // Parented on the dialog parent while that window is shown (a main view
    // that never opened its frame can own no dialog).
    VWindow* parent = giu_GuiContext::instance().dialogParent();
    const ui::WindowInfo* shown = parent != nullptr ? ui::Core::instance().info(parent->handle()) : nullptr;
    auto* dialog = new zel_DataVerificationDialog(shown != nullptr && shown->visible ? parent : nullptr);
    return static_cast<mi_DataVerificationDialog*>(dialog);
}

void zel_InfoManager::deleteDataVerificationDialog(void* dialog)
{
    delete static_cast<zel_DataVerificationDialog*>(static_cast<mi_DataVerificationDialog*>(dialog));
}

bool zel_InfoManager::editObject(zel_PropertyObject*, int, int)
{
    // No editor: as if it had been cancelled. The information system
    // manager inherits this until it shows its editor, and an object nobody
    // saw must not count as accepted.
    return false;
}

void* zel_InfoManager::newDefaultGraphicDialog()
{
    return nullptr;
}

void zel_InfoManager::deleteDefaultGraphicDialog(void*) {}

void* zel_InfoManager::newGraphicSearchDialog()
{
    return nullptr;
}

void zel_InfoManager::deleteGraphicSearchDialog(void*) {}

zel_ObjectViewer* zel_InfoManager::newObjectViewer()
{
    return nullptr;
}

int zel_InfoManager::messageBoxButtons(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                       int)
{
    return 0;
}

int zel_InfoManager::messageBox(const wchar_t*, const wchar_t*, int)
{
    return 0;
}

int zel_InfoManager::errorBox(const wchar_t*, const zel_MessageArgs&)
{
    return 0;
}

int zel_InfoManager::warningBox(const wchar_t*, const zel_MessageArgs&)
{
    return 0;
}

int zel_InfoManager::errorBoxCaption(const wchar_t*, const wchar_t*, const zel_MessageArgs&)
{
    return 0;
}

int zel_InfoManager::infoBox(const wchar_t*, const wchar_t*, const zel_MessageArgs&)
{
    return 0;
}

bool zel_InfoManager::askYesNo(bool, const wchar_t*, const wchar_t*, const zel_MessageArgs&)
{
    return false;
}

bool zel_InfoManager::askYesNoDefaultNo(const wchar_t*, const wchar_t*, const zel_MessageArgs&)
{
    return false;
}

bool zel_InfoManager::askYesNoPlain(const wchar_t*, const zel_MessageArgs&)
{
    return false;
}

int zel_InfoManager::askWithButtonsDefault(bool, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int,
                                           const wchar_t*, const zel_MessageArgs&)
{
    return 0;
}

int zel_InfoManager::askWithButtons(bool, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                    const wchar_t*, const zel_MessageArgs&)
{
    return 0;
}

zel_UcString zel_InfoManager::askText(bool&, const wchar_t*, const wchar_t*, const wchar_t*, const zel_MessageArgs&)
{
    return zel_UcString();
}

void zel_InfoManager::formatMessage(const wchar_t* format, const zel_MessageArgs& args, zel_UcString& out)
{
    std::wstring text;
    const std::wstring pattern = format != nullptr ? format : L"";
    if (!args.present()) {
        out = pattern.c_str();
        return;
    }
    std::size_t next = 0;
    const auto& values = args.values();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        if (c != L'%') {
            text += c;
            continue;
        }
        if (i + 1 >= pattern.size())
            break;  // a "%" at the end ends the text
        const wchar_t directive = pattern[++i];
        if (directive == L'd') {
            if (next < values.size()) {
                text += std::to_wstring(values[next].isText ? 0 : values[next].number);
                ++next;
            }
        } else if (directive == L's') {
            if (next < values.size()) {
                const zel_MessageArgs::Arg& arg = values[next++];
                if (!arg.isText || !arg.readable) {
                    // Not a readable text: reported, and the argument skipped.
                    reportCaughtException("INFOMGR", 2071);
                    continue;
                }
                text += shownMessageArgument(arg.text);
            }
        }
        // Any other character after "%" is dropped with it.
    }
    out = text.c_str();
}
