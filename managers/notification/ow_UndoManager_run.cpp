// ow_UndoManager::undoRedo: plays one recorded command backwards (source unit
// "ow_UndoManager" in error reports). The order is fixed: objects come back
// before the links to them are restored, links before property values, and
// created objects are deleted last.
//
// Every step guards each record, so that one failure never ends the run: a
// database error is reported with its text, any other failure with the call
// stack, and the run goes on with the next record.

#include "ow_UndoManager.h"
#include "ow_UndoManager_guard.h"

#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_Database.h"
#include "ow_DatabaseAdmin.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_WasteBasket.h"
#include "zel_Article.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using undorun::database;
using undorun::guarded;

// Whether the object is a readable object of the open database; with
// checkDeleted also not marked deleted.
bool isValid(zel_PropertyObject* object, bool checkDeleted)
{
    return object && database()->isValidObject(object, checkDeleted);
}

vc_String recordingName(const vc_CommandAction& command, bool undo)
{
    const std::wstring name(command.name().asWChar());
    const size_t slash = name.rfind(L'/');
    const std::wstring base = slash == std::wstring::npos ? name : name.substr(slash + 1);
    return vc_String((std::wstring(undo ? L"UNDO/" : L"REDO/") + base).c_str());
}

// The object manager's answer: the link kind the child may be linked with
// under the owner, 0 for no (also without an object manager).
int mayLink(zel_PropertyObject* owner, zel_PropertyObject* child)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    return manager ? manager->mayLink(owner, child) : 0;
}

bool isDocumentKind(int kind)
{
    return kind == 5 || kind == 8 || kind == 9;
}

constexpr int kArticleLink = 256;

}  // namespace

void ow_UndoManager::undoRedo(vc_CommandAction* command, bool undo, bool record)
{
    std::unique_ptr<vc_CommandAction> played(command);
    if (!command)
        return;
    // The run's own changes become the command that undoes (redoes) this one.
    std::unique_ptr<zel_CommandActionScope> scope;
    const vc_String name = recordingName(*command, undo);
    if (!undo || record)
        scope = std::make_unique<zel_CommandActionScope>(name.asWChar(), nullptr);

    vc_Collection<zel_PropertyObject> restoredFiles;
    restoreDeletedObjects(*command, restoredFiles);
    reverseLinks(*command);
    renewFilesAndFolders(restoredFiles);
    writeOldValues(*command);
    deleteCreatedObjects(*command);
}

void ow_UndoManager::restoreDeletedObjects(vc_CommandAction& command, vc_Collection<zel_PropertyObject>& restoredFiles)
{
    if (command.deleteCount() == 0)
        return;
    guarded(813, [&] {
        vc_Collection<zel_PropertyObject> collected;
        for (uint32_t i = command.deleteCount(); i > 0; --i) {
            try {
                zel_PropertyObject* object = command.deleteAt(i - 1)->rememberedObject();
                if (isValid(object, false))
                    collected.append(object);
            } catch (...) {
                // An object that cannot even be checked is not restored.
            }
        }
        if (collected.count() == 0)
            return;
        ow_WasteBasket* basket = database()->wasteBasket(collected.at(0)->databaseName());
        if (!basket)
            return;
        // Refused, the objects stay deleted and fail the checks below.
        basket->dropDeletePools(collected, 0);
        for (uint32_t i = 0; i < collected.count(); ++i) {
            zel_PropertyObject* object = collected.at(i);
            bool valid = false;
            guarded(803, [&] { valid = isValid(object, true); });
            if (!valid)
                continue;
            if (dynamic_cast<ow_Document*>(object))
                restoredFiles.append(object);
            else if (dynamic_cast<ow_DocuGroup*>(object))
                restoredFiles.insertAt(0, object);
        }
    });
}

void ow_UndoManager::reverseLinks(vc_CommandAction& command)
{
    for (uint32_t i = command.linkCount(); i > 0; --i) {
        const vc_LinkAction& link = *command.linkAt(i - 1);
        guarded(899, [&] {
            // The keys survive when the references were reset because owner
            // or child went in the same batch.
            zel_PropertyObject* owner = vc_Action::objectOfKey(link.objectKey());
            zel_PropertyObject* child = vc_Action::objectOfKey(link.linkedKey());
            if (!isValid(owner, true) || !isValid(child, true))
                return;
            int kind = link.linkKind();
            if (isDocumentKind(child->kindCode())) {
                const int first = mayLink(owner, child);
                if (first == 0 || owner->kindCode() == 4)
                    readInDocumentsOf(child);
                kind = first;
                if (first == 0) {
                    kind = mayLink(owner, child);
                    if (kind == 0)
                        return;
                }
            }
            auto* world = dynamic_cast<zel_WorldObject*>(owner);
            if (link.removed() == 0) {
                if (link.linkKind() == kArticleLink && world)
                    world->removeArticle(false, false);
                else
                    owner->removeSubObject(child, link.linkKind());
            } else if (link.removed() == 1) {
                auto* article = dynamic_cast<ow_Article*>(child);
                if (link.linkKind() == kArticleLink && world && article) {
                    if (ow_ArticleManager* manager = world->getArticleManager())
                        world->setArticle(zel_Article(article, manager), false);
                } else {
                    owner->addSubObject(child, kind);
                }
            }
        });
    }
}

void ow_UndoManager::renewFilesAndFolders(vc_Collection<zel_PropertyObject>& restoredFiles)
{
    for (uint32_t i = 0; i < restoredFiles.count(); ++i) {
        zel_PropertyObject* object = restoredFiles.at(i);
        guarded(941, [&] {
            if (!isValid(object, true))
                return;
            if (auto* group = dynamic_cast<ow_DocuGroup*>(object)) {
                // Its folder again, under a name no other group of the
                // project took meanwhile.
                group->createFolder(false, false);
                return;
            }
            auto* document = dynamic_cast<ow_Document*>(object);
            if (!document)
                return;
            auto* project = dynamic_cast<zel_Project*>(document->project());
            if (!project)
                return;
            zel_UcString path;
            document->getFilePath(path);
            const vc_String current(path.asWChar());
            const vc_String unique = project->makeUniqueDocumentFileName(current, document);
            if (unique.compare(current, 0) == 0)
                return;
            zel_OwnedProperty fileName(document, zel_UcString(L"P_filename"));
            if (!fileName)
                return;
            fileName->setValue(unique.asWChar());
            document->setProperty(fileName.get(), true);
        });
    }
}

void ow_UndoManager::writeOldValues(vc_CommandAction& command)
{
    const auto writeBack = [](zel_PropertyObject* object, const vc_String& name, const vc_String& old) {
        if (undorun::isNeverUndone(name))
            return;
        const zel_UcString oldValue(old.asWChar());
        if (zel_OwnedProperty value{object, zel_UcString(name.asWChar())}) {
            value->storeText(oldValue);
            object->setProperty(value.get(), true);
            return;
        }
        // The object no longer has the property: it is made again with the
        // old value. setProperty only changes a value the object has, so the
        // new one is added as a stored value.
        zel_Property* value = new zel_Property(zel_String(name.asWChar()), oldValue, object);
        const bool added = object->setPropertyFrom(value) == 1;
        object->deleteProperty(value);
        if (added) {
            vc_SSPCollection<zel_PropertyObject> done;
            object->recalculate(done, true, true, true);
        }
    };
    // A deleted object's changes of its last batch live on in its delete
    // record; changes of earlier batches are older, so they are written
    // after these.
    for (uint32_t i = command.deleteCount(); i > 0; --i) {
        const vc_DeleteAction& deletion = *command.deleteAt(i - 1);
        if (deletion.earlierValues().empty())
            continue;
        guarded(974, [&] {
            zel_PropertyObject* object = deletion.rememberedObject();
            if (!isValid(object, true))
                return;
            for (const vc_DeleteAction::EarlierValue& kept : deletion.earlierValues())
                writeBack(object, kept.propertyName, kept.oldValue);
        });
    }
    // Last to first: of several changes of one property the oldest old
    // value is written last. A value that is no longer the one the command
    // left was changed by someone else since: it stays, and the user is told.
    std::vector<std::pair<zel_PropertyObject*, vc_String>> overtaken;
    for (uint32_t i = command.changeCount(); i > 0; --i) {
        const vc_ChangeAction& change = *command.changeAt(i - 1);
        guarded(974, [&] {
            zel_PropertyObject* object = change.rememberedObject();
            if (!isValid(object, true) || undorun::isNeverUndone(change.propertyName()))
                return;
            for (const auto& [o, name] : overtaken)
                if (o == object && name.compare(change.propertyName(), 1) == 0)
                    return;
            if (zel_OwnedProperty now{object, zel_UcString(change.propertyName().asWChar())}) {
                const bool same = std::wstring(now->storedUcValue().asWChar()) == change.newValue().asWChar();
                now.reset();
                if (!same) {
                    overtaken.emplace_back(object, change.propertyName());
                    return;
                }
            }
            writeBack(object, change.propertyName(), change.oldValue());
        });
    }
    if (overtaken.empty())
        return;
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (!errors)
        return;
    for (const auto& [object, name] : overtaken) {
        const vc_String text =
            odbase::langTextWith("WARNING_UNDO_VALUE_CHANGED_SINCE", name, vc_String(object->name().asWChar()));
        errors->showFormatted(L"%s", text.asWChar());
    }
}

void ow_UndoManager::deleteCreatedObjects(vc_CommandAction& command)
{
    vc_Collection<zel_PropertyObject> collected;
    for (uint32_t i = command.createdCount(); i > 0; --i) {
        guarded(998, [&] {
            zel_PropertyObject* object = command.createdAt(i - 1)->rememberedObject();
            if (isValid(object, true))
                collected.append(object);
        });
    }
    if (collected.count() == 0)
        return;
    guarded(1007, [&] {
        zel_ObjectDeleter deleter;
        deleter.deleteObjects(collected, 0, false, false, false);
    });
}
