// The information manager (source unit INFOMGR): the defaults of the
// information-system operations and the message formatting.
#include "zel_InfoManager.h"

#include "giu_Environment.h"
#include "giu_GuiContext.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"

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

namespace {

VFrame frameOfScreen()
{
    // 10 % from the left and the top, 80 % of the width and the height.
    const ui::Rect screen = ui::Core::instance().workArea();
    return VFrame{screen.x + screen.width / 10, screen.y + screen.height / 10, screen.width * 8 / 10,
                  screen.height * 8 / 10};
}

}  // namespace

zel_InfoManager::zel_InfoManager() : zel_InfoManager(true) {}

zel_InfoManager::zel_InfoManager(bool topLevel)
    : VStdMdiAppView(frameOfScreen(), L"Voskare"), m_notTopLevel(!topLevel)
{
    setIcon(VIcon(giu_GuiContext::instance().iconName().wstr()));
    m_uiFont = new VFont(giu_uiFont().wstr(), 8);
    setFont(m_uiFont);
}

zel_InfoManager::~zel_InfoManager()
{
    setFont(nullptr);
    delete m_uiFont;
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

bool zel_InfoManager::editObject(zel_PropertyObject*, int, int)
{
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
                if (arg.text.size() >= 64)
                    text += arg.text.substr(0, 30) + L"..." + arg.text.substr(arg.text.size() - 30);
                else
                    text += arg.text;
            }
        }
        // Any other character after "%" is dropped with it.
    }
    out = text.c_str();
}
