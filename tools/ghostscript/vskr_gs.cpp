// vskr_gs: one Ghostscript run in a process of its own.
//
//   vskr_gs [-library <libgs.so>] -- <name> <interpreter arguments>...
//
// The PDF output (owu_Pdf) runs each conversion through this program, so
// that a PostScript program that never ends, or an interpreter that
// crashes, costs the caller only this process: the caller waits with a time
// limit and kills the process past it. The caller also makes the working
// folder and the temporary folder (TMPDIR, TEMP, TMP) of the run one
// private folder of its own, the only place Ghostscript's safe mode lets a
// PostScript program write to, and removes it afterwards.
//
// The interpreter is the Ghostscript library linked into this program, or
// the one -library names, loaded with dlopen. The words after "--" reach
// the interpreter exactly as given, the first being the name it reports
// itself by; no word is added. What the interpreter prints goes nowhere:
// the exit status tells the caller.
//
// Exit status: 0 when the interpreter ran to its end without an error, 1
// when it reported one, 2 for wrong arguments, 3 when the library cannot be
// loaded or lacks the interpreter's entry points.

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace vskr_gs_cpp {

constexpr int kRan = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoLibrary = 3;

// The interpreter's entry points: those of the linked library, or of one
// loaded from the path given.
struct Interpreter {
    int (*newInstance)(void**, void*) = gsapi_new_instance;
    int (*setStdio)(void*, int (*)(void*, char*, int), int (*)(void*, const char*, int),
                    int (*)(void*, const char*, int)) = gsapi_set_stdio;
    int (*initWithArgs)(void*, int, char**) = gsapi_init_with_args;
    int (*exit)(void*) = gsapi_exit;
    void (*deleteInstance)(void*) = gsapi_delete_instance;

    bool load(const char* path)
    {
        // Not closed: the process ends with the run.
        void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        newInstance = reinterpret_cast<decltype(newInstance)>(::dlsym(handle, "gsapi_new_instance"));
        setStdio = reinterpret_cast<decltype(setStdio)>(::dlsym(handle, "gsapi_set_stdio"));
        initWithArgs = reinterpret_cast<decltype(initWithArgs)>(::dlsym(handle, "gsapi_init_with_args"));
        exit = reinterpret_cast<decltype(exit)>(::dlsym(handle, "gsapi_exit"));
        deleteInstance = reinterpret_cast<decltype(deleteInstance)>(::dlsym(handle, "gsapi_delete_instance"));
        return newInstance && initWithArgs && exit && deleteInstance;
    }
};

int discard(void*, const char*, int length)
{
    return length;
}

int run(Interpreter& gs, int argc, char** argv)
{
    void* instance = nullptr;
    int code = gs.newInstance(&instance, nullptr);
    if (code != 0)
        return code;
    if (gs.setStdio)
        gs.setStdio(instance, nullptr, discard, discard);
    code = gs.initWithArgs(instance, argc, argv);
    // The end of the input after -dBATCH is the interpreter's "quit": done.
    if (code == gs_error_Quit)
        code = 0;
    const int exitCode = gs.exit(instance);
    gs.deleteInstance(instance);
    return code != 0 ? code : exitCode;
}

int usage(const char* why)
{
    std::fprintf(stderr, "vskr_gs: %s\nusage: vskr_gs [-library <libgs.so>] -- <name> <interpreter arguments>...\n",
                 why);
    return kUsage;
}

}  // namespace vskr_gs_cpp

int main(int argc, char** argv)
{
    using namespace vskr_gs_cpp;
    int next = 1;
    const char* library = nullptr;
    if (next < argc && std::strcmp(argv[next], "-library") == 0) {
        if (next + 1 >= argc || !*argv[next + 1])
            return usage("-library names no library");
        library = argv[next + 1];
        next += 2;
    }
    if (next >= argc || std::strcmp(argv[next], "--") != 0)
        return usage("the interpreter's arguments follow \"--\"");
    ++next;
    if (next >= argc)
        return usage("no interpreter arguments");
    Interpreter gs;
    if (library && !gs.load(library))
        return kNoLibrary;
    // argv ends with a null, as the interpreter's arguments must.
    return run(gs, argc - next, argv + next) == 0 ? kRan : kFailed;
}
