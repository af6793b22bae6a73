#pragma once
// The catalogue take-over tests' world: catalogue items read from the text
// files of fixtures/catalog_items/, a catalogue selector that hands them out, and
// helpers to read an object's article, values and graphic entries.
//
// An item file has one line per part of the item, by its first word:
//   P <property line>            a property line of the current item
//   G <first line>               a new graphic entry of the current item
//   V <variant line>             a further line of the last graphic entry
//   SUB / END                    a sub-item of the current item begins / ends
// Lines that are empty or begin with "#" are left out. The rest of the line
// after the first blank is taken as it is (";"-separated words).

#include "world_object_test_world.h"

#include "giu_WorldObjectUtil.h"
#include "giu_WorldObjectUtil_scope.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "vc_KelvornObject.h"
#include "zel_Article.h"
#include "zel_CatalogSelector.h"
#include "zel_GraphicEntry.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace catalogtakeovertest {

// The lines of an item's graphic entries: the item deletes its lists, the
// lines in them are the filler's.
inline void releaseEntryLines(vc_KelvornObject& item)
{
    for (std::uint32_t i = 0; i < item.nestedLists.count(); ++i)
        if (vc_Collection<vc_TokenString>* lines = item.nestedLists.at(i))
            lines->clearAndDestroy();
}

// A catalogue item with its sub-items; the sub-items live as long as it does.
struct CatalogItem {
    CatalogItem() = default;
    CatalogItem(const CatalogItem&) = delete;
    CatalogItem& operator=(const CatalogItem&) = delete;
    ~CatalogItem()
    {
        for (auto& object : all)
            releaseEntryLines(*object);
    }
    std::vector<std::unique_ptr<vc_KelvornObject>> all;
    vc_KelvornObject* root() const { return all.empty() ? nullptr : all.front().get(); }
    vc_KelvornObject* make()
    {
        all.push_back(std::make_unique<vc_KelvornObject>());
        return all.back().get();
    }
};

inline std::string fixturePath(const std::string& name)
{
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/fixtures/catalog_items/" + name;
}

inline vc_String fromUtf8(const std::string& text)
{
    std::wstring wide;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        wchar_t w = c;
        int more = 0;
        if (c >= 0xf0) {
            w = c & 0x07;
            more = 3;
        } else if (c >= 0xe0) {
            w = c & 0x0f;
            more = 2;
        } else if (c >= 0xc0) {
            w = c & 0x1f;
            more = 1;
        }
        ++i;
        for (int k = 0; k < more && i < text.size(); ++k, ++i)
            w = (w << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
        wide += w;
    }
    return vc_String(wide);
}

// Reads an item file into item (its first object is the item itself).
inline void readItem(const std::string& name, CatalogItem& item)
{
    std::ifstream in(fixturePath(name));
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    std::vector<vc_KelvornObject*> open{item.make()};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string::size_type blank = line.find(' ');
        const std::string head = line.substr(0, blank);
        const vc_String rest = fromUtf8(blank == std::string::npos ? std::string() : line.substr(blank + 1));
        vc_KelvornObject* current = open.back();
        if (head == "P") {
            current->properties.append(new vc_TokenString(rest));
        } else if (head == "G") {
            auto* entry = new vc_Collection<vc_TokenString>();
            entry->append(new vc_TokenString(rest));
            current->nestedLists.append(entry);
        } else if (head == "V" && current->nestedLists.count() > 0) {
            current->nestedLists.at(current->nestedLists.count() - 1)->append(new vc_TokenString(rest));
        } else if (head == "SUB") {
            vc_KelvornObject* sub = item.make();
            current->children.append(sub);
            open.push_back(sub);
        } else if (head == "END" && open.size() > 1) {
            open.pop_back();
        }
    }
}

// The texts of all lines of an item, in order, sub-items included.
inline std::vector<std::wstring> itemTexts(vc_KelvornObject& item)
{
    std::vector<std::wstring> texts;
    for (std::uint32_t i = 0; i < item.properties.count(); ++i)
        texts.push_back(item.properties.at(i)->wstr());
    for (std::uint32_t g = 0; g < item.nestedLists.count(); ++g)
        for (std::uint32_t i = 0; i < item.nestedLists.at(g)->count(); ++i)
            texts.push_back(L"G" + item.nestedLists.at(g)->at(i)->wstr());
    for (std::uint32_t s = 0; s < item.children.count(); ++s) {
        std::vector<std::wstring> sub = itemTexts(*item.children.at(s));
        texts.push_back(L"SUB");
        texts.insert(texts.end(), sub.begin(), sub.end());
    }
    return texts;
}

// The selector of the tests: hands out the item of the file it is given.
class FixtureSelector : public zel_CatalogSelector {
public:
    explicit FixtureSelector(std::string file = std::string()) : m_file(std::move(file)) { install(this); }
    ~FixtureSelector() override { install(nullptr); }
    int mfc_showSelektor(Request& request, vc_KelvornObject& item, int, bool) override { return fill(request, item); }
    int mfc_quickSelektor(Request& request, vc_KelvornObject& item) override { return fill(request, item); }
    int mfc_getCatalogItem(const vc_String&, Request& request, vc_KelvornObject& item) override
    {
        return fill(request, item);
    }
    int calls = 0;
    // Keeps the sub-items of the items handed out.
    std::vector<std::unique_ptr<CatalogItem>> handedOut;

private:
    int fill(Request& request, vc_KelvornObject& item)
    {
        ++calls;
        if (m_file.empty())
            return 0;
        auto read = std::make_unique<CatalogItem>();
        readItem(m_file, *read);
        vc_KelvornObject* root = read->root();
        while (root->properties.count() > 0)
            item.properties.append(root->properties.removeAt(0));
        while (root->nestedLists.count() > 0)
            item.nestedLists.append(root->nestedLists.removeAt(0));
        while (root->children.count() > 0)
            item.children.append(root->children.removeAt(0));
        request.catalogId = vc_String(L"FIXTURE");
        handedOut.push_back(std::move(read));
        return 1;
    }
    std::string m_file;
};

class CatalogTakeTest : public objtest::WorldObjectInfoTest {
protected:
    static ow_Article* articleOf(zel_WorldObject* object)
    {
        zel_Article* handle = object->getArticle();
        ow_Article* linked = handle != nullptr ? handle->article() : nullptr;
        zel_WorldObject::deleteArticle(handle);
        return linked;
    }
    static std::wstring text(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (value == nullptr)
            return L"<none>";
        std::wstring result = value->value().asWChar();
        object->deleteProperty(value);
        return result;
    }
    // The graphic file names of the object's entries, in list order.
    static std::vector<std::wstring> graphicFiles(zel_ObjectWithGraphic* object)
    {
        vc_Collection<zel_GraphicEntry> handles;
        object->getGraphicEntries(&handles);
        std::vector<std::wstring> files;
        for (std::uint32_t i = 0; i < handles.count(); ++i)
            files.push_back(handles.at(i)->graphicFileName().asWChar());
        zel_GraphicEntry::deleteAll(handles);
        return files;
    }
};

}  // namespace catalogtakeovertest
