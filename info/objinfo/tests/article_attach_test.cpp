// Attaching a catalogue entry chosen in the selector: the filter lines, the
// selection type, a wrong entry type, and which objects get the follow-up
// and the attach action.
#include "article_attach_world.h"

#include "vc_KelvornObject.h"
#include "zel_CatalogSelector.h"

#include <fstream>

namespace articleattachtest {

// A selector that records what it was asked and hands out one entry.
class EntrySelector : public zel_CatalogSelector {
public:
    EntrySelector() { install(this); }
    ~EntrySelector() override { install(nullptr); }
    int mfc_showSelektor(Request& request, vc_KelvornObject& item, int, bool) override
    {
        return choose("show", request, item);
    }
    int mfc_quickSelektor(Request& request, vc_KelvornObject& item) override { return choose("quick", request, item); }
    int mfc_getCatalogItem(const vc_String& itemText, Request& request, vc_KelvornObject& item) override
    {
        return choose(("item " + std::string(itemText.asChar())).c_str(), request, item);
    }

    // What the entry is: its type (empty keeps the asked one), catalogue
    // and lines; chooses false gives 0.
    std::wstring entryType;
    std::wstring entryCatalog = L"CAT-1";
    std::vector<std::wstring> lines = {L"green;P_colour;;;;;;;;"};
    bool chooses = true;
    std::vector<std::wstring> asked;

private:
    int choose(const char* how, Request& request, vc_KelvornObject& item)
    {
        std::wstring filter;
        for (std::uint32_t i = 0; request.filterLines != nullptr && i < request.filterLines->count(); ++i)
            filter += L"[" + request.filterLines->at(i)->wstr() + L"]";
        asked.push_back(std::wstring(how, how + std::char_traits<char>::length(how)) + L"|" + request.typeCode.wstr() +
                        L"|" + request.catalogId.wstr() + L"|" + filter);
        if (!chooses)
            return 0;
        if (!entryType.empty())
            request.typeCode = vc_String(entryType.c_str());
        request.catalogId = vc_String(entryCatalog.c_str());
        for (const std::wstring& line : lines)
            item.properties.append(new vc_TokenString(vc_String(line.c_str())));
        return 1;
    }
};

class CatalogueAttachTest : public ArticleAttachTest {
protected:
    std::vector<std::wstring> filled(const std::vector<zel_WorldObject*>& objects, const wchar_t* line, bool dropEmpty)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_WorldObject* o : objects)
            list.append(o);
        vc_Collection<vc_TokenString> lines;
        lines.append(new vc_TokenString(vc_String(line)));
        giu_WorldObjectUtil util;
        util.fillFilterValues(list, lines, dropEmpty);
        std::vector<std::wstring> result;
        for (std::uint32_t i = 0; i < lines.count(); ++i)
            result.push_back(lines.at(i)->wstr());
        lines.clearAndDestroy();
        return result;
    }
    bool attach(const std::vector<zel_WorldObject*>& objects, bool silent = false)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_WorldObject* o : objects)
            list.append(o);
        giu_WorldObjectUtil util;
        return util.attachArticleToObjects(list, silent);
    }

    EntrySelector selector;
};

TEST_F(CatalogueAttachTest, TheFilterLinesCarryTheObjectsCommonValues)
{
    zel_WorldObject* a = object("ZEL-PUMP");
    zel_WorldObject* b = object("ZEL-PUMP");
    for (zel_WorldObject* o : {a, b})
        set(o, L"P_size", L"DN50");
    set(a, L"P_colour", L"red");
    set(b, L"P_colour", L"blue");
    set(a, L"P_empty", L"");
    const wchar_t* line = L"0;1;SIZE;=;P_size;COLOUR;=;P_colour;MISSING;=;P_missing;EMPTY;=;P_empty";
    const struct {
        std::vector<zel_WorldObject*> objects;
        bool dropEmpty;
        const wchar_t* expected;
    } cases[] = {
        // The colour differs and one property is missing: both dropped, the
        // conditions after them are still looked at.
        {{a, b}, false, L"0;1;SIZE;=;DN50"},
        {{a}, false, L"0;1;SIZE;=;DN50;COLOUR;=;red;EMPTY;=;"},
        {{a}, true, L"0;1;SIZE;=;DN50;COLOUR;=;red"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filled(c.objects, line, c.dropEmpty), std::vector<std::wstring>{c.expected})
            << c.objects.size() << c.dropEmpty;
}

TEST_F(CatalogueAttachTest, AnEntryOfAnotherTypeChangesNoObject)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    set(pump, L"CATALOG_ID", L"OLD");
    selector.entryType = L"ZEL-VALV";
    EXPECT_FALSE(attach({pump}));
    EXPECT_EQ(value(pump, L"CATALOG_ID"), L"OLD");
    EXPECT_EQ(value(pump, L"P_colour"), L"");
    EXPECT_EQ(console.lines, std::vector<std::wstring>{zel_LangInterface::langStr(L"INFO_WRONGARTICLETYPE").wstr()});
}

TEST_F(CatalogueAttachTest, TheSelectionTypeAndCatalogueComeFromTheFirstObject)
{
    zel_WorldObject* part = object("ZEL-POLT");
    set(part, L"PIPE_SPEC", L"CS150");
    selector.entryType = L"ZEL-PIPE";
    EXPECT_TRUE(attach({part}));
    zel_WorldObject* sheet = object("ZEL-PSPC");
    set(sheet, L"PIPE_SPEC", L"CS150");
    selector.entryType.clear();
    EXPECT_TRUE(attach({sheet}, true));
    EXPECT_EQ(selector.asked, (std::vector<std::wstring>{L"show|ZEL-PIPE|CS150|", L"quick|ZEL-PSPC|INDEX|"}));
}

TEST_F(CatalogueAttachTest, OnlyTheAttachedObjectsGetTheFollowUpAndTheAction)
{
    useFolder();
    setVariable("LOG_ATTACH_CAT_USAGE", "P_name");
    writeFile("attach.act", "P_reset\r\n");
    setVariable("ATTACH_CATALOG_ENTRY_ACTION", "attach.act");
    zel_WorldObject* first = object("ZEL-PUMP");
    zel_WorldObject* denied = object("ZEL-PUMP");
    first->setName(zel_UcString(L"P-1"));
    denied->setName(zel_UcString(L"P-2"));
    for (zel_WorldObject* o : {first, denied}) {
        set(o, L"CATALOG_ID", L"OLD");
        set(o, L"P_reset", L"mine");
    }
    // The last object of the list is passed over.
    denied->setOption(0x1000, true);
    EXPECT_TRUE(attach({first, denied}));
    EXPECT_EQ(value(first, L"CATALOG_ID"), L"CAT-1");
    EXPECT_EQ(value(first, L"P_colour"), L"green");
    EXPECT_EQ(value(first, L"P_reset"), L"");
    EXPECT_EQ(value(denied, L"CATALOG_ID"), L"OLD");
    EXPECT_EQ(value(denied, L"P_reset"), L"mine") << "a passed-over object keeps its values";
    EXPECT_EQ(readFile("CATALOG.LOG"), "UI;P-1\r\n") << "the follow-up is the attached object's";

    // Nothing attached at all: no follow-up.
    first->setOption(0x1000, true);
    EXPECT_TRUE(attach({first}));
    EXPECT_EQ(readFile("CATALOG.LOG"), "UI;P-1\r\n");
}

TEST_F(CatalogueAttachTest, AnItemTextAttachesWithoutTheDialogAndWithoutTheAction)
{
    useFolder();
    setVariable("LOG_ATTACH_CAT_USAGE", "P_name");
    writeFile("attach.act", "P_reset\r\n");
    setVariable("ATTACH_CATALOG_ENTRY_ACTION", "attach.act");
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setName(zel_UcString(L"P-7"));
    set(pump, L"CATALOG_ID", L"OLD");
    set(pump, L"P_reset", L"mine");
    giu_WorldObjectUtil util;
    EXPECT_TRUE(util.attachCatalogItem(pump, vc_String(L"PUMP-42")));
    EXPECT_EQ(selector.asked, std::vector<std::wstring>{L"item PUMP-42|ZEL-PUMP||"});
    EXPECT_EQ(value(pump, L"CATALOG_ID"), L"CAT-1");
    EXPECT_EQ(value(pump, L"P_colour"), L"green");
    EXPECT_EQ(value(pump, L"P_reset"), L"mine") << "no attach action for an item text";
    EXPECT_EQ(readFile("CATALOG.LOG"), "UI;P-7\r\n");

    selector.chooses = false;
    zel_WorldObject* other = object("ZEL-PUMP");
    EXPECT_FALSE(util.attachCatalogItem(other, vc_String(L"NONE")));
    EXPECT_EQ(value(other, L"P_colour"), L"");
}

}  // namespace articleattachtest
