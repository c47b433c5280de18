#pragma once
// veyomr-export FORMAT DESTINATION [--conference N]... [--find TEXT] [--base DIR]
//               [--time-zone ZONE] [--update]
#include <optional>
#include <string>
#include <vector>

enum class ExportFormat { mbox, html, json, sqlite, maildir };

struct ExportOptions {
    ExportFormat format = ExportFormat::mbox;
    std::string destination;            // "-": standard output (mbox and json)
    std::vector<int> conferences;       // ascending, each once; empty: every conference
    std::optional<std::string> find;    // code-page-437 bytes, never empty
    std::optional<std::string> baseDir; // a message-base directory given without VEYOMR.CFG
    // The zone of the board's clock, by its IANA name.
    std::optional<std::string> timeZone;
    // The site's: the language its pages say they are in, a checked tag; its address, an http or
    // https URL, which makes its feeds' links absolute.
    std::string lang = "en";
    std::optional<std::string> siteUrl;
    // html and maildir: write only the files whose bytes change, and remove those of messages gone.
    bool update = false;
};

struct ExportCommandLine {
    bool run = false;
    int exitStatus = 0;
    std::string output; // printed before exiting when run is false
    bool toStandardError = false;
    ExportOptions options;
};

ExportCommandLine parseExportCommandLine(int argc, const char* const* argv);

extern const char* const exportUsage;
