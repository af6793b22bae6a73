// vskr_layoutview: shows one dialog layout of a layout file in a window, as
// an information dialog of the system shows it, for a look.
//
//     vskr_layoutview --layout NAME [--file FILE] [--vrf FOLDER] [--lng FILE] [--close-after MS]
//
// --file   the layout file in the layout folder (default "igendlgb.vrf")
// --vrf    the layout folder (default VRF_PATH, else the layouts of the
//          source tree the program was built from)
// --lng    a language file for the texts of the tags (without one the
//          language keys show)
// --close-after  closes the dialog after that many milliseconds
//
// It answers 0 once the dialog is closed (printing "accepted" or
// "cancelled"), 2 for a wrong call or a layout that cannot be read (the
// reason on standard error). docs/layouts.md describes the files.

#include "giu_GuiContext.h"
#include "giu_StartUp.h"
#include "kit.h"
#include "mi_KitInfoSystem.h"
#include "schema_registration.h"
#include "ui_QtPresenter.h"
#include "win_codepage.h"
#include "win_path.h"
#include "zel_InfoObject.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_TableView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    std::string layout;
    std::string file = "igendlgb.vrf";
    std::string folder;
    std::string language;
    long closeAfter = 0;
};

int usage(const char* why)
{
    std::fprintf(stderr, "vskr_layoutview: %s\n", why);
    std::fprintf(stderr,
                 "usage: vskr_layoutview --layout NAME [--file FILE] [--vrf FOLDER] [--lng FILE] [--close-after MS]\n");
    return 2;
}

bool parse(int argc, char** argv, Options& options, std::string& why)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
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
    if (!options.folder.empty())
        ::setenv("VRF_PATH", options.folder.c_str(), 1);
    else if (std::getenv("VRF_PATH") == nullptr)
        ::setenv("VRF_PATH", VSKR_LAYOUTS, 1);

    // The file is read first, so that a broken one is named here.
    const std::wstring path =
        win::PathOnDiskNoCase(win::JoinPath(win::utf8ToWide(std::getenv("VRF_PATH")), win::utf8ToWide(options.file)));
    LayoutFile file;
    std::wstring error;
    if (!file.load(path, error)) {
        std::fprintf(stderr, "vskr_layoutview: %s\n", win::wideToUtf8(error).c_str());
        return 2;
    }
    if (file.find(win::utf8ToWide(options.layout)) == nullptr) {
        std::string names;
        for (const LayoutDialog& layout : file.layouts())
            names += " " + win::wideToUtf8(layout.name);
        std::fprintf(stderr, "vskr_layoutview: %s has no layout \"%s\"; it has:%s\n",
                     win::wideToUtf8(path).c_str(), options.layout.c_str(), names.c_str());
        return 2;
    }

    zel_startUp();
    zel_startUpInfo();
    if (!options.language.empty() && !zel_LangInterface::loadFile(vc_String(options.language.c_str()))) {
        std::fprintf(stderr, "vskr_layoutview: the language file %s cannot be read\n", options.language.c_str());
        return 2;
    }

    return ui::runWithQtPresenter(argc, argv, [&] {
        zel_InfoSystemManager mainView(false);
        mainView.setMfcInfoSystem(new mi_KitInfoSystem(&mainView));
        giu_GuiContext::instance().setMainView(&mainView);

        zel_InfoObject dialog(&mainView);
        dialog.loadDialog(vc_String(win::utf8ToWide(options.file)), vc_String(win::utf8ToWide(options.layout)));
        dialog.bindStandardControls(nullptr);
        setUpTables(&dialog);
        VTimer closer([&] { dialog.close(); });
        if (options.closeAfter > 0)
            closer.startOnce(static_cast<int>(options.closeAfter));
        dialog.showModal();
        std::printf("%s\n", dialog.wasAccepted() ? "accepted" : "cancelled");
        giu_GuiContext::instance().setMainView(nullptr);
        return 0;
    });
}
