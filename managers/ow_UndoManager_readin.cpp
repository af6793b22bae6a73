// ow_UndoManager: the read-in of documents while a link is restored (source
// unit "ow_UndoManager" in error reports). An undone link of a document or
// document group that the object manager refuses, or one under an owner of
// kind 4, first needs the documents' files in the database.
//
// The documents here cannot store their files in the database yet, and this
// engine has no server page-buffer figure to budget a read-in by: with no
// budget nothing is read in, so no local file is deleted either, and the
// caller asks the object manager again (the link then stays as it is).

#include "ow_UndoManager.h"

#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "zel_PropertyObject.h"

namespace {

// Composite and structure links, at any depth.
constexpr int kDocumentLinks = ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;

}  // namespace

void ow_UndoManager::readInDocumentsOf(zel_PropertyObject* object)
{
    vc_Collection<ow_Document> documents;
    if (dynamic_cast<ow_DocuGroup*>(object)) {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjectsDeep(found, kDocumentLinks, zel_TypeNumberList(), zel_TypeNumberList(), 0);
        for (uint32_t i = 0; i < found.count(); ++i)
            if (auto* document = dynamic_cast<ow_Document*>(found.at(i)))
                documents.append(document);
    } else if (auto* document = dynamic_cast<ow_Document*>(object)) {
        documents.append(document);
    }
    if (documents.count() == 0)
        return;
    if (documents.count() == 1 && documents.at(0)->hasNoFile())
        return;
    // No document is read in without a budget (see above); what the run
    // changed so far is still unsaved work.
    ow_GlobalContext::instance().kernelState().setDataChanged(true);
}
