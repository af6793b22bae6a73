#include "zel_GraphicManagementInfo.h"

#include "BitmapDllList.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_GraphicKey.h"
#include "zel_GraphicRows.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyAssignment.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <algorithm>

V_CLASS_DEFINE(zel_GraphicManagementInfo, zel_InfoObject)

namespace zel_GraphicManagementInfo_cpp {

constexpr int kConstructionSet = 4;

std::wstring languageText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

}  // namespace zel_GraphicManagementInfo_cpp

namespace gmi = zel_GraphicManagementInfo_cpp;

zel_GraphicManagementInfo::zel_GraphicManagementInfo() : zel_InfoObject(nullptr) {}

zel_GraphicManagementInfo::zel_GraphicManagementInfo(VWindow* owner) : zel_InfoObject(owner) {}

zel_GraphicManagementInfo::~zel_GraphicManagementInfo() noexcept
{
    zel_GraphicRows::clear(m_rows);
    zel_GraphicEntry::deleteAll(m_entries);
    releaseBitmaps();
}

int zel_GraphicManagementInfo::open(zel_PropertyObject* object, const vc_String& typeCode)
{
    auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (withGraphic == nullptr)
        return 0;
    runForObject(withGraphic, zel_String(typeCode.asChar()));
    return wasAccepted() != 0 ? 1 : 0;
}

std::vector<ow_GraphicEntry*> zel_GraphicManagementInfo::linkedEntries() const
{
    std::vector<ow_GraphicEntry*> links;
    if (m_object == nullptr)
        return links;
    vc_Collection<zel_GraphicEntry> handles;
    m_object->getGraphicEntries(&handles);
    for (std::uint32_t i = 0; i < handles.count(); ++i)
        links.push_back(handles.at(i)->entry());
    zel_GraphicEntry::deleteAll(handles);
    return links;
}

void zel_GraphicManagementInfo::loadEntries()
{
    zel_GraphicEntry::deleteAll(m_entries);
    if (m_object != nullptr)
        m_object->getGraphicEntries(&m_entries);
}

zel_GraphicEntry* zel_GraphicManagementInfo::runForObject(zel_ObjectWithGraphic* object, const zel_String&)
{
    m_object = object;
    loadEntries();
    m_linksAtStart = linkedEntries();
    buildRows();
    buildDialog();
    if (loadedDialog() == nullptr)
        return nullptr;
    showModal();
    if (wasAccepted() == 0) {
        // Cancel: the object gets back the links it had when the dialog opened.
        relinkInOrder(m_linksAtStart);
        return nullptr;
    }
    int position = -1;
    return currentEntry(&position);
}

void zel_GraphicManagementInfo::relinkInOrder(const std::vector<ow_GraphicEntry*>& links)
{
    if (m_object == nullptr || linkedEntries() == links)
        return;
    // Unlinked one by one and linked again in the order wanted, each step
    // with its notice, so that views of the object follow.
    for (ow_GraphicEntry* entry : linkedEntries())
        m_object->unlinkGraphicEntry(entry);
    for (ow_GraphicEntry* entry : links)
        m_object->linkGraphicEntry(entry);
}

void zel_GraphicManagementInfo::buildDialog()
{
    loadDialog(vc_String(L"iobjmgr.vrf"), vc_String(L"Objectslide-Manager"));
    if (loadedDialog() == nullptr)
        return;
    bindStandardControls(nullptr);

    if (VWindow* button = findControl(vc_String(L"objectbutton"))) {
        const vc_String type(m_object != nullptr ? m_object->type().asChar() : "");
        if (std::unique_ptr<BitmapDllList::Bitmap> found =
                BitmapDllList::instance().loadBitmap(vc_String(L"OM"), type)) {
            m_bitmaps.push_back(std::make_unique<VBitMap>(L"OM_" + type.wstr(), found->path));
            // The presenter puts the button face where the picture has its
            // key grey.
            button->drawBitmap(*m_bitmaps.back(), 3, 3);
            button->repaintNow();
            button->show();
        }
        button->disable();
    }
    if (VWindow* label = findControl(vc_String(L"objectlabel")); label != nullptr && m_object != nullptr) {
        std::wstring text;
        if (zel_OwnedProperty value{m_object, zel_UcString(L"ZEL_LABEL")}) {
            value.reset();
            text = m_object->getPropertyValue(L"ZEL_LABEL").wstr() + L" - ";
        }
        text += m_object->name().asWChar();
        label->setText(text);
    }

    m_mayChange = m_object == nullptr || m_object->objectState() != 0 ||
                  ow_UserManager::instance()->mayCreate(m_object->type()) != 0;
    m_deleteButton = findControl(vc_String(L"deletegraphic"));
    m_newButton = findControl(vc_String(L"newgraphic"));
    if (auto* button = kit_cast<VButton>(m_deleteButton))
        button->uponClick([this] { onDeleteGraphic(); });
    if (auto* button = kit_cast<VButton>(m_newButton))
        button->uponClick([this] { onNewGraphic(); });
    if (m_newButton != nullptr && !m_mayChange)
        m_newButton->disable();
    m_zoomButton = findControl(vc_String(L"zoomslide"));
    if (auto* button = kit_cast<VButton>(m_zoomButton))
        button->uponClick([this] { zoomMarkedSlide(); });

    m_strip.bind(
        *this, [this] { showGraphicMenu(); }, [this] { okPressed(); });

    m_list = kit_cast<zel_TableView>(findControl(vc_String(L"objectlistbox")));
    if (m_list != nullptr) {
        zel_GraphicRows::setUpList(*m_list, m_rows, m_entries, m_strip, [this] { showGraphicMenu(); });
        // Sorting and filtering change the rows the strip shows.
        m_list->setChangeHandler([this]() -> void* {
            fillSlideStrip();
            return m_list;
        });
        m_list->buildFilterButtons();
        m_list->applyFilters(true);
        if (m_list->rowCount() > 0)
            m_list->setCurrentRow(0);
        m_list->fitColumnWidths(true);
        fillSlideStrip();
    }
    setButtonStates();
    if (VWindow* dialog = loadedDialog())
        dialog->setFocus();
}

void zel_GraphicManagementInfo::setButtonStates()
{
    const bool hasRows = m_rows.count() > 0;
    if (m_deleteButton != nullptr) {
        if (hasRows && m_mayChange)
            m_deleteButton->enable();
        else
            m_deleteButton->disable();
    }
    if (m_zoomButton != nullptr) {
        if (hasRows)
            m_zoomButton->enable();
        else
            m_zoomButton->disable();
    }
}

void zel_GraphicManagementInfo::buildRows()
{
    zel_GraphicRows::rebuild(m_entries, m_rows);
    setButtonStates();
}

zel_GraphicEntry* zel_GraphicManagementInfo::currentEntry(int* position)
{
    if (m_list == nullptr)
        return nullptr;
    const int at = zel_GraphicRows::positionOf(m_rows, m_list->currentObject());
    if (position != nullptr)
        *position = at;
    if (at < 0 || at >= static_cast<int>(m_entries.count()))
        return nullptr;
    return m_entries.at(static_cast<std::uint32_t>(at));
}

void zel_GraphicManagementInfo::showGraphicMenu()
{
    if (m_list == nullptr || m_list->currentObject() == nullptr)
        return;
    m_menu = zel_GraphicRows::makeMenu([this] { onGraphicEntry(); }, L"MENU_PROPASSIGN",
                                       [this] { onPropertyAssignment(); }, [this] { zoomMarkedSlide(); });
    zel_GraphicRows::track(*m_menu, loadedDialog());
}

bool zel_GraphicManagementInfo::editEntry(zel_GraphicEntry& entry, bool keyEditable)
{
    auto dialog = std::make_unique<zel_GraphicEntryInfo>(this);
    dialog->edit(&entry, keyEditable);
    return dialog->wasCancelled() == 0;
}

void zel_GraphicManagementInfo::onGraphicEntry()
{
    int position = -1;
    zel_GraphicEntry* entry = currentEntry(&position);
    if (entry == nullptr)
        return;
    std::vector<ow_GraphicEntry*> links = linkedEntries();
    const zel_GraphicEntry kept(*entry);
    if (!editEntry(*entry, true)) {
        // Back to the shared entry it had: the object's link moves back too,
        // to where it stood.
        *entry = kept;
        relinkInOrder(links);
        return;
    }
    // A changed entry keeps its place among the object's graphics.
    std::replace(links.begin(), links.end(), kept.entry(), entry->entry());
    relinkInOrder(links);
    buildRows();
    zel_GraphicRows::showRows(*m_list, m_rows, m_strip);
}

void zel_GraphicManagementInfo::onPropertyAssignment()
{
    zel_GraphicEntry* entry = currentEntry();
    if (entry == nullptr)
        return;
    auto assignment = std::make_unique<zel_PropertyAssignment>(this);
    assignment->run(entry, m_object, nullptr);
}

void zel_GraphicManagementInfo::onNewGraphic()
{
    if (m_object == nullptr)
        return;
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const vc_String previous = database.defaultDatabaseName();
    database.setDefaultDatabase(m_object->databaseName());
    std::unique_ptr<zel_GraphicEntry> made;
    if (zel_GraphicEntry* current = currentEntry()) {
        made = std::make_unique<zel_GraphicEntry>(*current);
    } else {
        vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
        const zel_GraphicKey key = keys != nullptr && keys->count() > 0 ? *keys->at(0) : zel_GraphicKey();
        made = std::make_unique<zel_GraphicEntry>(m_object->graphicEntryManager(), key, zel_UcString(L""),
                                                  m_object->type(), 0, zel_UcString(L""), 1.0, 1.0, 1.0,
                                                  vc_Collection<zel_TokenString>(), zel_String(""));
    }
    if (made->entry() != nullptr && made->graphicType() == gmi::kConstructionSet)
        made->setGraphicType(0);
    database.setDefaultDatabase(previous);

    if (!editEntry(*made, true))
        return;
    m_object->addGraphicEntry(made.get());
    loadEntries();
    buildRows();
    if (m_list != nullptr)
        zel_GraphicRows::showRows(*m_list, m_rows, m_strip);
}

void zel_GraphicManagementInfo::onDeleteGraphic()
{
    if (m_list == nullptr || m_object == nullptr)
        return;
    int position = -1;
    zel_GraphicEntry* entry = currentEntry(&position);
    if (entry == nullptr)
        return;
    if (!askYesNo(gmi::languageText(L"TITLE_OBJECTSLIDEMANAGER").c_str(), L"%s",
                  gmi::languageText(L"ASK_DELETEGRAPHIC").c_str()))
        return;
    m_entries.remove(entry);
    zel_PropertyObject* row = m_rows.at(static_cast<std::uint32_t>(position));
    m_rows.remove(row);
    delete row;
    // The shared entry stays in its manager; only the link goes.
    m_object->removeGraphicEntry(entry);
    zel_GraphicEntry::deleteEntry(&entry);
    zel_GraphicRows::showRows(*m_list, m_rows, m_strip);
    setButtonStates();
}

void zel_GraphicManagementInfo::releaseBitmaps()
{
    m_bitmaps.clear();
}
