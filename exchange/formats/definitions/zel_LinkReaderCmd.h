#pragma once
// The readers of the link and connection rules of an installation, and of
// its connection-point definitions.
//
//   zel_LinkReaderCmd      link-type files: "LINK" and "GRAPHICLINK" lines
//   zel_ConnectionReader   connection-type files: "CONNECTION" lines
//   zel_ConnectionPointDefinitionReader  connection-point definition files:
//                          lines of at least two fields
//
// Keywords are compared upper-cased; there is no header line. A line of
// another keyword that is no comment is warned about ("W2002", naming the
// file and the line) and skipped. A file that does not open reads as empty.
// Database errors reach the caller.

#include "zel_Command.h"

#include "vc_String.h"

#include <string>
#include <vector>

class zel_LinkReaderCmd : public zel_Command {
public:
    zel_LinkReaderCmd() = default;
    explicit zel_LinkReaderCmd(const vc_String& path) : m_path(path) {}
    // Reads the file; 1 (finished).
    int step() override;

    // The stored record of a "LINK" line: fields 1 and 2, word 0 of field 3
    // (split at ","), field 4, word 1 of field 3, joined with ";".
    static std::wstring linkRecord(const std::vector<std::wstring>& fields);

private:
    vc_String m_path;
};

class zel_ConnectionReader : public zel_Command {
public:
    zel_ConnectionReader() = default;
    explicit zel_ConnectionReader(const vc_String& path) : m_path(path) {}
    int step() override;

private:
    vc_String m_path;
};

class zel_ConnectionPointDefinitionReader {
public:
    // Each line of two fields or more goes to the definition database's
    // global elements (key: field 0, "_", field 1; value: field 2); the
    // first of a key stays. The number of pairs added.
    static int read(const vc_String& path);
};
