#pragma once
// A command system for the layer's tests whose copy, cut and paste go through
// the session's clipboard manager, as the command system's do, without their
// dialogs and without the merge (the merge file asked for is kept). The
// commands themselves lie above this layer and are tested there.

#include "VirtualCmdSystem.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ClipBoardManager.h"
#include "zel_ObjectDeleter.h"
#include "zel_UcString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace infotest {

class ClipboardCommands : public VirtualCmdSystem {
public:
    // The copy as the command system's without a dialog: the objects into
    // the user's clipboard.
    int copyInteractive(const vc_Collection<zel_PropertyObject>& objects) override
    {
        zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
        const zel_UcString user(vc_Environment::userName().asWChar());
        return clipBoards != nullptr && clipBoards->copy(user, objects, vc_String(), nullptr) ? 1 : 0;
    }
    // The cut as the command system's without a dialog: the copy, then the
    // objects deleted as its delete command deletes them.
    int cutInteractive(const vc_Collection<zel_PropertyObject>& objects) override
    {
        if (copyInteractive(objects) != 1)
            return 0;
        vc_Collection<zel_PropertyObject> list;
        list.appendAll(objects);
        zel_ObjectDeleter().deleteObjects(list, 0, true, false, false);
        return 1;
    }
    // The paste as the command system's, through the session's clipboard
    // manager.
    int pasteClipboard(zel_PropertyObject* target, int count, const vc_String& rules, VWindow*,
                       vc_Collection<zel_PropertyObject>& pasted) override
    {
        mergeRules.push_back(rules.wstr());
        zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
        const zel_UcString user(vc_Environment::userName().asWChar());
        int done = 0;
        while (clipBoards != nullptr && done < count && clipBoards->paste(user, target, pasted))
            ++done;
        return done;
    }
    // The copy dialog as the test's user answers it: copyDialogAnswer,
    // with the objects of copyDialogChoice chosen besides the given ones and
    // the option words of copyDialogOptions; each call's objects are kept.
    int chooseCopyObjects(const vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>& chosen,
                          vc_String& options) override
    {
        copyDialogs.emplace_back();
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            copyDialogs.back().push_back(objects.at(i));
        if (copyDialogAnswer != COPY_CANCELLED) {
            for (zel_PropertyObject* object : copyDialogChoice)
                chosen.append(object);
            options = vc_String(copyDialogOptions.c_str());
        }
        return copyDialogAnswer;
    }
    std::vector<std::wstring> mergeRules;
    int copyDialogAnswer = COPY_DONE;
    std::vector<zel_PropertyObject*> copyDialogChoice;
    std::wstring copyDialogOptions;
    std::vector<std::vector<zel_PropertyObject*>> copyDialogs;
};

}  // namespace infotest
