// The graphic entries of an object: the list of shared entries it links, and which of them applies for a
// graphic key, by the entries' conditions, wildcards and default marks and, with repair, by the block file of
// the graphic the object already has for the key; the repair corrects the default marks on the way.

#include "zel_ObjectWithGraphic.h"

#include "PError.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_Property.h"
#include "zel_XAssignArea.h"
#include "zel_XConnection.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kUnit = "OBJWGRA";

// True only while an entry repair relinks entries: every choice answers none meanwhile, so that the links made
// by the repair take no default mark away.
bool g_relinkGuard = false;

const zel_GraphicKey& keyOf(ow_GraphicEntry* entry)
{
    return entry->getGraphicKey();
}
bool isDefault(ow_GraphicEntry* entry)
{
    return entry->isDefaultEntry();
}
// The entry's own setter: a shared entry takes the change protocol, a working copy changes at once.
void setDefault(ow_GraphicEntry* entry, bool on)
{
    entry->setDefaultEntry(on);
}
std::wstring fileNameOf(ow_GraphicEntry* entry)
{
    return entry->getGraphicFileName().asWChar();
}

// The entries' exchange rules share one cache of the object's value. A look-up asks them through this and
// clears the cache once its walk is over, so that the next look-up reads the object's value anew.
class ExchangeRules {
public:
    int match(ow_GraphicEntry* entry, zel_PropertyObject* object)
    {
        m_asked = entry;
        return entry->matchesExchangeRule(object);
    }
    void forget()
    {
        if (m_asked)
            m_asked->matchesExchangeRule(nullptr);
        m_asked = nullptr;
    }

private:
    ow_GraphicEntry* m_asked = nullptr;
};

// The block file a graphic shows ("P_blockfilename"); empty when it has none.
std::wstring blockFileOf(zel_XObjectGraphic* graphic)
{
    zel_OwnedProperty value(graphic, zel_UcString("P_blockfilename"));
    if (!value)
        return L"";
    std::wstring text = value->isEmpty() ? L"" : value->value().asWChar();
    return text;
}

class RelinkScope {
public:
    RelinkScope() { g_relinkGuard = true; }
    ~RelinkScope() { g_relinkGuard = false; }
};

}  // namespace

void zel_ObjectWithGraphic::linkGraphicEntry(ow_GraphicEntry* entry)
{
    if (!entry)
        return;
    for (std::size_t i = 0; i < pGraphicEntry.size(); ++i) {
        bool linked = false;
        ow_model::guardAccess(this, kUnit, __LINE__, [&] { linked = pGraphicEntry[i].as<ow_GraphicEntry>() == entry; });
        if (linked)
            return;
    }
    if (!prepareChange())
        return;
    if (isDefault(entry)) {
        if (zel_GraphicEntry* found = findGraphicEntry(keyOf(entry), false)) {
            // The entry that applied so far gives its default mark up through its handle: the handle's
            // copy-on-write puts the manager's unmarked twin in its place when that is another entry.
            found->setDefaultEntry(false);
            zel_GraphicEntry::deleteEntry(&found);
        }
    }
    pGraphicEntry.add(entry);
    zel_ChangeNotices::current()->linkAdded(this, entry, ow_LinkKind::GRAPHICENTRYLINK);
    noteGraphicsChanged(true);
    noteChangeDone();
}

int zel_ObjectWithGraphic::unlinkGraphicEntry(ow_GraphicEntry* entry)
{
    for (std::size_t i = 0; entry && i < pGraphicEntry.size(); ++i) {
        bool linked = false;
        ow_model::guardAccess(this, kUnit, __LINE__, [&] { linked = pGraphicEntry[i].as<ow_GraphicEntry>() == entry; });
        if (!linked || !prepareChange())
            continue;
        pGraphicEntry.remove_at(i);
        zel_ChangeNotices::current()->linkRemoved(this, entry, ow_LinkKind::GRAPHICENTRYLINK);
        noteGraphicsChanged(true);
        noteChangeDone();
        return int(i);
    }
    return -1;
}

void zel_ObjectWithGraphic::addGraphicEntry(zel_GraphicEntry* handle)
{
    ow_GraphicEntryManager* manager = graphicEntryManager();
    if (!handle || !handle->entry() || !manager)
        return;
    if (ow_GraphicEntry* shared = manager->graphicEntryFor(handle->entry()))
        linkGraphicEntry(shared);
}

void zel_ObjectWithGraphic::removeGraphicEntry(zel_GraphicEntry* handle)
{
    if (handle)
        unlinkGraphicEntry(handle->entry());
}

void zel_ObjectWithGraphic::removeAllGraphicEntries()
{
    if (!prepareChange())
        return;
    pGraphicEntry.set_size_bytes(0);
    noteChangeDone();
}

void zel_ObjectWithGraphic::getGraphicEntries(vc_Collection<zel_GraphicEntry>* handles)
{
    if (!handles)
        return;
    ow_GraphicEntryManager* manager = graphicEntryManager();
    for (std::size_t i = 0; i < pGraphicEntry.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (ow_GraphicEntry* entry = pGraphicEntry[i].as<ow_GraphicEntry>())
                handles->append(new zel_GraphicEntry(entry, manager, this));
        });
}

zel_XObjectGraphic* zel_ObjectWithGraphic::findObjectGraphic(const zel_GraphicKey& key)
{
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i) {
        zel_XObjectGraphic* found = nullptr;
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
            if (graphic && graphic->hasGraphicKey(key))
                found = graphic;
        });
        if (found)
            return found;
    }
    return nullptr;
}

zel_GraphicEntry* zel_ObjectWithGraphic::findGraphicEntry(const zel_GraphicKey& key, bool repair)
{
    if (g_relinkGuard)
        return nullptr;
    ow_GraphicEntry* exact = nullptr;
    ow_GraphicEntry* wildcard = nullptr;
    ow_GraphicEntry* plain = nullptr;
    ow_GraphicEntry* chosen = nullptr;  // the default candidate
    std::vector<ow_GraphicEntry*> demoted;
    zel_XObjectGraphic* graphic = nullptr;
    ow_GraphicEntry* graphicEntry = nullptr;
    std::wstring blockFile;
    ExchangeRules rules;

    for (std::size_t i = 0; !exact && i < pGraphicEntry.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            ow_GraphicEntry* entry = pGraphicEntry[i].as<ow_GraphicEntry>();
            if (!entry || keyOf(entry).compare(key) != 0)
                return;
            const int level = rules.match(entry, this);
            if (level == 1) {
                exact = entry;
            } else if (level == 2) {
                wildcard = entry;
            } else if (!isDefault(entry)) {
                plain = entry;
            } else if (!chosen || !repair) {
                chosen = entry;
            } else {
                // Two default-marked entries: the graphic the object has for the key decides.
                if (!graphicEntry) {
                    graphic = findObjectGraphic(key);
                    graphicEntry = graphic ? graphic->graphicEntry() : nullptr;
                    if (graphicEntry)
                        blockFile = blockFileOf(graphic);
                }
                if (!graphicEntry)
                    return;
                if (!blockFile.empty() ? blockFile == fileNameOf(chosen) : graphicEntry->compare(chosen) == 0) {
                    demoted.push_back(entry);
                } else {
                    demoted.push_back(chosen);
                    chosen = entry;
                }
            }
        });
    rules.forget();

    ow_GraphicEntryManager* manager = graphicEntryManager();
    ow_GraphicEntry* result = exact ? exact : wildcard;
    if (!result && chosen) {
        result = chosen;
        for (ow_GraphicEntry* entry : demoted) {
            ow_GraphicEntry twin(*entry);
            unlinkGraphicEntry(entry);
            RelinkScope guard;
            setDefault(&twin, false);
            zel_GraphicEntry handle(&twin, manager, this);
            addGraphicEntry(&handle);
        }
        if (!demoted.empty() && !blockFile.empty() && graphic && graphicEntry && blockFile != fileNameOf(graphicEntry))
            graphic->setGraphicEntry(chosen);
    } else if (!result && plain) {
        result = plain;
        graphic = repair ? findObjectGraphic(key) : nullptr;
        graphicEntry = graphic ? graphic->graphicEntry() : nullptr;
        if (graphicEntry && manager) {
            blockFile = blockFileOf(graphic);
            if (!blockFile.empty() && blockFile != fileNameOf(graphicEntry)) {
                for (std::size_t i = 0; i < pGraphicEntry.size(); ++i) {
                    ow_GraphicEntry* byFile = nullptr;
                    ow_model::guardAccess(this, kUnit, __LINE__, [&] {
                        ow_GraphicEntry* entry = pGraphicEntry[i].as<ow_GraphicEntry>();
                        if (entry && keyOf(entry).compare(key) == 0 && fileNameOf(entry) == blockFile)
                            byFile = entry;
                    });
                    if (byFile) {
                        graphic->setGraphicEntry(byFile);
                        break;
                    }
                }
                graphicEntry = graphic->graphicEntry();
            }
            // The graphic's entry becomes the default for the key: its marked twin replaces the unmarked one.
            ow_GraphicEntry twin(*graphicEntry);
            setDefault(&twin, false);
            if (twin.compare(plain) == 0)
                unlinkGraphicEntry(plain);
            else if (ow_GraphicEntry* shared = manager->graphicEntryFor(&twin))
                unlinkGraphicEntry(shared);
            {
                RelinkScope guard;
                setDefault(&twin, true);
                zel_GraphicEntry handle(&twin, manager, this);
                addGraphicEntry(&handle);
            }
            if (ow_GraphicEntry* shared = manager->graphicEntryFor(&twin))
                result = shared;
        }
    }
    return result ? new zel_GraphicEntry(result, manager, this) : nullptr;
}

zel_GraphicEntry* zel_ObjectWithGraphic::findGraphicEntryOfType(const zel_GraphicKey& key, int graphicType)
{
    ow_GraphicEntry* exact = nullptr;
    ow_GraphicEntry* wildcard = nullptr;
    ow_GraphicEntry* marked = nullptr;
    ow_GraphicEntry* plain = nullptr;
    ExchangeRules rules;
    for (std::size_t i = 0; !exact && i < pGraphicEntry.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            ow_GraphicEntry* entry = pGraphicEntry[i].as<ow_GraphicEntry>();
            if (!entry || entry->getGraphicType() != graphicType || keyOf(entry).compare(key) != 0)
                return;
            const int level = rules.match(entry, this);
            if (level == 1)
                exact = entry;
            else if (level == 2)
                wildcard = entry;
            else if (isDefault(entry))
                marked = entry;
            else
                plain = entry;
        });
    rules.forget();
    ow_GraphicEntry* result = exact ? exact : wildcard ? wildcard : marked ? marked : plain;
    return result ? new zel_GraphicEntry(result, graphicEntryManager(), this) : nullptr;
}

// The active graphic keys in their fixed order; the keys stay their owners'.
vc_Collection<zel_GraphicKey>* ow_UtilityContext::entryCollection() const
{
    static vc_Collection<zel_GraphicKey> keys;
    return &keys;
}

zel_GraphicEntry* zel_ObjectWithGraphic::findGraphicEntryForActiveKeys()
{
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    for (std::uint32_t i = 0; keys && i < keys->count(); ++i)
        if (zel_GraphicKey* key = keys->at(i))
            if (zel_GraphicEntry* found = findGraphicEntry(*key, true))
                return found;
    return nullptr;
}

// The entry for a graphic added without one: by its class for connection lines, assignment areas and layout
// graphics, by the usual choice for any other graphic; the first active key that yields one.
void zel_ObjectWithGraphic::chooseEntryForGraphic(zel_XObjectGraphic* graphic)
{
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    for (std::uint32_t i = 0; keys && i < keys->count(); ++i) {
        zel_GraphicKey* key = keys->at(i);
        if (!key)
            continue;
        zel_GraphicEntry* found = nullptr;
        if (graphic->is_instance_of(PClassObject<zel_XConnection>::Pointer()))
            found = findGraphicEntryOfType(*key, 3);
        else if (graphic->is_instance_of(PClassObject<zel_XAssignArea>::Pointer()))
            found = findGraphicEntryOfType(*key, 2);
        else if (graphic->is_instance_of(PClassObject<zel_XLayoutGraphic>::Pointer()))
            found = findGraphicEntryOfType(*key, 8);
        else
            found = findGraphicEntry(*key, true);
        if (found) {
            graphic->setGraphicEntry(found->entry());
            zel_GraphicEntry::deleteEntry(&found);
            return;
        }
    }
}
