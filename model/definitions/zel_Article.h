#pragma once
// zel_Article: a small transient handle on a shared catalogue article and the
// article manager that shares it. It reads the article's properties and
// changes them copy-on-write: the change is made on a transient copy and the
// manager's shared article equal to the changed copy takes the place of the
// old one in the handle. The old article is neither changed nor deleted.
//
// A handle owns neither the article nor the manager; copying a handle copies
// both pointers.

#include "vc_Collection.h"

class ow_Article;
class ow_ArticleManager;
class zel_Property;
class zel_String;
class zel_UcString;

class zel_Article {
public:
    zel_Article() = default;
    zel_Article(ow_Article* article, ow_ArticleManager* manager) : m_article(article), m_manager(manager) {}
    // The manager's shared article of that name and type without values
    // (null when the manager cannot give one).
    zel_Article(const zel_UcString& name, const zel_String& type, ow_ArticleManager* manager);
    zel_Article(const zel_Article&) = default;
    zel_Article& operator=(const zel_Article&) = default;
    ~zel_Article() = default;

    ow_Article* article() const { return m_article; }
    ow_ArticleManager* manager() const { return m_manager; }

    // The article's operations; null or nothing without article.
    zel_Property* getProperty(const zel_UcString& name);
    zel_Property* getArticleProperty(const zel_UcString& name, bool direct);
    void getProperties(vc_Collection<zel_Property>& values, int flags);
    void deleteProperty(zel_Property*& value);
    void deletePropertyList(vc_Collection<zel_Property>& values);

    // The copy-on-write change: false without article or manager, or when
    // the manager gives no shared article (the handle keeps its article);
    // else whether the copy took the value (any result but 0).
    bool setProperty(zel_Property* value, bool notify);

private:
    ow_Article* m_article = nullptr;
    ow_ArticleManager* m_manager = nullptr;
};
