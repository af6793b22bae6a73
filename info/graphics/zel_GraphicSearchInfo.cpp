#include "zel_GraphicSearchInfo.h"

#include "BitmapDllList.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_GraphicKey.h"
#include "zel_GraphicRows.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_SheetTabLine.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>

V_CLASS_DEFINE(zel_GraphicSearchInfo, zel_InfoObject)

zel_GraphicSearchInfo::zel_GraphicSearchInfo() : zel_InfoObject(nullptr) {}

zel_GraphicSearchInfo::zel_GraphicSearchInfo(VWindow* parent) : zel_InfoObject(parent) {}

zel_GraphicSearchInfo::~zel_GraphicSearchInfo() noexcept
{
    zel_GraphicRows::clear(m_rows);
    releaseBitmaps();
    // The entry handed back was taken out of the own entries already.
    for (zel_GraphicEntry* entry : m_ownEntries)
        zel_GraphicEntry::deleteEntry(&entry);
}

zel_GraphicEntry* zel_GraphicSearchInfo::selectGraphic(vc_Collection<zel_GraphicEntry>* preset,
                                                       const zel_String& objectType, const wchar_t* text)
{
    return runSelection(preset, &objectType, text);
}

zel_GraphicEntry* zel_GraphicSearchInfo::selectGraphicFor(zel_PropertyObject*, const zel_String& objectType)
{
    return runSelection(nullptr, &objectType, nullptr);
}

namespace {

// An entry the object's values pick (a property assignment with a variant definition) needs no default.
bool chosenByValues(const zel_GraphicEntry& entry)
{
    vc_Collection<zel_TokenString> assignments;
    const bool assigned = entry.getPropertyAssignments(assignments) > 0;
    vc_Collection<vc_TokenString> withVariants;
    vc_Collection<vc_TokenString> definition;
    entry.getVariantDefinition(withVariants);
    entry.appendDefinition(definition);
    const bool varied = withVariants.count() > definition.count();
    withVariants.clearAndDestroy();
    definition.clearAndDestroy();
    return assigned && varied;
}

}  // namespace

void zel_GraphicSearchInfo::chooseDefaultEntries(VWindow* parent, const vc_Collection<zel_PropertyObject>& objects)
{
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    for (std::uint32_t k = 0; keys != nullptr && k < keys->count(); ++k) {
        const zel_GraphicKey* key = keys->at(k);
        if (key == nullptr)
            continue;
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            auto* object = dynamic_cast<zel_ObjectWithGraphic*>(objects.at(i));
            if (object == nullptr)
                continue;
            zel_GraphicEntry* found = object->findGraphicEntry(*key, false);
            if (found == nullptr)
                continue;
            const bool settled = found->isDefaultEntry() || chosenByValues(*found);
            zel_GraphicEntry::deleteEntry(&found);
            if (settled)
                continue;
            vc_Collection<zel_GraphicEntry> entries;
            object->getGraphicEntries(&entries);
            for (std::uint32_t e = entries.count(); e > 0; --e)
                if (entries.at(e - 1)->graphicKey().compare(*key) != 0) {
                    zel_GraphicEntry* other = entries.removeAt(e - 1);
                    zel_GraphicEntry::deleteEntry(&other);
                }
            if (entries.count() > 1) {
                if (zel_InfoManager* main = giu_GuiContext::instance().mainView())
                    main->infoBox(L"", zel_LangInterface::langStr(vc_String(L"INFO_SELDEFGRAENTRY")).wstr().c_str());
                zel_GraphicSearchInfo selection(parent);
                const zel_String type = object->type();
                // The entries are handed in: the one chosen is one of them.
                if (zel_GraphicEntry* chosen = selection.runSelection(&entries, &type, nullptr)) {
                    for (std::uint32_t e = 0; e < entries.count(); ++e)
                        if (entries.at(e) != chosen && entries.at(e)->isDefaultEntry())
                            entries.at(e)->setDefaultEntry(false);
                    chosen->setDefaultEntry(true);
                }
            }
            zel_GraphicEntry::deleteAll(entries);
        }
    }
}

bool zel_GraphicSearchInfo::isOwn(const zel_GraphicEntry* entry) const
{
    return std::find(m_ownEntries.begin(), m_ownEntries.end(), entry) != m_ownEntries.end();
}

void zel_GraphicSearchInfo::dropOwnEntries()
{
    for (zel_GraphicEntry* entry : m_ownEntries) {
        m_entries.remove(entry);
        zel_GraphicEntry::deleteEntry(&entry);
    }
    m_ownEntries.clear();
}

void zel_GraphicSearchInfo::collectEntries(const vc_Collection<zel_WorldObject>& objects,
                                           vc_Collection<zel_GraphicEntry>& into)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (zel_WorldObject* object = objects.at(i))
            object->getGraphicEntries(&into);
}

zel_GraphicEntry* zel_GraphicSearchInfo::runSelection(vc_Collection<zel_GraphicEntry>* entries,
                                                      const zel_String* typeCode, const wchar_t* caption)
{
    dropOwnEntries();
    m_entries.clear();
    m_hasTypeCode = typeCode != nullptr && typeCode->length() > 0;
    m_typeCode = m_hasTypeCode ? *typeCode : zel_String();
    if (entries != nullptr) {
        for (std::uint32_t i = 0; i < entries->count(); ++i)
            m_entries.append(entries->at(i));
    } else if (zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager()) {
        vc_Collection<zel_WorldObject> defaults;
        manager->defaultObjects(defaults);
        vc_Collection<zel_GraphicEntry> found;
        collectEntries(defaults, found);
        for (std::uint32_t i = 0; i < found.count(); ++i) {
            zel_GraphicEntry* entry = found.at(i);
            if (m_hasTypeCode && !(entry->objectType() == m_typeCode)) {
                zel_GraphicEntry::deleteEntry(&entry);
                continue;
            }
            m_entries.append(entry);
            m_ownEntries.push_back(entry);
        }
    }
    buildDialog();
    buildRows();
    loadSheetEntries();
    if (caption != nullptr && loadedDialog() != nullptr)
        loadedDialog()->setText(caption);
    if (loadedDialog() == nullptr)
        return nullptr;
    if (entries == nullptr && m_hasTypeCode && !anyLibraryGraphic()) {
        // An empty manager would leave the user guessing: the user is told
        // that no default object of the type has a graphic to take.
        if (zel_InfoManager* main = giu_GuiContext::instance().mainView())
            main->infoBox(L"", placeArgument(zel_LangInterface::langStr(vc_String(L"INFO_NO_GRAPHIC_OF_TYPE")),
                                             zel_LangInterface::langStr(vc_String(m_typeCode.asChar())))
                                   .wstr()
                                   .c_str());
        return nullptr;
    }
    showModal();
    if (wasAccepted() == 0 || m_list == nullptr)
        return nullptr;
    const int position = zel_GraphicRows::positionOf(m_rows, m_list->currentObject());
    if (position < 0 || position >= static_cast<int>(m_entries.count()))
        return nullptr;
    zel_GraphicEntry* chosen = m_entries.at(static_cast<std::uint32_t>(position));
    // An entry the dialog made passes to the caller.
    m_ownEntries.erase(std::remove(m_ownEntries.begin(), m_ownEntries.end(), chosen), m_ownEntries.end());
    return chosen;
}

bool zel_GraphicSearchInfo::anyLibraryGraphic()
{
    if (m_entries.count() > 0)
        return true;
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (manager == nullptr)
        return false;
    for (const zel_UcString& sheet : m_sheetNames) {
        vc_Collection<zel_WorldObject> objects;
        manager->defaultObjectsOfLibrary(m_typeCode.asChar(), vc_String(sheet.asWChar()), objects, nullptr);
        vc_Collection<zel_GraphicEntry> found;
        collectEntries(objects, found);
        const bool some = found.count() > 0;
        zel_GraphicEntry::deleteAll(found);
        if (some)
            return true;
    }
    return false;
}

void zel_GraphicSearchInfo::buildDialog()
{
    loadDialog(vc_String(L"iobjmgr.vrf"), vc_String(L"Slide-Manager"));
    if (loadedDialog() == nullptr)
        return;
    bindStandardControls(nullptr);

    if (VWindow* button = findControl(vc_String(L"objectbutton")); button != nullptr && m_hasTypeCode) {
        const vc_String name = vc_String(m_typeCode.asChar()) + vc_String(L".bmp");
        if (std::unique_ptr<BitmapDllList::Bitmap> found =
                BitmapDllList::instance().loadBitmap(vc_String(L"OM"), name)) {
            m_bitmaps.push_back(std::make_unique<VBitMap>(L"OM_" + name.wstr(), found->path));
            // The presenter puts the button face where the picture has its
            // key grey.
            button->drawBitmap(*m_bitmaps.back(), 3, 3);
            button->repaintNow();
            button->show();
        }
    }
    if (VWindow* label = findControl(vc_String(L"objectlabel")))
        label->setText(m_hasTypeCode ? zel_LangInterface::langStr(vc_String(m_typeCode.asChar())).wstr()
                                     : std::wstring());
    for (const wchar_t* name : {L"deletegraphic", L"newgraphic"})
        if (VWindow* button = findControl(vc_String(name)))
            button->disable();
    if (auto* zoom = kit_cast<VButton>(findControl(vc_String(L"zoomslide"))))
        zoom->uponClick([this] { zoomMarkedSlide(); });

    m_strip.bind(
        *this, [this] { showGraphicMenu(); }, [this] { okPressed(); });

    auto* previous = kit_cast<VControl>(findControl(vc_String(L"changepresheets")));
    auto* next = kit_cast<VControl>(findControl(vc_String(L"changenextsheets")));
    auto* all = kit_cast<VControl>(findControl(vc_String(L"changeallsheets")));
    auto* cutOff = kit_cast<VControl>(findControl(vc_String(L"cutoffsheetbutton")));
    m_sheetLine = kit_cast<gi_SheetLine>(findControl(vc_String(L"sheetline")));
    if (m_sheetLine != nullptr) {
        m_sheetLine->setHandlers<zel_GraphicSearchInfo>(this, &zel_GraphicSearchInfo::onSheetChanged, nullptr);
        m_sheetLine->attachControls(next, previous, all, cutOff);
        m_sheetLine->setFirstTitleIsKey(true);
    }
    fillLibrarySheets();

    m_list = kit_cast<zel_TableView>(findControl(vc_String(L"objectlistbox")));
    if (m_list != nullptr) {
        zel_GraphicRows::setUpList(*m_list, m_rows, m_entries, m_strip, [this] { showGraphicMenu(); });
        m_list->fitColumnWidths(true);
        loadSheetEntries();
        fillSlideStrip();
    }
    if (VWindow* dialog = loadedDialog())
        dialog->setFocus();
}

void zel_GraphicSearchInfo::fillLibrarySheets()
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (manager == nullptr)
        return;
    m_sheetNames.clear();
    vc_ObjectCollection<vc_String> names;
    if (m_hasTypeCode)
        manager->librariesOfType(m_typeCode.asChar(), names);
    else
        names.append(new vc_String(L"TEXT_TOPTEN"));
    vc_ObjectCollection<zel_UcString> titles;
    for (std::uint32_t i = 0; i < names.count(); ++i) {
        m_sheetNames.emplace_back(names.at(i)->asWChar());
        titles.append(new zel_UcString(names.at(i)->asWChar()));
    }
    names.clearAndDestroy();
    if (m_sheetLine != nullptr) {
        m_sheetLine->setSheetTitles(titles);
        m_sheetLine->repaintNow();
    }
    titles.clearAndDestroy();
    if (!m_sheetNames.empty())
        m_currentSheet = m_sheetNames.front();
}

void zel_GraphicSearchInfo::loadSheetEntries()
{
    if (m_list == nullptr)
        return;
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (m_hasTypeCode && manager != nullptr) {
        m_defaultObjects.clear();
        manager->defaultObjectsOfLibrary(m_typeCode.asChar(), vc_String(m_currentSheet.asWChar()), m_defaultObjects,
                                         nullptr);
        dropOwnEntries();
        vc_Collection<zel_GraphicEntry> found;
        collectEntries(m_defaultObjects, found);
        zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
        for (std::uint32_t i = 0; i < found.count(); ++i) {
            zel_GraphicEntry* entry = found.at(i);
            bool keep = !(m_drawingFilter && drawing != nullptr && !drawing->hasGraphicKey(entry->graphicKey()));
            // One row per symbol: the first entry of a symbol file stands for it.
            for (std::uint32_t j = 0; keep && j < m_entries.count(); ++j)
                keep = !(m_entries.at(j)->graphicFileName() == entry->graphicFileName());
            if (!keep) {
                zel_GraphicEntry::deleteEntry(&entry);
                continue;
            }
            m_entries.append(entry);
            m_ownEntries.push_back(entry);
        }
    }
    refreshList();
}

void zel_GraphicSearchInfo::refreshList()
{
    if (m_list == nullptr)
        return;
    m_list->buildFilterButtons();
    m_list->applyFilters(false);
    m_list->refresh(true, false);
    const int rows = m_list->rowCount();
    zel_PropertyObject* current = m_list->currentObject();
    if (rows > 0 && zel_GraphicRows::positionOf(m_rows, current) < 0)
        m_list->setCurrentRow(0);
    m_list->fitColumnWidths(true);
    fillSlideStrip();
}

void zel_GraphicSearchInfo::onSheetChanged(int index)
{
    if (index < 0 || index >= static_cast<int>(m_sheetNames.size()))
        return;
    m_currentSheet = m_sheetNames[static_cast<std::size_t>(index)];
    loadSheetEntries();
    buildRows();
    if (m_list != nullptr)
        m_list->setObjects(&m_rows, 1, true);
    refreshList();
}

void zel_GraphicSearchInfo::buildRows()
{
    zel_GraphicRows::rebuild(m_entries, m_rows);
}

void zel_GraphicSearchInfo::showGraphicMenu()
{
    if (m_list == nullptr || m_list->currentObject() == nullptr)
        return;
    m_menu = zel_GraphicRows::makeMenu([this] { onGraphicEntry(); }, nullptr, nullptr, [this] { zoomMarkedSlide(); });
    zel_GraphicRows::track(*m_menu, loadedDialog());
}

void zel_GraphicSearchInfo::onGraphicEntry()
{
    if (m_list == nullptr)
        return;
    const int position = zel_GraphicRows::positionOf(m_rows, m_list->currentObject());
    if (position < 0 || position >= static_cast<int>(m_entries.count()))
        return;
    // Reality, norm and view type stay; the dialog restores the entry itself
    // on cancel. The rows keep their texts until they are rebuilt.
    zel_GraphicEntryInfo dialog(this);
    dialog.edit(m_entries.at(static_cast<std::uint32_t>(position)), false);
    fillSlideStrip();
}

void zel_GraphicSearchInfo::releaseBitmaps()
{
    m_bitmaps.clear();
}
