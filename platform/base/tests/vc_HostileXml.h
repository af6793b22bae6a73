#pragma once
// The hostile XML documents every reader of the suite's XML files is tried
// with, and a bounded run of a reader on a FIFO.
//
// A case is a document prolog (what comes before the root element) and two
// pieces the reader's own document shape puts in place: one as an element's
// text, one as an attribute's value. A reader either refuses the case (the
// documents with entities of their own, whatever kind, wherever used) or
// reads the pieces as the texts given (predefined entities, character
// references, an outside DTD that is never read).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace hostilexml {

struct Case {
    const char* name;
    std::string prolog;  // before the root element (after the XML declaration)
    std::string text;    // as an element's text
    std::string value;   // as an attribute's value (inside double quotes)
    bool refused;
    std::string readText;   // what the text reads as when not refused
    std::string readValue;  // what the value reads as when not refused
};

// What a file of this machine holds that no reader may ever take in: the
// outside entities and DTDs of the cases name it.
constexpr const char* kOutsideFile = "/etc/hostname";

inline std::string repeated(const std::string& piece, int count)
{
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Ten levels of ten references each: 10^10 times "lol" when expanded.
inline std::string billionLaughs()
{
    std::string prolog = "<!DOCTYPE R [\n<!ENTITY lol0 \"lol\">\n";
    for (int level = 1; level <= 10; ++level)
        prolog += "<!ENTITY lol" + std::to_string(level) + " \"" +
                  repeated("&lol" + std::to_string(level - 1) + ";", 10) + "\">\n";
    return prolog + "]>\n";
}

// One entity of 2 KB referenced a thousand times: 2 MB from 5 KB, and a
// thousand pieces for a reader that joins them one by one.
inline std::string quadraticProlog()
{
    return "<!DOCTYPE R [<!ENTITY big \"" + repeated("ab", 1024) + "\">]>\n";
}

inline const std::vector<Case>& cases()
{
    static const std::vector<Case> table{
        {"billion laughs in text", billionLaughs(), "&lol10;", "plain", true, "", ""},
        {"billion laughs in an attribute", billionLaughs(), "plain", "&lol10;", true, "", ""},
        {"quadratic blowup in text", quadraticProlog(), repeated("&big;", 1000), "plain", true, "", ""},
        {"quadratic blowup in an attribute", quadraticProlog(), "plain", repeated("&big;", 1000), true, "", ""},
        {"outside entity in text", "<!DOCTYPE R [<!ENTITY out SYSTEM \"file://" + std::string(kOutsideFile) + "\">]>\n",
         "[&out;]", "plain", true, "", ""},
        {"outside parameter entity",
         "<!DOCTYPE R [<!ENTITY % out SYSTEM \"" + std::string(kOutsideFile) + "\">%out;]>\n", "plain", "plain", true,
         "", ""},
        {"inner entity in text", "<!DOCTYPE R [<!ENTITY in \"inner\">]>\n", "[&in;]", "plain", true, "", ""},
        {"inner entity in an attribute", "<!DOCTYPE R [<!ENTITY in \"inner\">]>\n", "plain", "[&in;]", true, "", ""},
        {"entity declared and not used", "<!DOCTYPE R [<!ENTITY in \"inner\">]>\n", "plain", "plain", true, "", ""},
        {"unparsed entity", "<!DOCTYPE R [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u.bin\" NDATA n>]>\n", "plain",
         "plain", true, "", ""},
        {"undeclared entity in text under an outside DTD", "<!DOCTYPE R SYSTEM \"outside.dtd\">\n", "[&u;]", "plain",
         true, "", ""},
        {"undeclared entity in an attribute under an outside DTD", "<!DOCTYPE R SYSTEM \"outside.dtd\">\n", "plain",
         "[&u;]", true, "", ""},
        {"predefined entities and character references", "", "&lt;&amp;&gt;&quot;&apos; &#x41;&#66;&#xE9;",
         "&lt;&amp;&gt;&quot;&apos; &#x41;&#66;&#xE9;", false, "<&>\"' AB\xC3\xA9", "<&>\"' AB\xC3\xA9"},
        {"many character references", "", repeated("&#x41;&amp;", 2000), repeated("&#66;&lt;", 2000), false,
         repeated("A&", 2000), repeated("B<", 2000)},
        {"an outside DTD that is never read", "<!DOCTYPE R SYSTEM \"file://" + std::string(kOutsideFile) + "\">\n",
         "text", "value", false, "text", "value"},
    };
    return table;
}

// Runs the reader on the FIFO at path and tells whether it came back within
// the time. A reader that waits for a writer is let go (a writer opens the
// FIFO and closes it again) so that the test fails instead of hanging.
inline bool returnsOnFifo(const std::string& path, const std::function<void()>& reader,
                          std::chrono::seconds limit = std::chrono::seconds(5))
{
    std::packaged_task<void()> task(reader);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    const bool inTime = done.wait_for(limit) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    thread.join();
    return inTime;
}

}  // namespace hostilexml
