#include "zel_ChangeNotices.h"

#include <atomic>

namespace {

zel_ChangeNotices* droppingNotices()
{
    static zel_ChangeNotices dropping;
    return &dropping;
}

std::atomic<zel_ChangeNotices::Provider> g_provider{&droppingNotices};

}  // namespace

zel_ChangeNotices* zel_ChangeNotices::current()
{
    return g_provider.load()();
}

void zel_ChangeNotices::setProvider(Provider provider)
{
    g_provider.store(provider ? provider : &droppingNotices);
}
