// Source unit icheckout: the copy mode's paste container and copy options.

#include "gi_CheckOut_copy.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "gi_CheckOutMerge.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_NamedContainer.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_ObjectCopier.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstring>
#include <string>

namespace gi_CheckOut_copy_cpp {

constexpr const char kUnit[] = "icheckout";

// Whether the options leave the copy behind as a revision record.
bool isRevisionRecord(zel_PropertyObject* copy, int options)
{
    return ((options & gi_CheckOutCopy::ResetObjectRevisions) && typeIs(copy, "VCS-OREV")) ||
           ((options & gi_CheckOutCopy::ResetDocumentRevisions) &&
            (typeIs(copy, "QBR-IREV") || typeIs(copy, "VCS-REVI")));
}

void line(const gi_CheckOutCopy::StampedLine& stamped, const wchar_t* key)
{
    if (stamped)
        stamped(key);
}

}  // namespace gi_CheckOut_copy_cpp

const wchar_t gi_CheckOutCopy::kMergeRules[] = L"\\WRKCOPY.MRG";

vc_String gi_CheckOutCopy::resetWords(int options)
{
    std::wstring words;
    auto add = [&](const wchar_t* word) {
        if (!words.empty())
            words += L';';
        words += word;
    };
    if (options & ResetObjectRevisions)
        add(L"resetObjectRevision");
    if (options & ResetDocumentRevisions)
        add(L"resetDocumentRevision");
    if (options & ResetCreators)
        add(L"resetCreator");
    return vc_String(words);
}

// --- the paste container ------------------------------------------------------------------------------------

ow_NamedContainer* gi_CheckOutCopy::preparePasteContainer(zel_PropertyObject* project, const char* unit)
{
    using namespace gi_CheckOut_copy_cpp;
    const char* source = unit != nullptr ? unit : kUnit;
    const vc_String user = vc_Environment::userName();
    if (!settings::PasteContainer.on() || project == nullptr || user.isEmpty())
        return nullptr;
    ow_NamedContainer* container = nullptr;
    try {
        ow_DirtyHelper guard;
        // The user name is a bound value of the predicate, never part of a
        // query text.
        const std::string name = user.asAsciiChar();
        const PPredicate ofUser((PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("CTN-PASTE")) &&
                                (PAttribute("zel_PropertyObject::pName.zel_String::pStr") == PBuffer(name.c_str())));
        const PLinkVstr found =
            PClassObject<ow_NamedContainer>::Pointer()->select(project->databaseName().asAsciiChar(), 1, ofUser);
        // The narrow query text of a name outside ASCII may match others:
        // only a container with exactly the user's name is taken.
        for (std::size_t i = 0; i < found.size() && container == nullptr; ++i) {
            auto* candidate = static_cast<ow_NamedContainer*>(found[i].get());
            if (candidate != nullptr && std::wstring(candidate->name().asWChar()) == user.wstr())
                container = candidate;
        }
        if (container)
            container->clearObjects();
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, nullptr, source, 4461, 2);
        container = nullptr;
    } catch (...) {
        ow_model::reportAccessFailure(nullptr, source, 4461, 2);
        container = nullptr;
    }
    if (container == nullptr) {
        try {
            ow_model::DefaultDatabaseSwitch nearProject(project);
            auto* made = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer;
            made->setName(zel_UcString(user.asWChar()));
            made->setType(zel_String("CTN-PASTE"));
            container = made;
        } catch (const PError& error) {
            ow_model::reportAccessFailure(error, nullptr, source, 4475, 2);
            container = nullptr;
        } catch (...) {
            ow_model::reportAccessFailure(nullptr, source, 4475, 2);
            container = nullptr;
        }
    }
    if (container)
        ow_GlobalContext::instance().setPasteContainer(container);
    return container;
}

void gi_CheckOutCopy::releasePasteContainer(ow_NamedContainer*& container, const char* unit)
{
    const char* source = unit != nullptr ? unit : gi_CheckOut_copy_cpp::kUnit;
    if (container == nullptr)
        return;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    // A container that another part made current is that part's to release.
    if (context.pasteContainer() == container)
        context.setPasteContainer(nullptr);
    try {
        vc_Collection<zel_PropertyObject> contents;
        container->collectObjects(contents);
        if (contents.count() == 0) {
            delete container;
            container = nullptr;
        }
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, nullptr, source, 4512, 2);
    } catch (...) {
        ow_model::reportAccessFailure(nullptr, source, 4512, 2);
    }
}

// --- the copy options ---------------------------------------------------------------------------------------

void gi_CheckOutCopy::filterSources(Lists& lists, int options, const StampedLine& stamped)
{
    if ((options & (ResetObjectRevisions | ResetDocumentRevisions | AutoMerge)) == 0)
        return;
    gi_CheckOut_copy_cpp::line(stamped, L"CHECKEXT_CHECKREVISIONS");
    zel_ObjectCopier::removeRevisionObjects(lists.sources, resetWords(options & ~ResetCreators));
}

void gi_CheckOutCopy::shareAutoMergeIdentities(Lists& lists, int options)
{
    using namespace gi_CheckOut_copy_cpp;
    if ((options & AutoMerge) == 0)
        return;
    const uint32_t n = std::min(lists.sources.count(), lists.copies.count());
    for (uint32_t i = 0; i < n; ++i) {
        zel_PropertyObject* source = lists.sources.at(i);
        zel_PropertyObject* copy = lists.copies.at(i);
        if (!source || !copy || copy == source)
            continue;
        ow_model::guardAccess(copy, gi_CheckOut_copy_cpp::kUnit, __LINE__, [&] {
            const std::wstring shared = getPropertyValueOf(source, L"P_automerge").wstr();
            if (shared.empty())
                zel_ObjectCopier::applyAutoMerge(copy, vc_String(L"enableAutoMerge"));
            else if (getPropertyValueOf(copy, L"P_automerge").wstr() != shared)
                copy->setPropertyText(vc_String(L"P_automerge"), vc_String(shared), true);
        });
    }
}

void gi_CheckOutCopy::resetCopies(Lists& lists, int options, const StampedLine& stamped)
{
    using namespace gi_CheckOut_copy_cpp;
    if ((options & (ResetObjectRevisions | ResetDocumentRevisions | ResetCreators)) == 0)
        return;
    line(stamped, L"CHECKEXT_RESETREVANDCREATOR");
    const vc_String words = resetWords(options);
    for (uint32_t i = 0; i < lists.copies.count();) {
        zel_PropertyObject* copy = lists.copies.at(i);
        if (copy && isRevisionRecord(copy, options)) {
            lists.copies.removeAt(i);
            if (i < lists.sources.count())
                lists.sources.removeAt(i);
            lists.revisionsToDelete.append(copy);
            continue;  // the next copy moved into position i
        }
        if (copy)
            zel_ObjectCopier::applyResetOptions(copy, words);
        ++i;
    }
}

void gi_CheckOutCopy::unifyCopies(Lists& lists, int options, const StampedLine& stamped, VWindow* parent)
{
    using namespace gi_CheckOut_copy_cpp;
    if (lists.copies.count() == 0)
        return;
    line(stamped, L"CHECKEXT_UNIFYINGPROCESS");
    if ((options & AutoMerge) == 0) {
        line(stamped, L"CHECKEXT_CLEARAUTOMERGE");
        for (uint32_t i = 0; i < lists.copies.count();) {
            zel_PropertyObject* copy = lists.copies.at(i);
            try {
                if (copy) {
                    if (zel_OwnedProperty mark{copy, zel_UcString(L"P_automerge")})
                        copy->resetProperty(mark.get());
                }
                ++i;
            } catch (...) {
                // A copy that cannot be read is not merged.
                lists.copies.removeAt(i);
            }
        }
    }
    if (lists.copies.count() == 0)
        return;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_PropertyObject* previous = context.currentProject();
    zel_PropertyObject* first = nullptr;
    for (uint32_t i = 0; i < lists.copies.count() && !first; ++i)
        if (zel_PropertyObject* copy = lists.copies.at(i))
            first = copy->project();
    context.setCurrentProject(first, true);
    try {
        vc_Collection<zel_PropertyObject> merged;
        for (uint32_t i = 0; i < lists.copies.count(); ++i)
            merged.append(lists.copies.at(i));
        gi_CheckOutMerge::mergeObjects(merged, vc_String(kMergeRules), parent, true, true, true, true);
    } catch (const PError& error) {
        // "ERROR_IN_CATCH2" with the error's text, this unit and the line, to the
        // error manager (made for the report when none is registered).
        reportCaughtDatabaseError(error, gi_CheckOut_copy_cpp::kUnit, 4000);
    } catch (...) {
        // The merge reports its own failures.
    }
    context.setCurrentProject(previous, true);
}

void gi_CheckOutCopy::deleteRevisions(Lists& lists, const StampedLine& stamped)
{
    if (lists.revisionsToDelete.count() == 0)
        return;
    gi_CheckOut_copy_cpp::line(stamped, L"CHECKEXT_DELREVISIONS");
    for (uint32_t i = lists.revisionsToDelete.count(); i-- > 0;) {
        try {
            delete lists.revisionsToDelete.at(i);
        } catch (...) {
            // The revision copy stays; the next one is tried.
        }
    }
    lists.revisionsToDelete.clear();
}
