// Source unit OWRLDOBJ: the property values of plant objects: the catalogue article's values first, then
// those of a space object above, then the object's own and the built-ins of the objects with graphics, and
// last the plant objects' own built-ins and paths ("P_project", "P_canlink", "P_canarticle",
// "P_lastcomment", "P_woart.", "RDOC."/"REPO.", "P_PROJECT."); writing the built-ins, the trade bits
// ("GEWERK") and the revision comment.

#include "zel_WorldObject.h"

#include "vc_Split.h"
#include "vc_Text.h"
#include "zel_FilingPasses.h"

#include "PError.h"
#include "ow_Article.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "zel_ChangeNotices.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Property.h"
#include "zel_TokenString.h"

#include <ctime>
#include <cwchar>
#include <cwctype>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

constexpr const char* kWorldPropertiesUnit = "OWRLDOBJ";

// Edit states of values: the project, values of the article, values of the read-only list.
constexpr int kProjectEditState = 1;
constexpr int kArticleEditState = 3;
constexpr int kReadOnlyListEditState = 4;
constexpr int kNoOverwrite = 4;

constexpr uint32_t kCalculationStaleBit = 0x04;

// Stamps that are written by the system alone read as read-only when their definition says no overwrite.
bool isSystemStamp(const zel_String& name)
{
    for (const char* stamp : {"P_creationuser", "P_updateuser", "P_lastobjrevisionuser", "P_lastobjrevisiondate"})
        if (name == stamp)
            return true;
    return false;
}

}  // namespace

// --- reading --------------------------------------------------------------------------------------------------

zel_Property* zel_WorldObject::articleValue(const zel_UcString& name)
{
    if (pArticle.is_null() || name == L"P_viewstring")
        return nullptr;
    zel_Property* value = nullptr;
    ow_model::guardAccess(this, kWorldPropertiesUnit, __LINE__, [&] {
        if (ow_Article* article = pArticle.as<ow_Article>())
            value = article->getArticleProperty(name, true);
    });
    if (value) {
        value->setReadOnly(true);
        value->setEditState(kArticleEditState);
    }
    return value;
}

void zel_WorldObject::markReadOnlyByList(zel_Property* value)
{
    // The value's own read-only test asks the object whether it may be edited, which reads this object's
    // properties again: only the list is looked at here.
    if (pReadOnlyProperties.size() == 0)
        return;
    for (std::size_t i = 0; i < pReadOnlyProperties.size(); ++i) {
        bool listed = false;
        ow_model::guardAccess(this, kWorldPropertiesUnit, __LINE__, [&] {
            const ow_Property* entry = pReadOnlyProperties[i].get();
            listed = entry && entry->name() == value->name();
        });
        if (listed) {
            value->setReadOnly(true);
            value->setEditState(kReadOnlyListEditState);
            return;
        }
    }
}

zel_Property* zel_WorldObject::evaluated(zel_Property* value)
{
    // The read-only marks of a value (calculated and linked values are computed first, by calculatedValue).
    if (value->accessType() == kNoOverwrite) {
        if (isSystemStamp(value->name()))
            value->setReadOnly(true);
        return value;
    }
    markReadOnlyByList(value);
    return value;
}

zel_Property* zel_WorldObject::getProperty(const zel_UcString& name)
{
    if (zel_Property* value = articleValue(name))
        return value;
    const std::wstring wide = name.asWChar();
    const bool plainName = wide.compare(0, 2, L"P_") != 0 && wide.find(L'.') == std::wstring::npos;
    if (plainName && pStructureObjects.size() > 0) {
        // Few majors: a small first block.
        vc_Collection<zel_PropertyObject> majors(8);
        collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_filing::anyType(), zel_filing::anyType());
        for (std::uint32_t i = 0; i < majors.count(); ++i) {
            if (!(majors.at(i)->type() == "VCS-SPCE"))
                continue;
            if (zel_Property* value = majors.at(i)->getProperty(name)) {
                value->setReadOnly(true);
                return evaluated(value);
            }
            break;  // only the first space is asked
        }
    }
    if (zel_Property* value = zel_ObjectWithGraphic::getProperty(name)) {
        // A linked value whose link leads nowhere has no value at all.
        zel_Property* result = calculatedValue(name, value);
        return result ? evaluated(result) : nullptr;
    }
    // "P_woart.<name>": the object's own value, not the article's. Only such
    // names are split.
    if (wide.compare(0, 8, L"P_woart.") == 0)
        if (const std::vector<std::wstring> words = vc_split(wide, L'.');
            zel_Property* value = zel_ObjectWithGraphic::getProperty(zel_UcString(words[1].c_str()))) {
            zel_Property* result = calculatedValue(zel_UcString(words[1].c_str()), value);
            return result ? evaluated(result) : nullptr;
        }
    return builtInValue(wide);
}

bool zel_WorldObject::answersFromValuesAlone(const wchar_t* name)
{
    // A derived class answers names of its own in its getProperty.
    if (typeid(*this) != typeid(zel_WorldObject) || !pArticle.is_null() || std::wcschr(name, L'.'))
        return false;
    // Every built-in of the object and its bases is "P_" and a small letter
    // ("P_name" ... "P_formula", "P_gs", "P_project", "P_canlink" ...), or
    // has a dot. A built-in of another form added to one of their
    // getProperty functions must be refused here as well.
    if (name[0] == L'P' && name[1] == L'_')
        return name[2] != L'\0' && !(name[2] >= L'a' && name[2] <= L'z');
    return pStructureObjects.size() == 0;
}

bool zel_WorldObject::viewStringUnbuilt()
{
    // getProperty reaches the stored value (the article is not asked for the
    // view string, nor a space object for a "P_" name); a hidden one answers
    // nothing, which leaves the view string as it is all the same.
    if (typeid(*this) != typeid(zel_WorldObject))
        return false;
    long position = 0;
    if (!findPropertyIndex("P_viewstring", position))
        return false;
    static const zel_UcString kNotBuilt(L"$empty$");
    try {
        const ow_Property* stored = std::as_const(pProperties)[std::size_t(position)].get();
        if (!stored || !(stored->ucValue() == kNotBuilt))
            return false;
        // A plain access type: no calculation or link replaces the stored
        // text, and "$empty$" holds no value parts, so it is read as it is.
        const int access = stored->accessType();
        return access == ow_PropertyAccessType::EDITABLE || access == ow_PropertyAccessType::READONLY ||
               access == ow_PropertyAccessType::NOOVERWRITE;
    } catch (...) {
        // The ordinary way reads it again and reports.
        return false;
    }
}

zel_Property* zel_WorldObject::builtInValue(const std::wstring& name)
{
    if (name == L"P_project") {
        zel_PropertyObject* owner = project();
        if (!owner)
            return nullptr;
        auto* value = new zel_Property("P_project", owner->name(), this);
        value->setReadOnly(true);
        value->setEditState(kProjectEditState);
        return value;
    }
    if (name == L"P_canlink")
        return new zel_Property("P_canlink", canLink() ? 1 : 0, this);
    if (name == L"P_canarticle")
        return new zel_Property("P_canarticle", canHaveArticle() ? 1 : 0, this);
    if (name == L"P_lastcomment") {
        const std::vector<std::wstring> lines = vc_split(getPropertyValue(L"P_revisioncomment").wstr(), L'\n');
        auto* value = new zel_Property("P_lastcomment", lines.back().c_str(), this);
        value->setReadOnly(true);
        return value;
    }
    const std::size_t dot = name.find(L'.');
    if (dot == std::wstring::npos)
        return nullptr;
    const std::wstring head = vc_upper(name.substr(0, dot));
    const std::wstring rest = name.substr(dot + 1);
    if (head == L"RDOC" || head == L"REPO") {
        const std::size_t colon = rest.find(L':');
        const std::wstring viewType = rest.substr(0, colon);
        const std::wstring property = colon == std::wstring::npos ? L"" : rest.substr(colon + 1);
        vc_Collection<zel_PropertyObject> parts;
        collectSubObjects(parts, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t i = 0; i < parts.count(); ++i) {
            zel_PropertyObject* report = parts.at(i);
            if (!(report->type() == "ZEL-REPO"))
                continue;
            zel_OwnedProperty kind(report, zel_UcString(L"VIEWTYPE"));
            if (!kind)
                continue;
            const bool fits = std::wstring(kind->value().asWChar()).find(viewType) != std::wstring::npos;
            kind.reset();
            if (fits)
                return report->getProperty(zel_UcString(property.c_str()));
        }
        return nullptr;
    }
    if (head == L"USERDATA")
        return userDataValue(name, rest);
    if (head == L"P_PROJECT") {
        zel_PropertyObject* owner = project();
        return owner ? owner->getProperty(zel_UcString(rest.c_str())) : nullptr;
    }
    return nullptr;
}

zel_Property* zel_WorldObject::userDataValue(const std::wstring& name, const std::wstring& rest)
{
    const std::size_t dot = rest.find(L'.');
    const std::wstring who = rest.substr(0, dot);
    const std::wstring key = dot == std::wstring::npos ? std::wstring() : rest.substr(dot + 1);
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    zel_Property* user = nullptr;
    if (who == L"CURRENT")
        user = new zel_Property("_CURRENTUSER_", rules.currentUserName().asWChar(), this);
    else
        user = getProperty(zel_UcString(who.c_str()));
    if (!user)
        return nullptr;
    const std::wstring userName = user->value().asWChar();
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (!current)
        return user;
    zel_Property* result = nullptr;
    vc_String data;
    if (rules.userData(vc_String(userName.c_str()), vc_String(key.c_str()), data)) {
        result = new zel_Property(vc_String(name.c_str()).asChar(), data.asWChar(), this);
    } else {
        vc_Collection<zel_PropertyObject> links;
        current->collectSubObjects(links, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t i = 0; i < links.count() && !result; ++i) {
            bool found = false;
            ow_model::guardAccess(this, kWorldPropertiesUnit, __LINE__, [&] {
                zel_PropertyObject* link = links.at(i);
                if (!(link->type() == "VCS-ULNK") ||
                    vc_upper(link->getPropertyValue(L"P_name").wstr()) != vc_upper(userName))
                    return;
                found = true;
                result = link->getProperty(zel_UcString(key.c_str()));
            });
            if (found)
                break;
        }
    }
    if (!result)
        return user;
    deleteProperty(user);
    return result;
}

void zel_WorldObject::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    zel_ObjectWithGraphic::getProperties(values, flags);
    if (flags & 0x4)
        for (const char* name : {"P_lastcomment", "P_canlink", "P_canarticle"})
            values.append(new zel_Property(name, L"", this));
    if (pArticle.is_null())
        return;
    ow_model::guardAccess(this, kWorldPropertiesUnit, __LINE__, [&] {
        ow_Article* article = pArticle.as<ow_Article>();
        if (!article)
            return;
        vc_Collection<zel_Property> articleValues;
        article->getProperties(articleValues, 0x8);
        const std::uint32_t own = values.count();
        std::vector<zel_Property*> unmatched;
        for (std::uint32_t i = articleValues.count(); i-- > 0;) {
            zel_Property* value = articleValues.at(i);
            bool replaced = false;
            for (std::uint32_t j = 0; j < own && !replaced; ++j) {
                if (!(values.at(j)->name() == value->name()))
                    continue;
                zel_Property* old = values.at(j);
                value->setReadOnly(true);
                values.replaceAt(j, value);
                deleteProperty(old);
                replaced = true;
            }
            if (!replaced)
                unmatched.insert(unmatched.begin(), value);
        }
        for (zel_Property* value : unmatched) {
            value->setReadOnly(false);
            values.append(value);
        }
    });
}

void zel_WorldObject::getStoredProperties(vc_Collection<zel_Property>& values)
{
    if (!pArticle.is_null())
        ow_model::guardAccess(this, kWorldPropertiesUnit, __LINE__, [&] {
            if (ow_Article* article = pArticle.as<ow_Article>())
                article->getStoredProperties(values);
        });
    if (values.count() == 0) {
        zel_ObjectWithGraphic::getStoredProperties(values);
        return;
    }
    vc_Collection<zel_Property> own;
    zel_ObjectWithGraphic::getStoredProperties(own);
    for (std::uint32_t i = 0; i < own.count(); ++i) {
        const zel_Property* value = own.at(i);
        bool listed = false;
        for (std::uint32_t j = 0; j < values.count() && !listed; ++j)
            listed = values.at(j)->name() == value->name();
        if (!listed)
            values.append(new zel_Property(*value));
    }
    deletePropertyList(own);
}

zel_Property* zel_WorldObject::getStoredProperty(const zel_String& name)
{
    const zel_UcString wide(vc_String(name.asChar()).asWChar());
    if (zel_Property* value = articleValue(wide))
        return value;
    zel_Property* value = zel_ObjectWithGraphic::getStoredProperty(name);
    if (!value)
        return nullptr;
    const int access = value->accessType();
    if (access == kNoOverwrite) {
        if (isSystemStamp(value->name()))
            value->setReadOnly(true);
        return value;
    }
    // Only values the user edits directly are marked by the read-only list here.
    if (access == 0 || access == 5 || access == 12 || access == 18 || access == 19)
        markReadOnlyByList(value);
    return value;
}

// --- writing --------------------------------------------------------------------------------------------------

int zel_WorldObject::setProperty(zel_Property* value, bool recalculate)
{
    if (!value)
        return zel_ObjectWithGraphic::setProperty(value, recalculate);
    ow_KernelState& state = ow_KernelState::instance();
    const zel_String name = value->name();
    const bool revisionCopy = value->isRevisionProperty();
    if (revisionCopy)
        noteRevisionChange();
    // Only the change of a revision property that is neither calculated nor
    // linked writes the object's update stamp: every other change runs nested.
    bool nested = false;
    if (!revisionCopy || isCalculatedOrLinked(value->accessType())) {
        state.countNesting(true);
        nested = true;
    }
    int result = SET_NO_SUCH_PROPERTY;
    if (name == "P_gewerk") {
        const int bits = value->intValue();
        result = hasGewerk(bits) ? SET_NOT_STORED : (addGewerk(bits), SET_STORED);
    } else if (name == "P_canlink" || name == "P_canarticle") {
        const bool link = name == "P_canlink";
        const bool current = link ? canLink() : canHaveArticle();
        if (value->boolValue() == current) {
            result = SET_NOT_STORED;
        } else {
            const std::wstring newText = value->value().asWChar();
            zel_ChangeNotices::current()->propertyChanged(this, name.asChar(), current ? L"1" : L"0", newText.c_str(),
                                                          0);
            link ? setCanLink(!current) : setCanHaveArticle(!current);
            result = SET_STORED;
        }
    } else if (name == "P_lastcomment") {
        result = SET_NOT_STORED;
        if (zel_OwnedProperty comment{this, zel_UcString(L"P_revisioncomment")}) {
            const std::wstring text = std::wstring(comment->value().asWChar()) + L"\n" + value->value().asWChar();
            comment->setValue(text.c_str());
            setProperty(comment.get(), true);
            comment.reset();
            result = SET_STORED;
        }
    } else {
        result = zel_ObjectWithGraphic::setProperty(value, recalculate);
    }
    if ((result == 2 || result == 0) && !(name == "P_viewstring"))
        setOptionBits(kCalculationStaleBit, true);
    if (result == 2 && name == "LAYER_LOCK_3D" && type() == "ZEL-PLIN")
        set3dLockWithParts(value->boolValue());
    if (nested)
        state.countNesting(false);
    return result;
}

bool zel_WorldObject::isCalculatedOrLinked(int accessType)
{
    switch (accessType) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 13:
    case 14:
    case 16:
    case 17:
        return true;
    default:
        return false;
    }
}

// --- trade bits ------------------------------------------------------------------------------------------------

int zel_WorldObject::getGewerk()
{
    zel_OwnedProperty value(this, zel_UcString(L"GEWERK"));
    if (!value)
        return 0;
    const int bits = value->intValue();
    return bits;
}

bool zel_WorldObject::hasGewerk(int bits)
{
    return (getGewerk() & bits) != 0;
}

void zel_WorldObject::addGewerk(int bits)
{
    zel_OwnedProperty value(this, zel_UcString(L"GEWERK"));
    if (!value) {
        setPropertyText(vc_String(L"GEWERK"), vc_String(std::to_wstring(bits).c_str()), false);
        return;
    }
    value->setIntValue(value->intValue() | bits);
    setProperty(value.get(), true);
}

// --- stored values with accessors of their own ------------------------------------------------------------

namespace {

// Changes an existing value by name; false when the object has none.
bool changeExisting(zel_WorldObject* object, const wchar_t* name, const std::wstring& text)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    value->setValue(text.c_str());
    object->setProperty(value.get(), true);
    return true;
}

}  // namespace

void zel_WorldObject::setDefaultObjectCount(int count)
{
    changeExisting(this, L"DEFAULTOBJECTCOUNT", std::to_wstring(count));
}

void zel_WorldObject::setDefaultObjectLibrary(const vc_String& library)
{
    if (library.isEmpty())
        return;
    if (!changeExisting(this, L"DEFAULTOBJBIB", library.wstr()))
        setPropertyText(vc_String(L"DEFAULTOBJBIB"), library, false);
}

vc_String zel_WorldObject::getDefaultObjectLibrary()
{
    return getPropertyValue(L"DEFAULTOBJBIB");
}

void zel_WorldObject::setShortName(const vc_String& name)
{
    changeExisting(this, L"P_shortname", vc_upper(name.wstr()));
}

vc_String zel_WorldObject::getShortName()
{
    return getPropertyValue(L"P_shortname");
}

void zel_WorldObject::setDefaultFileName(const vc_String& file)
{
    if (objectState() != 0)
        return;
    if (!changeExisting(this, L"P_defaultFileName", file.wstr()))
        setPropertyText(vc_String(L"P_defaultFileName"), file, true);
}

vc_String zel_WorldObject::getDefaultFileName()
{
    if (objectState() != 0)
        return vc_String();
    // The stored text keeps its ":changed" mark; only the answer drops it.
    const std::wstring text = getPropertyValue(L"P_defaultFileName").wstr();
    const std::size_t colon = text.find(L':');
    if (colon != std::wstring::npos && text.substr(colon + 1) == L"changed")
        return vc_String(text.substr(0, colon).c_str());
    return vc_String(text.c_str());
}

// --- the last revision --------------------------------------------------------------------------------------

void zel_WorldObject::stampRevision()
{
    const auto stamp = [this](const char* name, const std::wstring& text) {
        if (zel_OwnedProperty value{this, zel_UcString(vc_String(name).asWChar())}) {
            value->setValue(text.c_str());
            setProperty(value.get(), true);
            return;
        }
        // A new stamp is copied into revisions from now on.
        auto* value = new zel_Property(name, text.c_str(), this);
        if (ow_PropertyDefinition* definition = value->definition())
            definition->setRevisionProperty(true);
        setPropertyFrom(value);
        deleteProperty(value);
    };
    stamp("P_lastobjrevisionuser", vc_Environment::userName().wstr());
    const auto now = static_cast<std::int32_t>(std::time(nullptr));
    const std::wstring stampText = vc_DateTime::getTimeStampString(static_cast<std::int64_t>(now)).wstr();
    stamp("P_lastobjrevisiondate", stampText.substr(0, 10));
}
