#pragma once
// ow_Article: a catalogue article: a name, a type code and stored property
// values, nothing else. Articles are shared: the world objects of a database
// link theirs through pArticle, and the article manager of the database holds
// each distinct article once, sorted by compare. A shared article is never
// changed for one world object: the handle zel_Article changes a copy and
// takes the manager's shared article equal to it.
//
// Only values the article already stores can be changed through setProperty
// (besides "P_name" and "P_activecheckout"); every stored change resorts the
// manager's list unless a hold is open.

#include "zel_PropertyObject.h"

class ow_ArticleManager;

class ow_Article : public zel_PropertyObject {
public:
    // An article without properties.
    ow_Article();
    // An article of that name and type code, without values.
    ow_Article(const zel_UcString& name, const zel_String& type);
    // A copy of the source's name, type and values (copyFrom).
    explicit ow_Article(const zel_PropertyObject& source);
    ow_Article(const ow_Article& source);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_Article(_V_ACT* act);
    ow_Article& operator=(const ow_Article&) = delete;
    // A stored article leaves a trace in the error file while
    // "STACKDUMP_KERNEL_DESTRUCTORS" is "ON".
    ~ow_Article() noexcept(false) override;

    // --- overrides ---------------------------------------------------------------------------------

    // 0 nothing stored (no such stored value and not "P_name" or
    // "P_activecheckout"), 1 not changeable, 2 stored, 3 unchanged. The flag
    // has no effect. A result of 2 resorts the manager's list.
    int setProperty(zel_Property* value, bool recalculate) override;
    // The stored value, else "P_name", "P_type", "P_translatedtype" and
    // "P_loid" (the last three read-only); null for any other name.
    zel_Property* getProperty(const zel_UcString& name) override;
    // Every stored value, read-only; with the bit 4 the four built-ins follow.
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;
    int setPropertyFrom(zel_Property* value) override;
    void resetProperty(zel_Property* value) override;

    // --- own operations ------------------------------------------------------------------------------

    // The property as a world object that links the article sees it: with
    // direct, only a non-empty "P_name" and the stored values; else getProperty.
    zel_Property* getArticleProperty(const zel_UcString& name, bool direct);
    // Takes over the values of another article: the same links within one
    // database, else the value objects of this article's database for the
    // same names, types and texts; a definition this database lacks is
    // copied from the value's own definition first. 0 when nothing was
    // taken, else the number of the source's links.
    int copyPropertiesFrom(zel_PropertyObject* source);
    // Name, type and values of the source; this article.
    ow_Article* copyFrom(const zel_PropertyObject* source);
    // The article manager of the article's database resorts (unless a hold is open).
    void resortInManager();
    // The article order: negative, 0 or positive; -100 for a comparison failure.
    int compare(ow_Article* other);

    // Where a transient article (the handle's working copy) gets its value
    // objects: the database of that manager. Not stored.
    void setValueSource(ow_ArticleManager* manager) { m_valueSource = manager; }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

private:
    ow_PropertyManager* valueManager();
    // The value object of the value's name, type and text after a copy of the
    // value's definition, made in this article's database, joined the
    // manager; null when the value has no definition or none can be made.
    ow_Property* valueOfCopiedDefinition(ow_PropertyManager& manager, const ow_Property& value, const zel_String& name,
                                         const zel_String& type);
    // A new value of the stored value object, an empty counter filled.
    zel_Property* storedValue(const std::string& name, ow_Property* stored);
    ow_ArticleManager* m_valueSource = nullptr;
};

template <>
PClass* PClassObject<ow_Article>::Pointer();
