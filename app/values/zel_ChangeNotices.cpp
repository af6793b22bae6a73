#include "zel_ChangeNotices.h"

#include <atomic>

namespace {

zel_ChangeNotices* droppingNotices()
{
    static zel_ChangeNotices dropping;
    return &dropping;
}

std::atomic<zel_ChangeNotices::Provider> g_provider{&droppingNotices};

thread_local int t_readRecords = 0;

}  // namespace

zel_ChangeNotices* zel_ChangeNotices::current()
{
    return g_provider.load()();
}

void zel_ChangeNotices::setProvider(Provider provider)
{
    g_provider.store(provider ? provider : &droppingNotices);
}

zel_ChangeNotices::ReadRecords::ReadRecords()
{
    ++t_readRecords;
}

zel_ChangeNotices::ReadRecords::~ReadRecords()
{
    --t_readRecords;
}

bool zel_ChangeNotices::makingReadRecords()
{
    return t_readRecords > 0;
}
