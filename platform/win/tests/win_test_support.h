#pragma once
// Helpers for the platform tests: a scratch folder and environment variables
// that are put back when the test ends. Tests never touch the real home.

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace wintest {

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "voskare-test-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            m_path = made;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::wstring wfile(const std::string& name) const { return widen(file(name)); }
    std::wstring wpath() const { return widen(m_path); }

    static std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

private:
    std::string m_path;
};

// Sets (or unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// No file this process writes may grow past bytes while the object lives
// (writes beyond fail with EFBIG, whoever runs the test, the super-user
// too): a write that fails half way, for the tests of what it leaves.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits for a file that a program started without waiting writes; false
// when it has not appeared within the limit.
inline bool appears(const std::string& path, int limitMs = 10000)
{
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The seed of a randomised test: the number in VOSKARE_TEST_SEED when it is
// set, so that a failure can be replayed, else a fresh one. Tests name it in
// every failure (seedTrace).
inline unsigned testSeed()
{
    const char* text = std::getenv("VOSKARE_TEST_SEED");
    if (!text || !*text)
        return std::random_device{}();
    const std::string_view digits(text);
    unsigned seed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    if (error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("VOSKARE_TEST_SEED is no seed: " + std::string(digits));
    return seed;
}

inline std::string seedTrace(unsigned seed)
{
    return "seed " + std::to_string(seed) + " (replay with VOSKARE_TEST_SEED=" + std::to_string(seed) + ")";
}

// Puts a copy of the file at target whole or not at all: the copy is made
// beside target and then takes its place, so that another run reading
// target meanwhile finds the old file or the new one.
inline bool keepWhole(const std::filesystem::path& file, const std::filesystem::path& target)
{
    std::filesystem::path part = target;
    part += "." + std::to_string(::getpid()) + ".part";
    std::error_code error;
    if (std::filesystem::copy_file(file, part, std::filesystem::copy_options::overwrite_existing, error))
        std::filesystem::rename(part, target, error);
    if (error)
        std::filesystem::remove(part, error);
    return !error;
}

// Keeps the regular files of a run's folder in kept, each whole. A link is
// passed over: the run made none, so one found there was put by someone else
// and would make the keeping copy a file the tester can read into the build.
inline void keepRegularFiles(const std::filesystem::path& from, const std::filesystem::path& kept)
{
    std::error_code error;
    std::filesystem::create_directories(kept, error);
    for (std::filesystem::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->symlink_status(kind).type() == std::filesystem::file_type::regular)
            keepWhole(it->path(), kept / it->path().filename());
    }
}

namespace detail {
inline pid_t g_artefactsOwner = 0;
// Every folder the run took (never destroyed: the keeping at exit needs them).
inline std::vector<std::filesystem::path>* g_artefactsTaken = nullptr;

// The pictures and files a run took, kept beside the test program when it
// ends, each whole.
inline void keepArtefacts()
{
    if (g_artefactsTaken == nullptr || ::getpid() != g_artefactsOwner)
        return;
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    for (const std::filesystem::path& taken : *g_artefactsTaken) {
        if (!error)
            keepRegularFiles(taken, binary.parent_path() / "artefacts");
        std::error_code gone;
        std::filesystem::remove_all(taken, gone);
    }
}
}  // namespace detail

// The folder where a test keeps its pictures (and the files it makes for a
// look): one this run made itself (mkdtemp, so only this user may enter it
// and no folder found under a name guessed beforehand is taken), so that two
// runs of one build never read each other's; when the run ends its files are
// kept beside the test program (artefacts/), each whole. A test that empties
// the temporary folder takes the folder with it: the next call makes another.
inline std::filesystem::path artefactFolder()
{
    if (detail::g_artefactsTaken == nullptr) {
        detail::g_artefactsTaken = new std::vector<std::filesystem::path>;
        detail::g_artefactsOwner = ::getpid();
        std::atexit(detail::keepArtefacts);
    }
    std::error_code error;
    if (detail::g_artefactsTaken->empty() || !std::filesystem::is_directory(detail::g_artefactsTaken->back(), error)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "artefacts-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no folder for the run's pictures could be made in " + pattern);
        detail::g_artefactsTaken->emplace_back(pattern);
    }
    return detail::g_artefactsTaken->back();
}

}  // namespace wintest
