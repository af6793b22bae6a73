#pragma once
// ow_ArticleManager: the article list of a database.

#include "PLink.h"
#include "zel_PropertyObject.h"

class ow_Article;

class ow_ArticleManager : public zel_PropertyObject {
public:
    // No article.
    ow_ArticleManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_ArticleManager(_V_ACT* act);
    ow_ArticleManager(const ow_ArticleManager&) = delete;
    ow_ArticleManager& operator=(const ow_ArticleManager&) = delete;
    ~ow_ArticleManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<ow_Article> pArticles;
};

template <>
PClass* PClassObject<ow_ArticleManager>::Pointer();
