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

// One session per process: set by a change on any thread, cleared by its commit.
std::atomic<bool> g_userChangeWaiting{false};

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

void zel_ChangeNotices::noteChangeBegins()
{
    if (!makingReadRecords())
        g_userChangeWaiting.store(true);
}

bool zel_ChangeNotices::userChangeWaiting()
{
    return g_userChangeWaiting.load();
}

void zel_ChangeNotices::changesSettled()
{
    g_userChangeWaiting.store(false);
}
