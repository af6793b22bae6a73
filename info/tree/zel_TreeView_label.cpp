// The tree label of a type: the columns a tree shows beside the objects of
// that type, edited in the column label editor and kept as the table label
// "TREE" followed by the type code.
#include "zel_TreeView.h"

#include "PClass.h"
#include "PError.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "zel_ErrorManager.h"
#include "zel_LabelDialog.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_TreeControl.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <string>

namespace zel_TreeView_label_cpp {

// The line a database error of making a tree label is reported with.
constexpr int kCreateLine = 3391;

bool isTreeLabelName(const zel_UcString& name)
{
    return std::wstring(name.asWChar()).rfind(L"TREE", 0) == 0;
}

}  // namespace zel_TreeView_label_cpp

void zel_TreeView::editTreeLabel()
{
    using namespace zel_TreeView_label_cpp;
    if (ow_KernelState::instance().isReadOnly())
        return;
    zel_PropertyObject* object = selectedObject();
    if (object == nullptr)
        return;
    ow_GlobalElements* store = object->globalElements();
    const zel_UcString labelName((L"TREE" + std::wstring(vc_String(object->type().asChar()).wstr())).c_str());
    zel_TableLabel* label = store != nullptr ? store->tableLabel(labelName) : nullptr;

    zel_UcTokenString titles(L"", L":");
    zel_TokenString names(label != nullptr ? label->getTableProperties().asChar() : "", ":");
    zel_LabelDialog editor(this);
    editor.setChangeAllOffered(true);
    editor.editForObject(titles, names, object, zel_LabelDialog::kTreeLabel);
    if (!editor.wasAccepted())
        return;

    // The columns for every tree: each tree label of the object's database
    // takes them.
    if (editor.changeAllChecked() && store != nullptr) {
        vc_Collection<zel_TableLabel> labels;
        store->tableLabels(labels);
        for (std::uint32_t i = 0; i < labels.count(); ++i)
            if (isTreeLabelName(labels.at(i)->name()))
                labels.at(i)->setTableProperties(names);
    }
    if (label != nullptr) {
        label->setTableProperties(names);
    } else if (store != nullptr) {
        zel_TableLabel* made = nullptr;
        try {
            ow_model::DefaultDatabaseSwitch inStore(store);
            made = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
            made->setName(labelName);
            made->setTableProperties(names);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, "ITREVIEW", kCreateLine);
            if (made != nullptr) {
                try {
                    made->remove();
                } catch (const PError&) {
                    // Reported above: no label is made.
                }
            }
            made = nullptr;
        }
        if (made != nullptr)
            store->addTableLabel(made);
    }
    // The shown texts follow the new columns.
    if (m_treeControl != nullptr)
        m_treeControl->markAllStale();
}
