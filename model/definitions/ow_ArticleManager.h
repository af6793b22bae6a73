#pragma once
// ow_ArticleManager: the pool of the catalogue articles of one database,
// kept in one list sorted by the article order (ow_Article::compare), no two
// equal, so that the shared article equal to any given one is found by
// binary search. getSharedArticle hands back the listed article or stores a
// copy of the given one; the given article always stays the caller's.
//
// When articles change the list is resorted; articles that have become equal
// are merged: the world objects of the one with fewer of them are relinked
// to the other and the surplus article is deleted. Callers hold resorts
// during bulk changes with resortArticles(1) ... resortArticles(-1): the hold
// is one counter for the whole process, without a lock (the session's thread
// only).

#include "PLink.h"
#include "zel_PropertyObject.h"

class ow_Article;
class zel_Article;

class ow_ArticleManager : public zel_PropertyObject {
public:
    // No article.
    ow_ArticleManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_ArticleManager(_V_ACT* act);
    ow_ArticleManager(const ow_ArticleManager&) = delete;
    ow_ArticleManager& operator=(const ow_ArticleManager&) = delete;
    ~ow_ArticleManager() noexcept(false) override;

    // True when an equal article is listed (position = its index); false with
    // the insertion index, or with -100 after a comparison failure.
    bool findArticle(ow_Article* article, int& position);
    // The listed article equal to article, else a stored copy of it, now
    // listed; null when neither can be had.
    ow_Article* getSharedArticle(ow_Article* article);
    // Lists the article (a copy made here when it lies in another database;
    // the given article is then deleted). False when the manager may not
    // change, an equal article is listed, or the list cannot take it.
    bool insertArticle(ow_Article* article);
    // delta >= 1 opens a hold; -1 closes one; the list is resorted when no
    // hold is left open (at 0 for delta 0).
    void resortArticles(int delta);
    // Dead links, then the order; an out-of-order list is rebuilt with the
    // merge of equal articles.
    bool clean(bool repair, int checkLinks) override;
    // Every article takes the values of its language variants
    // ("name@LANGUAGE") for the language, matched without regard to case.
    void switchLanguage(const vc_String& language);
    // Deletes the articles whose properties have all the given values. An
    // empty list deletes nothing.
    void removeArticles(vc_Collection<zel_Property>& values);
    // Appends a handle for every matching article; an empty list matches all.
    void findArticles(vc_Collection<zel_Property>& values, vc_Collection<zel_Article>& result);
    // The same with "name;value" pairs.
    void findArticlesByTokens(vc_Collection<zel_TokenString>& pairs, vc_Collection<zel_Article>& result);

    // The open holds of the process.
    static int resortHolds();
    int articleCount() const { return int(pArticles.size()); }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<ow_Article> pArticles;

private:
    bool rebuild(bool maintenance);
    bool relinkWorldObjects(const PLinkVstr& objects, ow_Article* kept, bool maintenance);
};

template <>
PClass* PClassObject<ow_ArticleManager>::Pointer();
