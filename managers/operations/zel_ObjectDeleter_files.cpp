// Source unit UDELOBJ: the folders and counters of deleted objects.

#include "zel_ObjectDeleter.h"

#include "ObjectEvalUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_ValueCollection.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFilesStructure = 8;
constexpr int kDeleterCountable = 9;  // access type of counter properties
constexpr int kDeleterStoredValues = 0x8;

// The language text of the key with the name in its place; the text is never
// used as a format.
void showFailure(const wchar_t* key, const std::wstring& name)
{
    const vc_String text = placeArgument(zel_LangInterface::langStr(vc_String(key)), vc_String(name));
    zel_ReportScope scope;
    if (scope)
        scope->showFormatted(L"%s", text.asWChar());
}

// The step by which a counter goes back: its definition's step, 1 for none or
// 0; 0 when going back would leave the definition's limits.
int stepBack(zel_Property* counter, int value)
{
    const ow_PropertyDefinition* definition = counter->definition();
    const int step = definition ? std::atoi(definition->step().asChar()) : 0;
    if (step == 0)
        return 1;
    const int next = value - step;
    if (definition->hasMinimum() && next < definition->minimum())
        return 0;
    if (definition->hasMaximum() && next > definition->maximum())
        return 0;
    return step;
}

}  // namespace

void zel_ObjectDeleter::deleteObjectFiles(zel_PropertyObject* object)
{
    if (auto* project = dynamic_cast<zel_Project*>(object))
        deleteFolder(project->getProjectPath());
    if (auto* document = dynamic_cast<ow_Document*>(object))
        deleteDocumentFile(document);
    deleteDocumentGroupFolder(object);
}

bool zel_ObjectDeleter::deleteFolder(const zel_UcString& path)
{
    if (path.length() == 0)
        return false;
    const std::wstring folder = path.asWChar();
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(folder, L"*.*"))) {
        // A link is never followed: what it leads to lies outside this folder.
        if (entry.isDirectory && !entry.isSymbolicLink)
            folders.push_back(win::JoinPath(folder, entry.name));
        else
            files.push_back(win::JoinPath(folder, entry.name));
    }
    for (const std::wstring& sub : folders)
        deleteFolder(zel_UcString(sub.c_str()));
    if (!files.empty() && !m_deleteFolderFiles)
        return false;
    for (const std::wstring& file : files)
        if (!win::DeleteFile(file))
            showFailure(L"ERROR_FILENOTDEL", file);
    // Removed by its full path: the process's working folder stays as it is.
    if (!win::RemoveDirectory(folder) && win::PathExists(folder)) {
        const auto slash = folder.find_last_of(L"\\/");
        showFailure(L"ERROR_DIRNOTDEL", slash == std::wstring::npos ? folder : folder.substr(slash + 1));
    }
    return true;
}

bool zel_ObjectDeleter::releaseCounters(zel_PropertyObject* object)
{
    if (!object || !ObjectEvalUtil().isCountable(object->project(), object))
        return false;
    vc_Collection<zel_Property> values;
    object->getProperties(values, kDeleterStoredValues);
    bool complete = true;
    for (std::uint32_t i = 0; i < values.count() && complete; ++i) {
        zel_Property* counter = values.at(i);
        if (!counter || ow_KernelState::instance().isPasting() || counter->accessType() != kDeleterCountable)
            continue;
        const zel_UcString formula = counter->resolvedFormula();
        if (formula.length() == 0)
            continue;
        const zel_TokenString words(zel_String(formula.asWChar()), ",");
        if (words.findWord(zel_String("NOINCREMENT"), false) >= 0)
            continue;
        const zel_TokenString ownerTypes(words.word(0), ":");

        zel_PropertyObject* owner = nullptr;
        vc_Collection<zel_PropertyObject> majors;
        object->collectMajorObjects(majors, kFilesStructure, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t m = 0; m < majors.count() && !owner; ++m)
            if (majors.at(m) && ownerTypes.findWord(majors.at(m)->type(), false) >= 0)
                owner = majors.at(m);
        if (!owner) {
            if (!dynamic_cast<zel_WorldObject*>(object)) {
                complete = false;
                break;
            }
            owner = object->project();
            ow_GlobalContext& context = ow_GlobalContext::instance();
            if (context.currentDrawing() && ownerTypes.findWord(zel_String("CadDrawing"), false) >= 0 &&
                owner == context.currentProject())
                owner = context.currentDrawing();
        }
        if (!owner)
            continue;

        std::wstring name = vc_String(words.word(1).asChar()).wstr();
        for (int w = words.wordNumber() - 1; w >= 2; --w) {
            zel_OwnedProperty part(object, zel_UcString(vc_String(words.word(w).asChar()).asWChar()));
            if (!part)
                continue;
            name += part->value().asWChar();
        }
        zel_OwnedProperty held(owner, zel_UcString(name.c_str()));
        if (!held)
            continue;
        const int last = held->intValue();
        if (last == counter->intValue()) {
            auto* lowered = new zel_Property(*held);
            lowered->setIntValue(last - stepBack(counter, last));
            owner->setProperty(lowered, true);
            owner->deleteProperty(lowered);
        }
    }
    object->deletePropertyList(values);
    return complete;
}
