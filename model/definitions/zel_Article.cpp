// zel_Article: the copy-on-write handle of a shared catalogue article.

#include "zel_Article.h"

#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"

zel_Article::zel_Article(const zel_UcString& name, const zel_String& type, ow_ArticleManager* manager)
    : m_manager(manager)
{
    if (!manager)
        return;
    ow_Article probe(name, type);
    probe.setValueSource(manager);
    m_article = manager->getSharedArticle(&probe);
}

zel_Property* zel_Article::getProperty(const zel_UcString& name)
{
    return m_article ? m_article->getProperty(name) : nullptr;
}

zel_Property* zel_Article::getArticleProperty(const zel_UcString& name, bool direct)
{
    return m_article ? m_article->getArticleProperty(name, direct) : nullptr;
}

void zel_Article::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    if (m_article)
        m_article->getProperties(values, flags);
}

void zel_Article::deleteProperty(zel_Property*& value)
{
    if (m_article)
        m_article->deleteProperty(value);
}

void zel_Article::deletePropertyList(vc_Collection<zel_Property>& values)
{
    if (m_article)
        m_article->deletePropertyList(values);
}

bool zel_Article::setProperty(zel_Property* value, bool notify)
{
    if (!m_article || !m_manager)
        return false;
    // The working copy takes its value objects from the manager's database.
    ow_Article copy(*m_article);
    copy.setValueSource(m_manager);
    const bool taken = copy.setProperty(value, notify) != zel_PropertyObject::SET_NO_SUCH_PROPERTY;
    ow_Article* shared = m_manager->getSharedArticle(&copy);
    if (!shared)
        return false;
    m_article = shared;
    return taken;
}
