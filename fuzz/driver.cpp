// A bounded random-mutation driver for the fuzz targets, for builds without
// libFuzzer (g++): it feeds the target's LLVMFuzzerTestOneInput first every
// input of the seed corpus, then mutations of them, until a time or a run
// budget is spent. The mutations follow from the seed alone, so run k of a
// seed is always the same input.
//
//   <target> [--seconds=N] [--runs=N] [--seed=N] [--max-len=N] [--replay] <corpus folder or file>...
//
// A file named alone (no folder) is one input run once, as libFuzzer runs a
// crash file. With --replay every input of the folders and files is run
// once and nothing else: the regression run of the test suite, over the
// seeds and the inputs fuzzing found. When the sanitizers stop the program, or the target lets an
// exception out, the input in hand is written to crash-<seed>-<run> in the
// working folder and its name printed, so the failure can be run again.

#include "own_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Present when the program runs with the address or undefined-behaviour
// sanitizer: called before it ends the program on a finding.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)(void));

// A finding of the undefined-behaviour sanitizer ends the program with an
// abort, which the driver hears of (to keep the input), and a stack.
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:abort_on_error=1";
}

namespace {

// The input being run, for the crash file.
std::vector<uint8_t> g_current;
uint64_t g_seed = 1;
uint64_t g_run = 0;

// Appends the decimal digits of v (no allocation: this runs in a signal
// handler too).
char* appendNumber(char* p, uint64_t v)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        *p++ = digits[--n];
    return p;
}

void say(const char* text)
{
    (void)!::write(2, text, std::strlen(text));
}

void writeCrashFile()
{
    static bool written = false;
    if (written)
        return;
    written = true;
    char name[64] = "crash-";
    char* p = appendNumber(name + 6, g_seed);
    *p++ = '-';
    *appendNumber(p, g_run) = '\0';
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    (void)!::write(fd, g_current.data(), g_current.size());
    ::close(fd);
    say("fuzz: the input that failed is in ");
    say(name);
    say("\n");
}

void onSignal(int sig)
{
    writeCrashFile();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void onTerminate()
{
    std::fprintf(stderr, "fuzz: the target let an exception out\n");
    writeCrashFile();
    std::abort();
}

bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    out.resize(got);
    ::close(fd);
    return true;
}

// The files of a folder (sorted, so the order never depends on the file
// system), or the file itself.
std::vector<std::string> corpusFiles(const std::string& path, bool& isFolder)
{
    std::vector<std::string> files;
    isFolder = false;
    if (DIR* dir = ::opendir(path.c_str())) {
        isFolder = true;
        while (const dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.')
                files.push_back(path + "/" + e->d_name);
        ::closedir(dir);
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    return files;
}

// Values that make lengths, counts and offsets interesting.
const uint32_t kInteresting[] = {0,    1,     2,     3,     4,     7,          8,          15,         16,        31,
                                 32,   63,    64,    100,   127,   128,        255,        256,        1023,      1024,
                                 4096, 32767, 32768, 65535, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};

class Mutator {
public:
    explicit Mutator(uint64_t seed) : m_random(seed) {}

    std::vector<uint8_t> mutate(const std::vector<std::vector<uint8_t>>& pool, std::size_t maxLen)
    {
        std::vector<uint8_t> in = pool.empty() ? std::vector<uint8_t>() : pool[below(pool.size())];
        const std::size_t steps = 1 + below(8);
        for (std::size_t i = 0; i < steps; ++i)
            step(in, pool);
        if (in.size() > maxLen)
            in.resize(maxLen);
        return in;
    }

private:
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(m_random() % n); }

    void step(std::vector<uint8_t>& in, const std::vector<std::vector<uint8_t>>& pool)
    {
        switch (below(10)) {
        case 0:  // flip a bit
            if (!in.empty())
                in[below(in.size())] ^= uint8_t(1u << below(8));
            break;
        case 1:  // a random byte
            if (!in.empty())
                in[below(in.size())] = uint8_t(m_random());
            break;
        case 2: {  // insert random bytes
            const std::size_t at = below(in.size() + 1), n = 1 + below(16);
            std::vector<uint8_t> bytes(n);
            for (uint8_t& b : bytes)
                b = uint8_t(m_random());
            in.insert(in.begin() + std::ptrdiff_t(at), bytes.begin(), bytes.end());
            break;
        }
        case 3:  // drop a run
            if (!in.empty()) {
                const std::size_t at = below(in.size()), n = 1 + below(std::min<std::size_t>(in.size() - at, 64));
                in.erase(in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + n));
            }
            break;
        case 4:  // repeat a run
            if (!in.empty()) {
                const std::size_t at = below(in.size()), n = 1 + below(std::min<std::size_t>(in.size() - at, 64));
                const std::vector<uint8_t> run(in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + n));
                in.insert(in.begin() + std::ptrdiff_t(below(in.size() + 1)), run.begin(), run.end());
            }
            break;
        case 5: {  // an interesting value, little-endian, 1, 2 or 4 bytes
            const uint32_t v = kInteresting[below(sizeof kInteresting / sizeof kInteresting[0])];
            const std::size_t width = std::size_t(1) << below(3);
            if (in.size() >= width) {
                const std::size_t at = below(in.size() - width + 1);
                for (std::size_t k = 0; k < width; ++k)
                    in[at + k] = uint8_t(v >> (8 * k));
            }
            break;
        }
        case 6:  // a byte made larger or smaller by a little
            if (!in.empty())
                in[below(in.size())] += uint8_t(int(below(33)) - 16);
            break;
        case 7:  // cut the end off
            if (!in.empty())
                in.resize(below(in.size()));
            break;
        case 8:  // splice with another input
            if (!pool.empty()) {
                const std::vector<uint8_t>& other = pool[below(pool.size())];
                if (!other.empty()) {
                    const std::size_t from = below(other.size()), n = 1 + below(other.size() - from);
                    const std::size_t at = below(in.size() + 1);
                    in.insert(in.begin() + std::ptrdiff_t(at), other.begin() + std::ptrdiff_t(from),
                              other.begin() + std::ptrdiff_t(from + n));
                }
            }
            break;
        default: {  // a text character that means something to a reader
            static const char kSpecial[] = "\n\r\t =;#[]\\\"'@%.-0\xEF\xBB\xBF\xFF\xFE";
            const std::size_t at = below(in.size() + 1);
            in.insert(in.begin() + std::ptrdiff_t(at), uint8_t(kSpecial[below(sizeof kSpecial - 1)]));
            break;
        }
        }
    }

    std::mt19937_64 m_random;
};

bool numberOption(const char* arg, const char* name, uint64_t& value)
{
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    value = std::strtoull(arg + n, nullptr, 10);
    return true;
}

void runOne(const std::vector<uint8_t>& input)
{
    g_current = input;
    // A copy of exactly the input's size: a read past its end is found.
    std::vector<uint8_t> exact(input);
    LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
}

}  // namespace

int main(int argc, char** argv)
{
    // The readers' files and settings in folders of the run's own.
    voskare_own_folders::useOwnFolders();
    uint64_t seconds = 10, maxRuns = 0, maxLen = 1 << 20;
    if (const char* s = std::getenv("FUZZ_SECONDS"))
        seconds = std::strtoull(s, nullptr, 10);
    if (const char* s = std::getenv("FUZZ_SEED"))
        g_seed = std::strtoull(s, nullptr, 10);
    std::vector<std::string> paths;
    bool replay = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--replay") == 0)
            replay = true;
        else if (!numberOption(a, "--seconds=", seconds) && !numberOption(a, "--runs=", maxRuns) &&
                 !numberOption(a, "--seed=", g_seed) && !numberOption(a, "--max-len=", maxLen))
            paths.emplace_back(a);
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(&writeCrashFile);
    std::set_terminate(&onTerminate);
    // An abort (the undefined-behaviour sanitizer's end, a failed check);
    // without a sanitizer, the crashes too (a sanitizer reports those itself).
    std::signal(SIGABRT, &onSignal);
    if (!__sanitizer_set_death_callback)
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            std::signal(sig, &onSignal);

    std::vector<std::vector<uint8_t>> pool;
    bool onlyFiles = !paths.empty();
    for (const std::string& path : paths) {
        bool isFolder = false;
        for (const std::string& file : corpusFiles(path, isFolder)) {
            std::vector<uint8_t> bytes;
            if (readFile(file, bytes)) {
                pool.push_back(std::move(bytes));
            } else {
                // A seed or found input that is not there would leave the run
                // checking less than it says.
                std::fprintf(stderr, "fuzz: %s cannot be read\n", file.c_str());
                return 2;
            }
        }
        onlyFiles = onlyFiles && !isFolder;
    }
    // The seeds first, each as it is; the empty input too.
    runOne({});
    for (const std::vector<uint8_t>& input : pool) {
        ++g_run;
        runOne(input);
    }
    if (onlyFiles || replay) {
        std::printf("fuzz: %zu inputs run\n", pool.size());
        return 0;
    }
    const std::size_t seeds = pool.size();
    Mutator mutator(g_seed);
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::seconds(seconds);
    uint64_t mutated = 0;
    while ((maxRuns == 0 || mutated < maxRuns) && (seconds == 0 || std::chrono::steady_clock::now() - start < budget)) {
        ++g_run;
        ++mutated;
        std::vector<uint8_t> input = mutator.mutate(pool, std::size_t(maxLen));
        runOne(input);
        // Without coverage to guide it, the driver keeps a few of its own
        // inputs to mutate further, so that changes pile up.
        if (mutated % 16 == 0) {
            if (pool.size() < seeds + 256)
                pool.push_back(std::move(input));
            else
                pool[seeds + std::size_t(mutated / 16) % 256] = std::move(input);
        }
    }
    std::printf("fuzz: %zu seeds and %llu mutations run (seed %llu) in %.1f s, no finding\n", seeds,
                static_cast<unsigned long long>(mutated), static_cast<unsigned long long>(g_seed),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
