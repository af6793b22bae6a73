// Source unit owarticle: ow_Article, the shared catalogue article: its construction, its property overrides
// and the article order.

#include "ow_Article.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"

#include <cstring>
#include <cwchar>
#include <string>

using namespace zel_schema;

namespace {

const char kArticleSourceUnit[] = "owarticle";

// A built-in value of the article, made like the property object's own built-ins.
zel_Property* articleBuiltIn(ow_Article* article, const char* name, const wchar_t* text, bool readOnly)
{
    auto* value = new zel_Property(name, text, article);
    value->setReadOnly(readOnly);
    return value;
}

}  // namespace

ow_Article::ow_Article()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_Article>::Pointer()->vppConstruct(this);
}

ow_Article::ow_Article(const zel_UcString& name, const zel_String& type) : zel_PropertyObject(name)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_Article>::Pointer()->vppConstruct(this);
    setType(type.asChar());
}

ow_Article::ow_Article(const zel_PropertyObject& source)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_Article>::Pointer()->vppConstruct(this);
    copyFrom(&source);
}

ow_Article::ow_Article(const ow_Article& source) : zel_PropertyObject()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_Article>::Pointer()->vppConstruct(this);
    m_valueSource = source.m_valueSource;
    copyFrom(&source);
}

ow_Article::ow_Article(_V_ACT* act) : zel_PropertyObject(act), m_valueSource(nullptr) {}

ow_Article::~ow_Article() noexcept(false)
{
    if (!checkPersistent() || !settings::StackdumpKernelDestructors.on())
        return;
    {
        zel_ReportScope report;
        report->writeErrorFile(L"DEL_PERSISTENT_OW_ARTICLE");
    }
    zel_ReportScope report;
    dumpCallStack();
    std::string text(kArticleSourceUnit);
    text += " (line ";
    text += std::to_string(__LINE__);
    text += ") ow_Article::~ow_Article()";
    report->reportWithCallStackNarrow(zel_String(text.c_str()));
}

ow_PropertyManager* ow_Article::valueManager()
{
    ow_PropertyManager* own = propertyManager();
    if ((!own || !own->checkPersistent()) && m_valueSource)
        return m_valueSource->propertyManager();
    return own;
}

ow_Article* ow_Article::copyFrom(const zel_PropertyObject* source)
{
    if (!source || source == this || !prepareChange())
        return this;
    auto* from = const_cast<zel_PropertyObject*>(source);
    copyContents(*source);
    // Values of another database are taken over as value objects of this article's database, so that a
    // stored copy never depends on the database it came from.
    if (databaseName() != from->databaseName() && valueManager() && valueManager()->checkPersistent())
        copyPropertiesFrom(from);
    return this;
}

int ow_Article::copyPropertiesFrom(zel_PropertyObject* source)
{
    if (!prepareChange())
        return 0;
    ow_Article* other = nullptr;
    try {
        if (source && source->is_instance_of(PClassObject<ow_Article>::Pointer()))
            other = static_cast<ow_Article*>(source);
    } catch (...) {
        reportCaughtException(kArticleSourceUnit, __LINE__);
    }
    if (!other || other == this)
        return 0;
    if (databaseName() == other->databaseName() && checkPersistent() == other->checkPersistent()) {
        pProperties.set_size_bytes(0);
        for (std::size_t i = 0; i < other->pProperties.size(); ++i)
            pProperties.add(other->pProperties[i]);
        return 0;
    }
    ow_PropertyManager* manager = valueManager();
    pProperties.set_size_bytes(0);
    for (std::size_t i = 0; i < other->pProperties.size(); ++i) {
        ow_Property* value = other->pProperties[i].get();
        if (!value || !manager)
            continue;
        const zel_String name = value->name();
        const zel_String type = value->objectType();
        ow_Property* own = manager->makeExistingProperty(name.asChar(), type, value->ucValue());
        // A definition this database lacks comes with the value, as the source's database defines it (its
        // data type, unit and format), not as the definition database or a bare text would give it.
        if (!own)
            own = valueOfCopiedDefinition(*manager, *value, name, type);
        if (own)
            pProperties.add(own);
    }
    return int(other->pProperties.size());
}

ow_Property* ow_Article::valueOfCopiedDefinition(ow_PropertyManager& manager, const ow_Property& value,
                                                 const zel_String& name, const zel_String& type)
{
    ow_PropertyDefinition* definition = value.definition();
    if (!definition)
        return nullptr;
    ow_PropertyDefinition* copy = nullptr;
    {
        const ow_model::DefaultDatabaseSwitch here(this);
        copy = new (PClassObject<ow_PropertyDefinition>::Pointer()) ow_PropertyDefinition(*definition);
    }
    if (!copy)
        return nullptr;
    if (!manager.addDefinition(copy)) {
        // Refused (listed meanwhile, or the manager may not change): the copy goes again, without the
        // report of a deleted value.
        ow_KernelState& state = ow_KernelState::instance();
        const bool was = state.setMakingProperty(true);
        try {
            delete copy;
        } catch (...) {
            state.setMakingProperty(was);
            throw;
        }
        state.setMakingProperty(was);
    }
    return manager.makeProperty(name.asChar(), type.asChar(), value.ucValue());
}

void ow_Article::resortInManager()
{
    ow_model::guardAccess(this, kArticleSourceUnit, __LINE__, [&] {
        const ow_accessData* record = accessData();
        if (record && record->articleManager)
            record->articleManager->resortArticles(0);
    });
}

int ow_Article::setProperty(zel_Property* value, bool /*recalculate*/)
{
    if (!value)
        return SET_NO_SUCH_PROPERTY;
    const std::string name = value->name().asChar();
    long position = 0;
    if (findPropertyIndex(name.c_str(), position)) {
        if (pProperties[std::size_t(position)].get() == value->storedProperty())
            return SET_NOT_STORED;
        if (!prepareChange())
            return SET_NOT_CHANGEABLE;
        if (findPropertyIndex(name.c_str(), position)) {
            ow_Property* old = pProperties[std::size_t(position)].get();
            const zel_UcString newText = value->storedUcValue();
            ow_PropertyManager* manager = valueManager();
            ow_Property* made = manager ? manager->makeProperty(name.c_str(), pType.asChar(), newText) : nullptr;
            // Without a value object to link the article keeps its value: nothing is stored, and the
            // change it was prepared for is over.
            if (!made) {
                noteChangeDone();
                return SET_NOT_STORED;
            }
            zel_ChangeNotices::current()->propertyChanged(this, name.c_str(),
                                                          (old ? old->ucValue() : zel_UcString(L"")).asWChar(),
                                                          newText.asWChar(), value->accessType());
            pProperties.remove_at(std::size_t(position));
            pProperties.insert(std::size_t(position), PLink(made));
            resetCounterNamedByFormula(value, value->accessType(), manager);
            noteChangeDone();
            resortInManager();
            return SET_STORED;
        }
    }
    if (name == "P_name") {
        if (value->value() != pUcName)
            setName(value->value());
        resortInManager();
        return SET_STORED;
    }
    if (name == "P_activecheckout") {
        const zel_UcString& text = value->value();
        if (text == L"1")
            setActiveCheckOut(true);
        else if (text == L"0")
            setActiveCheckOut(false);
        resortInManager();
        return SET_STORED;
    }
    return SET_NO_SUCH_PROPERTY;
}

zel_Property* ow_Article::getProperty(const zel_UcString& name)
{
    const std::string narrow = vc_String(name.asWChar()).asChar();
    long position = 0;
    if (findPropertyIndex(narrow.c_str(), position))
        if (ow_Property* stored = pProperties[std::size_t(position)].get())
            return storedValue(narrow, stored);
    const wchar_t* wide = name.asWChar();
    if (std::wcscmp(wide, L"P_name") == 0)
        return articleBuiltIn(this, "P_name", pUcName.asWChar(), false);
    if (std::wcscmp(wide, L"P_type") == 0)
        return articleBuiltIn(this, "P_type", vc_String(pType.asChar()).asWChar(), true);
    if (std::wcscmp(wide, L"P_translatedtype") == 0)
        return articleBuiltIn(this, "P_translatedtype", zel_LangInterface::langStr(vc_String(pType.asChar())).asWChar(),
                              true);
    if (std::wcscmp(wide, L"P_loid") == 0)
        return articleBuiltIn(this, "P_loid", vc_String(theDatabase().loidText(this).asChar()).asWChar(), true);
    return nullptr;
}

zel_Property* ow_Article::getArticleProperty(const zel_UcString& name, bool direct)
{
    if (!direct)
        return getProperty(name);
    if (name == L"P_name" && pUcName.length() > 0)
        return articleBuiltIn(this, "P_name", pUcName.asWChar(), false);
    const std::string narrow = vc_String(name.asWChar()).asChar();
    long position = 0;
    if (findPropertyIndex(narrow.c_str(), position))
        if (ow_Property* stored = pProperties[std::size_t(position)].get())
            return storedValue(narrow, stored);
    return nullptr;
}

zel_Property* ow_Article::storedValue(const std::string& name, ow_Property* stored)
{
    auto* value = new zel_Property(this, stored);
    fillEmptyCounter(name, value, false);
    return value;
}

void ow_Article::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    for (std::size_t i = 0; i < pProperties.size(); ++i) {
        ow_Property* stored = nullptr;
        try {
            stored = pProperties[i].get();
        } catch (...) {
            continue;
        }
        if (!stored)
            continue;
        auto* value = new zel_Property(this, stored);
        value->setReadOnly(true);
        value->setEditState(3);
        values.append(value);
    }
    if (flags & 0x4) {
        for (const char* name : {"P_name", "P_type", "P_loid", "P_translatedtype"})
            values.append(new zel_Property(name, L"", this));
    }
}

int ow_Article::setPropertyFrom(zel_Property* value)
{
    const int result = zel_PropertyObject::setPropertyFrom(value);
    resortInManager();
    return result;
}

void ow_Article::resetProperty(zel_Property* value)
{
    zel_PropertyObject::resetProperty(value);
    resortInManager();
}

int ow_Article::compare(ow_Article* other)
{
    if (!other)
        return 1;
    int result = 0;
    const bool done = ow_model::guardAccess(this, kArticleSourceUnit, __LINE__, [&] {
        const int byName = std::wcscmp(pUcName.asWChar(), other->pUcName.asWChar());
        if (byName != 0) {
            result = byName < 0 ? -1 : 1;
            return;
        }
        const int byType = std::strcmp(pType.asChar(), other->pType.asChar());
        if (byType != 0) {
            result = byType < 0 ? -1 : 1;
            return;
        }
        const std::size_t mine = pProperties.size();
        const std::size_t theirs = other->pProperties.size();
        if (mine != theirs) {
            result = mine > theirs ? 1 : -1;
            return;
        }
        for (std::size_t i = 0; i < mine; ++i) {
            if (pProperties[i] == other->pProperties[i])
                continue;
            // A link to a value deleted for good is a dead link; any other failure goes to the guard.
            auto readValue = [](const Link<ow_Property>& link) -> ow_Property* {
                try {
                    return link.get();
                } catch (const PError& error) {
                    if (ow_model::isGoneForGood(error))
                        return nullptr;
                    throw;
                }
            };
            ow_Property* a = readValue(pProperties[i]);
            ow_Property* b = readValue(other->pProperties[i]);
            if (!a || !b) {
                if (ow_KernelState::instance().isMaintenanceRun()) {
                    result = -100;
                    return;
                }
                zel_ReportScope report(false);
                if (report)
                    report->showText(L"ERROR: NULL property on ow_Article. RECOMMENDATION: use DOVEVOZO -XLCEAN.");
                result = 0;
                return;
            }
            const int byText = std::wcscmp(a->ucValue().asWChar(), b->ucValue().asWChar());
            if (byText != 0) {
                result = byText < 0 ? -1 : 1;
                return;
            }
        }
        result = 0;
    });
    return done ? result : 0;
}
int ow_Article::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_Article> p(obj);
    ow_Article* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_Article>::Pointer(), 17);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_Article, 55)
