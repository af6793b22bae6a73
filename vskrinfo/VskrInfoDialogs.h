#pragma once
// The information program's main view as the information system: the
// layer's manager, and where a command asks the main view for a dialog of
// another user interface and none is installed, the program's own:
//   - the table dialog (a zel_TableDialog on the dialog parent), in which
//     the catalogue check shows its results and the commands choose;
//   - the graphic search dialog (a zel_GraphicSearchInfo), in which Add
//     graphic and the graphic entry dialog's block button pick a graphic;
//   - the visibility dialog, which runs the popup's own chooser;
//   - the alternative tree dialog (installed while the view lives), in
//     which Add owner from tree picks the owner below the project.
// The switches of the commands ("INVOKE_OLD_...") stay: they choose the
// layer's other dialog where they name one.

#include "zel_InfoSystemManager.h"

#include <memory>
#include <set>

class giu_AlternativeTreeDialogs;
class giu_VisibilityDialog;

namespace vskrinfo {

class OwnDialogsInformation : public zel_InfoSystemManager {
public:
    OwnDialogsInformation();
    ~OwnDialogsInformation() override;
    OwnDialogsInformation(const OwnDialogsInformation&) = delete;
    OwnDialogsInformation& operator=(const OwnDialogsInformation&) = delete;

    void* newTableDialog() override;
    void deleteTableDialog(void* dialog) override;
    void* newGraphicSearchDialog() override;
    void deleteGraphicSearchDialog(void* dialog) override;
    void* setVisibilityDialog() override;

private:
    std::set<void*> m_ownTables;
    std::set<void*> m_ownSearches;
    std::unique_ptr<giu_VisibilityDialog> m_visibility;
    std::unique_ptr<giu_AlternativeTreeDialogs> m_trees;
    giu_AlternativeTreeDialogs* m_treesBefore = nullptr;
};

}  // namespace vskrinfo
