// The delete command's own dialogs (see mi_DeleteDialogs.h).
#include "mi_DeleteDialogs.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "zel_InfoManager.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"

#include <string>

namespace zel_DeleteDialogs_cpp {

const wchar_t kDeleteLayouts[] = L"cdelete.vrf";

// The language text of the key with the number in its "%d".
std::wstring countedText(const wchar_t* key, unsigned count)
{
    std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    const std::size_t at = text.find(L"%d");
    if (at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(count));
    return text;
}

VCheckBox* checkBox(zel_InfoObject& dialog, const wchar_t* name, bool checked)
{
    auto* box = dynamic_cast<VCheckBox*>(dialog.findControl(vc_String(name)));
    if (box != nullptr)
        box->setChecked(checked);
    return box;
}

void read(VCheckBox* box, bool& value)
{
    if (box != nullptr)
        value = box->isChecked();
}

void showQuestion(zel_InfoObject& dialog, const std::wstring& text)
{
    if (auto* question = dynamic_cast<VTextBox*>(dialog.findControl(vc_String(L"question"))))
        question->setText(text);
}

}  // namespace zel_DeleteDialogs_cpp

using namespace zel_DeleteDialogs_cpp;

void zel_DeleteOptionsDialog::setObjects(vc_Collection<zel_PropertyObject>& objects)
{
    m_count = objects.count();
}

void zel_DeleteOptionsDialog::getOptions(bool* withDocumentGroups, bool* withStructureSubs, bool* deleteFiles,
                                         bool* deleteReadOnlyFiles, bool* deleteChangedFiles,
                                         bool* cadObjectsToManipulator, bool* deleterExtraFlag, bool* deleteFolderFiles,
                                         bool* deleteSpdfObjects)
{
    *withDocumentGroups = m_documentGroups;
    *withStructureSubs = m_structureSubs;
    *deleteFiles = m_deleteFiles;
    *deleteReadOnlyFiles = m_readOnlyFiles;
    *deleteChangedFiles = m_changedFiles;
    *cadObjectsToManipulator = false;
    *deleterExtraFlag = true;
    *deleteFolderFiles = m_folderFiles;
    *deleteSpdfObjects = m_spdfObjects;
}

bool zel_DeleteOptionsDialog::run()
{
    zel_InfoObject dialog(giu_GuiContext::instance().dialogParent());
    dialog.loadDialog(vc_String(kDeleteLayouts), vc_String(L"DeleteOptions"));
    dialog.bindStandardControls(nullptr);
    showQuestion(dialog, countedText(m_count == 1 ? L"YESNO_DELETEDOCUMENT" : L"YESNO_DELETEDOCUMENTS", m_count));
    VCheckBox* structure = checkBox(dialog, L"structuresubs", m_structureSubs);
    VCheckBox* groups = checkBox(dialog, L"documentgroups", m_documentGroups);
    VCheckBox* files = checkBox(dialog, L"deletefiles", m_deleteFiles);
    VCheckBox* readOnly = checkBox(dialog, L"readonlyfiles", m_readOnlyFiles);
    VCheckBox* changed = checkBox(dialog, L"changedfiles", m_changedFiles);
    VCheckBox* folders = checkBox(dialog, L"folderfiles", m_folderFiles);
    VCheckBox* spdf = checkBox(dialog, L"spdfobjects", m_spdfObjects);
    dialog.showModal();
    if (dialog.wasAccepted() == 0)
        return false;
    read(structure, m_structureSubs);
    read(groups, m_documentGroups);
    read(files, m_deleteFiles);
    read(readOnly, m_readOnlyFiles);
    read(changed, m_changedFiles);
    read(folders, m_folderFiles);
    read(spdf, m_spdfObjects);
    return true;
}

void zel_DeleteQuestionPrompt::setObjects(vc_Collection<zel_PropertyObject>& objects, void*)
{
    m_count = objects.count();
}

bool zel_DeleteQuestionPrompt::run()
{
    zel_InfoObject dialog(giu_GuiContext::instance().dialogParent());
    dialog.loadDialog(vc_String(kDeleteLayouts), vc_String(L"DeleteQuestion"));
    dialog.bindStandardControls(nullptr);
    showQuestion(dialog, countedText(m_count == 1 ? L"YESNO_DELETEOBJECT" : L"YESNO_DELETEOBJECTS", m_count));
    VCheckBox* composite = checkBox(dialog, L"compositesubs", m_compositeSubs);
    dialog.showModal();
    if (dialog.wasAccepted() == 0)
        return false;
    read(composite, m_compositeSubs);
    return true;
}
