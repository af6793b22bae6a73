// vskr_layoutview: shows one dialog layout of a layout file in a window, as
// an information dialog of the system shows it, for a look.
//
//     vskr_layoutview --layout NAME [--file FILE] [--vrf FOLDER] [--lng FILE] [--close-after MS]
//                     [--picture PNG] [--hover NAME]
//     vskr_layoutview --help
//
// --file   the layout file (default "igendlgb.vrf"): a relative name in the
//          layout folder, an absolute one as it is
// --vrf    the layout folder (default VRF_PATH, else the layouts of the
//          source tree the program was built from)
// --lng    a language file for the texts of the tags (default the installed
//          texts of the configured language, as every program of ours)
// --close-after  closes the dialog after that many milliseconds
// --picture      saves a PNG picture of the shown dialog when it closes
//                (after half a second without --close-after)
// --hover        shows that control's help text in the help line, as the
//                mouse over it does
// --help, -h     prints the usage and ends
//
// The wait layouts of the shipped "igendlgb.vrf" show through the wait
// dialogs themselves, with their step indicators, partway through a run;
// any other layout as a plain information dialog with its standard controls.
//
// It answers 0 once the dialog is closed (printing "accepted" or
// "cancelled") or the usage is printed, 2 for a wrong call, a layout that
// cannot be read or a picture that cannot be saved (the reason on standard
// error). docs/layouts.md describes the files.

#include "giu_Environment.h"
#include "giu_GuiContext.h"
#include "giu_StartUp.h"
#include "kit.h"
#include "mi_KitMessageBoxes.h"
#include "owu_ExchangeStartUp.h"
#include "schema_registration.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_codepage.h"
#include "win_path.h"
#include "zel_InfoObject.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_TableView.h"
#include "zel_WaitCancelDialog.h"
#include "zel_WaitDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Options {
    std::string layout;
    std::string file = "igendlgb.vrf";
    std::string folder;
    std::string language;
    long closeAfter = 0;
    std::string picture;
    std::string hover;
    bool help = false;
};

constexpr const char* kUsage =
    "usage: vskr_layoutview --layout NAME [--file FILE] [--vrf FOLDER] [--lng FILE] [--close-after MS]\n"
    "                       [--picture PNG] [--hover NAME]\n"
    "       vskr_layoutview --help\n"
    "Shows one dialog layout of a layout file in a window.\n"
    "  --layout NAME     the layout to show\n"
    "  --file FILE       the layout file, relative to the layout folder or absolute (default igendlgb.vrf)\n"
    "  --vrf FOLDER      the layout folder (default VRF_PATH, else the layouts the build comes from)\n"
    "  --lng FILE        a language file for the texts (default the installed texts)\n"
    "  --close-after MS  closes the dialog after MS milliseconds\n"
    "  --picture PNG     saves a picture of the dialog as it closes (after 500 ms without --close-after)\n"
    "  --hover NAME      shows the control NAME's help text in the help line, as the mouse over it does\n"
    "  --help, -h        prints this and ends\n";

int usage(const char* why)
{
    std::fprintf(stderr, "vskr_layoutview: %s\n", why);
    std::fputs(kUsage, stderr);
    return 2;
}

bool parse(int argc, char** argv, Options& options, std::string& why)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            return true;
        }
        if (i + 1 >= argc) {
            why = option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (option == "--layout")
            options.layout = value;
        else if (option == "--file")
            options.file = value;
        else if (option == "--vrf")
            options.folder = value;
        else if (option == "--lng")
            options.language = value;
        else if (option == "--close-after")
            options.closeAfter = std::strtol(value.c_str(), nullptr, 10);
        else if (option == "--picture")
            options.picture = value;
        else if (option == "--hover")
            options.hover = value;
        else {
            why = "unknown option " + option;
            return false;
        }
    }
    if (options.layout.empty()) {
        why = "--layout is required";
        return false;
    }
    return true;
}

// The layouts the system opens through dialog classes of their own, which
// make controls in code (the wait dialogs' step indicators) and fill the
// help line: shown through those classes, at a step and with the text their
// callers give them (the update manager's rebuild of tree texts, the
// database network's loading of a schema).
struct WaitLayout {
    const wchar_t* layout;
    std::unique_ptr<zel_InfoObject> (*open)(VWindow* owner);
};

template <class Wait>
std::unique_ptr<zel_InfoObject> openWait(VWindow* owner, int step, const wchar_t* textKey)
{
    auto dialog = std::make_unique<Wait>(owner);
    dialog->open();
    dialog->setProgress(step, zel_LangInterface::langStr(textKey));
    return dialog;
}

const WaitLayout kWaitLayouts[] = {
    {L"Wait", [](VWindow* owner) { return openWait<zel_WaitCancelDialog>(owner, 7, L"TEXT_WAITCREATEVIEWSTRINGS"); }},
    {L"Waitsmallsize", [](VWindow* owner) { return openWait<zel_WaitDialog>(owner, 5, L"INFO_CREATESCHEMA"); }},
};
constexpr const wchar_t* kWaitFile = L"igendlgb.vrf";

// The dialog that shows the layout: its own class for a wait layout of the
// file the wait dialogs load, else a plain information dialog with the
// standard controls.
std::unique_ptr<zel_InfoObject> openDialog(VWindow* owner, const std::wstring& path, const Options& options)
{
    const std::wstring layout = win::utf8ToWide(options.layout);
    if (path == giu_layoutFilePath(kWaitFile))
        for (const WaitLayout& wait : kWaitLayouts)
            if (layout == wait.layout)
                return wait.open(owner);
    auto dialog = std::make_unique<zel_InfoObject>(owner);
    dialog->loadDialog(vc_String(win::utf8ToWide(options.file)), vc_String(layout));
    dialog->bindStandardControls(nullptr);
    return dialog;
}

bool hasControl(const LayoutDialog& layout, const std::wstring& name)
{
    for (const LayoutControl& control : layout.controls)
        if (control.tag.substr(0, control.tag.find(L';')) == name)
            return true;
    return false;
}

// The table views of the layout get their table windows, as their dialogs do.
void setUpTables(VWindow* window)
{
    for (VWindow* child : window->childWindows()) {
        if (auto* table = kit_cast<zel_TableView>(child))
            table->setUp();
        setUpTables(child);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string why;
    if (!parse(argc, argv, options, why))
        return usage(why.c_str());
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.picture.empty() && options.closeAfter <= 0)
        options.closeAfter = 500;
    if (!options.folder.empty())
        ::setenv("VRF_PATH", options.folder.c_str(), 1);
    else if (std::getenv("VRF_PATH") == nullptr)
        ::setenv("VRF_PATH", VSKR_LAYOUTS, 1);

    // The file is read first, so that a broken one is named here.
    const std::wstring path = giu_layoutFilePath(win::utf8ToWide(options.file));
    LayoutFile file;
    std::wstring error;
    if (!file.load(path, error)) {
        std::fprintf(stderr, "vskr_layoutview: %s\n", win::wideToUtf8(error).c_str());
        return 2;
    }
    const LayoutDialog* layout = file.find(win::utf8ToWide(options.layout));
    if (layout == nullptr) {
        std::string names;
        for (const LayoutDialog& layout : file.layouts())
            names += " " + win::wideToUtf8(layout.name);
        std::fprintf(stderr, "vskr_layoutview: %s has no layout \"%s\"; it has:%s\n", win::wideToUtf8(path).c_str(),
                     options.layout.c_str(), names.c_str());
        return 2;
    }
    if (!options.hover.empty() && !hasControl(*layout, win::utf8ToWide(options.hover))) {
        std::fprintf(stderr, "vskr_layoutview: the layout \"%s\" has no control \"%s\"\n", options.layout.c_str(),
                     options.hover.c_str());
        return 2;
    }

    zel_startUp();
    zel_startUpExchange();
    zel_startUpInfo();
    if (!options.language.empty() && !zel_LangInterface::loadFile(vc_String(options.language.c_str()))) {
        std::fprintf(stderr, "vskr_layoutview: the language file %s cannot be read\n", options.language.c_str());
        return 2;
    }

    return ui::runWithQtPresenter(argc, argv, [&] {
        zel_InfoSystemManager mainView(false);
        mainView.setMessageBoxes(new mi_KitMessageBoxes(&mainView));
        giu_GuiContext::instance().setMainView(&mainView);

        const std::unique_ptr<zel_InfoObject> shown = openDialog(&mainView, path, options);
        zel_InfoObject& dialog = *shown;
        setUpTables(&dialog);
        // Once the dialog shows (a hidden window takes no input), the mouse
        // enters the control, whose help text goes to the help line.
        VWindow* hovered = options.hover.empty() ? nullptr : dialog.findControl(win::utf8ToWide(options.hover));
        VTimer hover([&] { ui::Core::instance().mouseEnter(hovered->handle(), false); });
        if (hovered != nullptr)
            hover.startOnce(0);
        bool pictureSaved = true;
        VTimer closer([&] {
            if (!options.picture.empty()) {
                auto* presenter = dynamic_cast<ui::QtPresenter*>(ui::Core::instance().presenter());
                pictureSaved =
                    presenter != nullptr && presenter->savePicture(dialog.handle(), win::utf8ToWide(options.picture));
            }
            dialog.close();
        });
        if (options.closeAfter > 0)
            closer.startOnce(static_cast<int>(options.closeAfter));
        dialog.showModal();
        std::printf("%s\n", dialog.wasAccepted() ? "accepted" : "cancelled");
        giu_GuiContext::instance().setMainView(nullptr);
        if (!pictureSaved) {
            std::fprintf(stderr, "vskr_layoutview: the picture %s cannot be saved\n", options.picture.c_str());
            return 2;
        }
        return 0;
    });
}
