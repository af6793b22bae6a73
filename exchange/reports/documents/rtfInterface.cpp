// The base of the RTF document interface: no document, no driver.

#include "rtfInterface.h"

#include <atomic>
#include <mutex>

namespace rtfInterface_cpp {

rtfInterface& baseEngine()
{
    static rtfInterface engine;
    return engine;
}

std::atomic<rtfInterface*> g_installed{nullptr};
std::mutex g_driverLock;
std::wstring g_driver;
bool g_driverSet = false;

}  // namespace rtfInterface_cpp

rtfInterface::~rtfInterface() = default;

rtfInterface& rtfInterface::rtfInter()
{
    rtfInterface* engine = rtfInterface_cpp::g_installed.load();
    return engine != nullptr ? *engine : rtfInterface_cpp::baseEngine();
}

rtfInterface* rtfInterface::install(rtfInterface* engine)
{
    return rtfInterface_cpp::g_installed.exchange(engine);
}

const wchar_t* rtfInterface::getDriver()
{
    std::lock_guard<std::mutex> lock(rtfInterface_cpp::g_driverLock);
    return rtfInterface_cpp::g_driverSet ? rtfInterface_cpp::g_driver.c_str() : nullptr;
}

void rtfInterface::setDriver(const wchar_t* driver)
{
    std::lock_guard<std::mutex> lock(rtfInterface_cpp::g_driverLock);
    rtfInterface_cpp::g_driverSet = driver != nullptr && *driver != L'\0';
    rtfInterface_cpp::g_driver = rtfInterface_cpp::g_driverSet ? driver : L"";
}

int rtfInterface::openRtfFile(const std::wstring&, bool, bool)
{
    return -1;
}
int rtfInterface::createRtfFile(const std::wstring&)
{
    return -1;
}
int rtfInterface::closeRtfFile(bool)
{
    return 0;
}
int rtfInterface::closeRtfFile2(const std::wstring&, bool)
{
    return 0;
}
int rtfInterface::saveRtfFile()
{
    return 0;
}
int rtfInterface::saveAsRtfFile(const std::wstring&)
{
    return 0;
}
int rtfInterface::exportAsPDF(const std::wstring&)
{
    return 0;
}
int rtfInterface::appendContentFile(const std::wstring&)
{
    return 0;
}
int rtfInterface::replaceWithContents(const std::wstring&, const std::wstring&)
{
    return 0;
}
int rtfInterface::replace(const std::wstring&, const std::wstring&, bool, bool)
{
    return 0;
}
int rtfInterface::insertFile(int, const std::wstring&, const std::wstring&, std::uint64_t, std::wstring*)
{
    return -1;
}
int rtfInterface::delDoubleLineBreakAtEnd()
{
    return 0;
}
int rtfInterface::switchToParent(const std::wstring&)
{
    return 0;
}
int rtfInterface::addBookMarke()
{
    return 0;
}
std::wstring rtfInterface::getAllKeywords(bool)
{
    return {};
}
int rtfInterface::initPropertyTable(int)
{
    return 0;
}
int rtfInterface::releasePropertyTable()
{
    return 0;
}
int rtfInterface::initDocContent(int)
{
    return 0;
}
std::wstring rtfInterface::getActivDocName()
{
    return {};
}
std::wstring rtfInterface::getCustomDocPropty(const std::wstring&)
{
    return {};
}
int rtfInterface::replaceTableText(int, int, const std::wstring&, const std::wstring&)
{
    return 0;
}
int rtfInterface::updateTableOfContents()
{
    return 0;
}
void rtfInterface::searchInHiddenText(bool) {}
void rtfInterface::skipSpellGrammerCheck(bool) {}
void rtfInterface::useClipboard(bool) {}
int rtfInterface::replaceLogo(const std::wstring&)
{
    return 0;
}
