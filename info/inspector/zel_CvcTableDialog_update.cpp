// Source unit ICVCTAB: the update of outdated objects from the catalogue.
#include "zel_CvcTableDialog.h"

#include "giu_GuiContext.h"
#include "giu_WorldObjectUtil.h"
#include "kit_Notifier.h"
#include "ow_GlobalContext.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_UcString.h"
#include "zel_WaitDialog.h"

#include <cmath>
#include <string>

namespace zel_CvcTableDialog_update_cpp {

vc_String lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// The value of a property that has one: absent, empty and "---" count as none.
bool nonEmptyValue(zel_PropertyObject* object, const wchar_t* name, std::wstring& value)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return false;
    value = property->value().asWChar();
    return !value.empty() && value != L"999999999";
}

}  // namespace zel_CvcTableDialog_update_cpp

namespace cvcupd = zel_CvcTableDialog_update_cpp;

bool zel_CvcTableDialog::filterLines(zel_PropertyObject* object, const vc_String& catalogId,
                                     vc_Collection<vc_TokenString>& lines)
{
    std::wstring line = L"0;1;";
    vc_String guid;
    if (readValue(object, L"CATALOG_GUID", guid)) {
        line += L"CATALOG_GUID;=;" + guid.wstr();
    } else if (zel_Property* substitute = m_cvcUtil.timeStampProperty(object)) {
        line +=
            std::wstring(zel_UcString(substitute->name().asChar()).asWChar()) + L";=;" + substitute->value().asWChar();
        object->deleteProperty(substitute);
    } else {
        return false;
    }
    std::wstring cfgKeyLine;
    std::wstring cfgKey;
    if (cvcupd::nonEmptyValue(object, L"CFGKEY", cfgKey)) {
        vc_String itemKey;
        if (readValue(object, L"ITEMKEY", itemKey) && itemKey.wstr() != cfgKey) {
            cfgKeyLine = L"CFGKEY;=;" + cfgKey;
            line = cfgKeyLine;
        }
    }
    std::wstring cfgGuid;
    if (cvcupd::nonEmptyValue(object, L"CFGGUID", cfgGuid)) {
        if (!cfgKeyLine.empty())
            lines.append(new vc_TokenString(vc_String(cfgKeyLine), vc_String(L";")));
        line = L"CFGGUID;=;" + catalogId.wstr() + L":" + cfgGuid;
    }
    lines.append(new vc_TokenString(vc_String(line), vc_String(L";")));
    return true;
}

void zel_CvcTableDialog::onUpdateFromCatalog()
{
    Objects objects;
    selectedRows(objects);
    if (objects.count() == 0)
        return;
    VNotifier::instance().beginBusy();
    zel_WaitDialog wait(giu_GuiContext::instance().dialogParent());
    wait.open();
    wait.restorePlacement(true);
    wait.setProgress(1, cvcupd::lang(L"CCC_CHEC_STATUS"));

    keepWithStatus(objects, L"NOT_ACTUAL", L"CATALOGENTRY_REMOVED");
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (objects.count() == 0 || errors == nullptr ||
        !errors->askYesNo(zel_UcString(cvcupd::lang(L"CCC_YESNO_UPDATE_CATALOG").asWChar()))) {
        VNotifier::instance().endBusy();
        return;
    }

    wait.setProgress(2, cvcupd::lang(L"CCC_SORT_CATALOG"));
    vc_Collection<CatalogObjects> groups;
    m_cvcUtil.groupByCatalog(objects, groups);

    giu_WorldObjectUtil util;
    util.setSilent(true);
    util.setOfferStoreAnswer(true);
    const std::uint32_t count = groups.count();
    const double step = count == 0 ? 1.0 : 11.0 / count;
    Objects unwritten;
    for (std::uint32_t k = 0; k < count; ++k) {
        CatalogObjects* group = groups.at(k);
        wait.setProgress(static_cast<int>(std::trunc(k * step)) + 2, cvcupd::lang(L"CCC_CHEC_STATUS"));
        util.setCatalogId(group->catalogId.asWChar());
        const vc_String catalogId(group->catalogId.asWChar());
        for (std::uint32_t i = 0; i < group->objects.count(); ++i) {
            zel_PropertyObject* object = group->objects.at(i);
            vc_Collection<vc_TokenString> lines;
            try {
                if (!filterLines(object, catalogId, lines)) {
                    lines.clearAndDestroy();
                    continue;
                }
                util.setCatalogUpdate(true);
                bool attached = false;
                try {
                    attached = util.attachArticleWithFilter(object, lines);
                } catch (...) {
                    util.setCatalogUpdate(false);
                    throw;
                }
                util.setCatalogUpdate(false);
                lines.clearAndDestroy();
                const vc_String outcome(attached ? L"CHECK_GRAPHIC" : L"UPDATE_FAILED");
                if (!writeCheckValue(object, L"OBJECT_CATALOG_UPDATE", outcome, true))
                    unwritten.append(object);
            } catch (...) {
                // The rest of this object is skipped; the update goes on.
                lines.clearAndDestroy();
            }
        }
    }
    groups.clearAndDestroy();

    wait.setProgress(100, cvcupd::lang(L"TEXT_READY"));
    VNotifier::instance().endBusy();
    reportUnwritten(unwritten);
}
