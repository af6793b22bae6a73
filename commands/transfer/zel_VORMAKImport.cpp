// The KKS list import: plant items below KKS groups, plants and top plants.
#include "zel_VORMAKImport.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "zel_Article.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace zel_VORMAKImport_cpp {

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

zel_InfoManager* view()
{
    return giu_GuiContext::instance().mainView();
}

void errorBox(const wchar_t* caption, const wchar_t* text)
{
    if (zel_InfoManager* v = view())
        v->errorBoxCaption(lang(caption).c_str(), L"%s", lang(text));
}

// Without a main view there is nobody to say yes: the answer is the default, no.
bool askDefaultNo(const wchar_t* caption, const wchar_t* text)
{
    zel_InfoManager* v = view();
    return v != nullptr && v->askYesNo(false, lang(caption).c_str(), L"%s", lang(text));
}

// Characters from..to of the text (counted from 1), as far as it has them.
std::wstring chars(const std::wstring& text, std::size_t from, std::size_t to)
{
    if (text.size() < from)
        return std::wstring();
    return text.substr(from - 1, to - from + 1);
}

std::wstring field(const zel_UcTokenString& line, int number)
{
    if (number > line.wordNumber())
        return std::wstring();
    return line.word(number - 1).asWChar();
}

// The loop's progress: "index / count    text" at index × 15 ÷ count.
class Progress {
public:
    explicit Progress(int count) : m_errors(ow_GlobalContext::instance().errorManager()), m_count(count)
    {
        if (m_errors != nullptr)
            m_errors->beginWait(lang(L"").c_str());
    }
    ~Progress()
    {
        if (m_errors != nullptr)
            m_errors->waitText(lang(L"").c_str());
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void show(int index, const wchar_t* key)
    {
        if (m_errors == nullptr)
            return;
        std::wstring text = std::to_wstring(index) + L" / " + std::to_wstring(m_count) + L"    " + lang(key);
        if (text.size() < 40)
            text = lang(text.c_str());
        m_errors->waitProgress(text.c_str(), m_count > 0 ? index * 15 / m_count : 0);
    }

private:
    zel_ErrorManager* m_errors;
    int m_count;
};

const wchar_t* const kLookupNames[] = {L"KKS_GROUP", L"PLANT_NO"};

// The session's object manager, else the definition database's (then
// registered: nothing may have needed it yet in this session).
zel_ObjectManager* objectManager()
{
    return owu_DefaultObjectUtil::ensureObjectManager() ? ow_GlobalContext::instance().objectManager() : nullptr;
}

}  // namespace zel_VORMAKImport_cpp

namespace zvi = zel_VORMAKImport_cpp;

int zel_VORMAKImport::step()
{
    switch (stepCount()) {
    case 1:
        return chooseFile() ? 0 : 1;
    case 2:
        return analyseFile() ? 0 : 1;
    case 3:
        return zvi::askDefaultNo(L"YESNO_TITLE_CSVIMPORT", L"YESNO_CSVIMPORT") ? 0 : 1;
    case 4:
        importFile();
        return 1;
    default:
        return 1;
    }
}

bool zel_VORMAKImport::chooseFile()
{
    vc_String path;
    if (!giu_GuiContext::instance().chooseFile(true, zel_LangInterface::langStr(L"TITLE_SELECTCSVFILE"),
                                               vc_String(L"*.csv"), vc_String(L"*.csv|*.csv|*.*|*.*||"), path))
        return false;
    fileName = path;
    return true;
}

bool zel_VORMAKImport::isKksCode(const std::wstring& text)
{
    if (text.size() < 8)
        return false;
    auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    return digit(text[0]) && text[1] == L' ' && digit(text[2]) && !digit(text[3]) && !digit(text[4]) &&
           !digit(text[5]) && digit(text[6]) && digit(text[7]);
}

bool zel_VORMAKImport::analyseFile()
{
    hasInvalidLines = false;
    lineCount = 0;
    {
        zel_FileReader counter(zel_UcString(fileName.wstr().c_str()));
        if (!counter.isOpen()) {
            hasInvalidLines = true;
            zvi::errorBox(L"TITLE_ERROR_CSVNOOPENFILE", L"ERROR_CSVNOOPENFILE");
            return false;
        }
        // The end of the last line is no further line.
        while (!counter.eof()) {
            const wchar_t* line = counter.readLine();
            if (line == nullptr || (*line == L'\0' && counter.eof()))
                break;
            ++lineCount;
        }
    }
    if (lineCount < 2) {
        hasInvalidLines = true;
        zvi::errorBox(L"TITLE_ERROR_CSVNOLINES", L"ERROR_CSVNOLINES");
        return false;
    }
    zel_FileReader reader(zel_UcString(fileName.wstr().c_str()));
    if (!reader.isOpen())
        return false;
    zvi::Progress progress(lineCount);
    for (int index = 0; !reader.eof(); ++index) {
        const wchar_t* text = reader.readLine();
        if (text == nullptr || (*text == L'\0' && reader.eof()))
            break;
        progress.show(index, L"TEXT_ANALYSECSVFILE");
        const zel_UcString line(text);
        if (zel_FileReader::isCommentLine(line))
            continue;
        if (!isKksCode(zvi::field(zel_UcTokenString(line, L";"), 1)))
            hasInvalidLines = true;
    }
    return true;
}

bool zel_VORMAKImport::importFile()
{
    if (project == nullptr)
        return false;
    if (hasInvalidLines && !zvi::askDefaultNo(L"TITLE_ASK_CSVCONTINUE", L"ASK_CSVCONTINUE"))
        return false;
    zel_FileReader reader(zel_UcString(fileName.wstr().c_str()));
    if (!reader.isOpen())
        return false;
    zel_ObjectManager* manager = zvi::objectManager();
    zvi::Progress progress(lineCount);
    for (int index = 0; !reader.eof(); ++index) {
        const wchar_t* text = reader.readLine();
        if (text == nullptr || (*text == L'\0' && reader.eof()))
            break;
        progress.show(index, L"TEXT_IMPORTVCSFILE");
        const zel_UcString line(text);
        if (zel_FileReader::isCommentLine(line))
            continue;
        const zel_UcTokenString fields(line, L";");
        const std::wstring code = zvi::field(fields, 1);
        if (!isKksCode(code))
            continue;
        m_madeOnLine.clear();
        zel_PropertyObject* group = findOrCreateKksGroup(code);
        zel_PropertyObject* plant = findOrCreatePlant(code);
        zel_PropertyObject* top = findOrCreateTopPlant(code);
        zel_PropertyObject* item = nullptr;
        const std::wstring type = zvi::field(fields, 4);
        if (manager != nullptr && !type.empty())
            item = manager->createObject(type.c_str());
        if (item != nullptr) {
            m_madeOnLine.push_back(item);
            item->setName(zel_UcString(zvi::field(fields, 3).c_str()));
            const std::wstring counts = zvi::field(fields, 2);
            for (const auto& [name, value] :
                 {std::pair<const wchar_t*, std::wstring>{L"KKS_CODE", zvi::chars(counts, 1, 2)},
                  {L"KKSCOUNT", zvi::chars(counts, 3, 5)}}) {
                zel_OwnedProperty property(item, zel_UcString(name));
                if (!property)
                    continue;
                property->setValue(value.c_str());
                item->setProperty(property.get(), true);
            }
        }
        if (group == nullptr || plant == nullptr || top == nullptr || item == nullptr) {
            // Nothing of a line that cannot be filed stays behind.
            forgetMade(m_madeOnLine);
            continue;
        }
        top->addSubObject(plant, ow_LinkKind::STRUCTURE);
        plant->addSubObject(group, ow_LinkKind::STRUCTURE);
        group->addSubObject(item, ow_LinkKind::STRUCTURE);
    }
    m_madeOnLine.clear();
    return true;
}

void zel_VORMAKImport::buildIndex()
{
    m_indexed = true;
    m_index.clear();
    if (project == nullptr)
        return;
    vc_Collection<zel_PropertyObject> below;
    {
        ow_DirtyHelper guard;
        project->collectObjectsBySpec(below, zel_TokenString(" ;SUB;STRUCTURE;;ZEL-PLNT;", ";"), 0);
    }
    for (std::uint32_t i = 0; i < below.count(); ++i) {
        zel_PropertyObject* object = below.at(i);
        for (const wchar_t* name : zvi::kLookupNames) {
            zel_OwnedProperty value(object, zel_UcString(name));
            if (!value)
                continue;
            addToIndex(name, value->value().asWChar(), object);
        }
    }
}

void zel_VORMAKImport::addToIndex(const std::wstring& name, const std::wstring& value, zel_PropertyObject* object)
{
    m_index[name].emplace(value, Indexed{m_nextOrder++, object});
}

void zel_VORMAKImport::forgetMade(const std::vector<zel_PropertyObject*>& made)
{
    for (auto& byName : m_index)
        for (auto it = byName.second.begin(); it != byName.second.end();)
            it = std::find(made.begin(), made.end(), it->second.object) != made.end() ? byName.second.erase(it)
                                                                                      : std::next(it);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        (*it)->deleteObject();
}

zel_PropertyObject* zel_VORMAKImport::findObject(const std::wstring& names, const std::wstring& values)
{
    if (project == nullptr)
        return nullptr;
    const zel_UcTokenString nameWords(names.c_str(), L";");
    const zel_UcTokenString valueWords(values.c_str(), L";");
    if (nameWords.wordNumber() != valueWords.wordNumber())
        return nullptr;
    if (!m_indexed)
        buildIndex();
    const Indexed* best = nullptr;
    for (int i = 0; i < nameWords.wordNumber(); ++i) {
        auto byName = m_index.find(nameWords.word(i).asWChar());
        if (byName == m_index.end())
            continue;
        auto found = byName->second.find(valueWords.word(i).asWChar());
        if (found != byName->second.end() && (best == nullptr || found->second.order < best->order))
            best = &found->second;
    }
    return best != nullptr ? best->object : nullptr;
}

zel_PropertyObject* zel_VORMAKImport::create(const wchar_t* type)
{
    zel_ObjectManager* manager = zvi::objectManager();
    zel_PropertyObject* made = manager != nullptr ? manager->createObject(type) : nullptr;
    if (made != nullptr)
        m_madeOnLine.push_back(made);
    return made;
}

namespace zel_VORMAKImport_cpp {
// Sets a property the new object has; nothing when it has none of the name.
void setValue(zel_PropertyObject* object, const wchar_t* name, const std::wstring& value)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return;
    property->setValue(value.c_str());
    object->setProperty(property.get(), true);
}
}  // namespace zel_VORMAKImport_cpp

ow_ArticleManager* zel_VORMAKImport::articleManager()
{
    if (m_articleManagerLooked)
        return m_articleManager;
    m_articleManagerLooked = true;
    ow_Database* db = getDatabaseMgr()->getDatabase();
    if (db == nullptr || db->articleDbName().isEmpty() || !db->isConnected(db->articleDbName()))
        return nullptr;
    ow_DirtyHelper guard;
    PLinkVstr found =
        PClassObject<ow_ArticleManager>::Pointer()->select(db->articleDbName().asAsciiChar(), 0, PPredicate());
    if (found.size() != 0)
        m_articleManager = static_cast<ow_ArticleManager*>(found[0].get());
    return m_articleManager;
}

zel_PropertyObject* zel_VORMAKImport::findOrCreateKksGroup(const std::wstring& code)
{
    const std::wstring group = zvi::chars(code, 4, 8);
    if (zel_PropertyObject* found = findObject(L"KKS_GROUP", group))
        return found;
    zel_PropertyObject* made = create(L"ZEL-KKSG");
    if (made == nullptr)
        return nullptr;
    zvi::setValue(made, L"SUBGROUP", group);
    zvi::setValue(made, L"PCOUNTER", zvi::chars(code, 7, 8));
    if (ow_ArticleManager* articles = articleManager()) {
        zel_Property criterion("SUBGROUP", zvi::chars(code, 4, 6).c_str(), nullptr);
        vc_Collection<zel_Property> criteria;
        criteria.append(&criterion);
        vc_Collection<zel_Article> matching;
        articles->findArticles(criteria, matching);
        if (matching.count() != 0)
            if (auto* world = dynamic_cast<zel_WorldObject*>(made))
                world->setArticle(*matching.at(0), false);
        for (std::uint32_t i = 0; i < matching.count(); ++i)
            delete matching.at(i);
    }
    addToIndex(L"KKS_GROUP", group, made);
    return made;
}

zel_PropertyObject* zel_VORMAKImport::findOrCreatePlant(const std::wstring& code)
{
    const std::wstring number = zvi::chars(code, 1, 3);
    if (zel_PropertyObject* found = findObject(L"PLANT_NO", number))
        return found;
    zel_PropertyObject* made = create(L"ZEL-PLNT");
    if (made == nullptr)
        return nullptr;
    zvi::setValue(made, L"SEPARATOR", zvi::chars(code, 2, 2));
    zvi::setValue(made, L"SUBPLANT", zvi::chars(code, 3, 3));
    zvi::setValue(made, L"PCOUNTER", L"");
    addToIndex(L"PLANT_NO", number, made);
    return made;
}

zel_PropertyObject* zel_VORMAKImport::findOrCreateTopPlant(const std::wstring& code)
{
    const std::wstring number = zvi::chars(code, 1, 1);
    if (zel_PropertyObject* found = findObject(L"PLANT_NO", number))
        return found;
    zel_PropertyObject* made = create(L"ZEL-PLNT");
    if (made == nullptr)
        return nullptr;
    zvi::setValue(made, L"SUBPLANT", number);
    zvi::setValue(made, L"PCOUNTER", L"");
    addToIndex(L"PLANT_NO", number, made);
    return made;
}
