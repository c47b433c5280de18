/*
 * Turns the program's arguments into an ExportCommandLine: either options ready to run, or a text
 * to print and the status to exit with. One pass sorts the arguments into positionals and options
 * and checks each option's value as it is met. Rules that depend on the format wait until the pass
 * is over, since options may stand before FORMAT. No file is opened and no zone looked up here;
 * main does that with the result.
 */
#include "export/export_command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "formats/byte_map.h"

// The header's extern declaration must be seen before this definition: a const at namespace scope
// otherwise has internal linkage, and other files could not link to it.
const char* const exportUsage =
    "usage: veyomr-export FORMAT DESTINATION [--conference N]... [--find TEXT] [--base DIR]\n"
    "                     [--time-zone ZONE] [--update]\n"
    "\n"
    "Writes the message base that VEYOMR.CFG names (its line 2), or the message-base directory\n"
    "DIR, in another form; the base is only read.\n"
    "  mbox DIR    one mbox file per conference, DIR/M0001.mbox ...; DIR '-': all of them on\n"
    "              standard output\n"
    "  html DIR    a static site: DIR/index.html, a page list per conference, a page per message\n"
    "  json FILE   JSON Lines, one object per message, into FILE or '-' (standard output)\n"
    "  sqlite FILE a SQLite database of the conferences and messages, with a full-text index\n"
    "  maildir DIR a maildir per conference, DIR/M0001/cur/..., a file per message\n"
    "Options:\n"
    "  --conference N  only conference N (given again: those conferences)\n"
    "  --find TEXT     only messages whose sender, addressee, subject or text holds TEXT, letter\n"
    "                  case ignored; TEXT is UTF-8 of characters of code page 437\n"
    "  --base DIR      read the message-base directory DIR instead of VEYOMR.CFG's\n"
    "  --time-zone ZONE  the zone of the board's clock (America/New_York), for the offset\n"
    "                  of the mail formats' and the feeds' dates; without it, unknown\n"
    "  --lang TAG      html: the language the pages say they are in (en, de-CH ...; en)\n"
    "  --site-url URL  html: the site's address (http or https), for its feeds' links\n"
    "  --update        html, maildir: write only the files that change, and remove those of\n"
    "                  messages gone\n"
    "  --help          this text\n";

namespace {

// The one answer to a wrong argument: the usage on standard error and exit status 2. --help gives
// the same text on standard output with status 0.
ExportCommandLine refused() {
    return ExportCommandLine{false, 2, exportUsage, true, {}};
}

// Names match exactly, so "MBOX" is no format and the command line is refused.
std::optional<ExportFormat> formatNamed(std::string_view name) {
    if (name == "mbox") return ExportFormat::mbox;
    if (name == "html") return ExportFormat::html;
    if (name == "json") return ExportFormat::json;
    if (name == "sqlite") return ExportFormat::sqlite;
    if (name == "maildir") return ExportFormat::maildir;
    return std::nullopt;
}

// A language tag as pages carry it: letters and digits in parts joined by hyphens, as a BCP 47
// tag is written, at most 35 bytes.
bool isLanguageTag(std::string_view tag) {
    // The empty check comes first because front() and back() need a character. "de-CH" passes;
    // "-de", "de-" and, by the next line, "de--CH" do not.
    if (tag.empty() || tag.size() > 35 || tag.front() == '-' || tag.back() == '-') return false;
    if (tag.find("--") != std::string_view::npos) return false;
    return std::all_of(tag.begin(), tag.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-';
    });
}

// Whether `text` starts with `prefix`, letter case aside (URL schemes are case-insensitive).
bool startsWithFolded(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // Only `text` is folded, so `prefix` must be given in lower case. The cast matters: tolower is
    // undefined for a negative char other than EOF.
    for (std::size_t at = 0; at < prefix.size(); ++at)
        if (std::tolower(static_cast<unsigned char>(text[at])) != prefix[at]) return false;
    return true;
}

// The address a site is put at: http or https with a host, no control character or blank (which
// no URL holds as it is), and neither a query nor a fragment, since the pages' names are joined
// to it.
bool isSiteUrl(std::string_view url) {
    std::string_view rest;
    for (std::string_view scheme : {"http://", "https://"})
        if (startsWithFolded(url, scheme)) rest = url.substr(scheme.size());
    if (rest.empty() || rest.front() == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Compared as unsigned: where char is signed, the bytes of a UTF-8 letter would be
        // negative and count as control characters.
        auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f || c == '?' || c == '#';
    });
}

std::optional<int> conferenceNumber(std::string_view text) {
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be the number. "12x" stops early, "+5" and " 5" do not parse, a number
    // too large for int gives an error, and "0" and "-3" fall below 1.
    if (error != std::errc() || end != text.data() + text.size() || number < 1) return std::nullopt;
    return number;
}

} // namespace

ExportCommandLine parseExportCommandLine(int argc, const char* const* argv) {
    ExportCommandLine line{true, 0, "", false, {}};
    ExportOptions& options = line.options;
    std::vector<std::string_view> positional;
    bool optionsEnded = false;
    // options.lang starts as "en", so its value cannot tell whether --lang was given. This flag
    // can: it refuses a second --lang, and refuses "--lang en" with a format other than html.
    struct {
        bool lang = false;
    } siteOptions;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // A lone "-" is a destination, not an option. An empty argument is kept as a positional
        // too, which also keeps argument[0] within bounds; it is refused after the loop, as a
        // format or as a destination.
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Answered at once, whatever follows. A wrong argument before it has already been refused
        // by then.
        if (argument == "--help" || argument == "-h")
            return ExportCommandLine{false, 0, exportUsage, false, {}};
        // The only option besides --help that takes no value, so it is handled before one is
        // looked for. "--update=yes" does not match here and is refused below as an unknown name.
        if (argument == "--update") {
            if (options.update) return refused();
            options.update = true;
            continue;
        }
        // "--name value" or "--name=value".
        std::string_view name = argument.substr(0, argument.find('='));
        // Optional, so that an empty value ("--base=") differs from none at all ("--base" as the
        // last argument). The name ends at the first '=', so "--find=a=b" looks for "a=b". In the
        // two-argument form the next argument is taken whatever it looks like: "--find --update"
        // searches for "--update".
        std::optional<std::string_view> value;
        if (name.size() < argument.size())
            value = argument.substr(name.size() + 1);
        else if (i + 1 < argc)
            value = argv[++i];
        if (!value) return refused();
        if (name == "--conference") {
            std::optional<int> number = conferenceNumber(*value);
            if (!number) return refused();
            // Kept as given, in any order and with repeats; they are put in order after the loop.
            options.conferences.push_back(*number);
        } else if (name == "--find") {
            std::string bytes;
            // A second --find is refused, not taken in place of the first, and so is a text that
            // does not convert. What is kept is the converted bytes, not the UTF-8 given.
            if (options.find || value->empty() || !cp437FromUtf8(*value, bytes)) return refused();
            options.find = bytes;
        } else if (name == "--lang") {
            if (siteOptions.lang || !isLanguageTag(*value)) return refused();
            siteOptions.lang = true;
            options.lang = std::string(*value);
        } else if (name == "--site-url") {
            if (options.siteUrl || !isSiteUrl(*value)) return refused();
            options.siteUrl = std::string(*value);
        } else if (name == "--base") {
            if (options.baseDir || value->empty()) return refused();
            options.baseDir = std::string(*value);
        } else if (name == "--time-zone") {
            if (options.timeZone || value->empty()) return refused();
            options.timeZone = std::string(*value);
        } else {
            return refused();
        }
    }
    // Exactly FORMAT and DESTINATION: a missing one and one too many are refused alike, and the
    // two subscripts below rely on it.
    if (positional.size() != 2) return refused();
    std::optional<ExportFormat> format = formatNamed(positional[0]);
    if (!format || positional[1].empty()) return refused();
    // A site and a maildir are many files and a database one that is written all over: none can
    // be a stream.
    bool needsFiles = *format == ExportFormat::html || *format == ExportFormat::sqlite ||
                      *format == ExportFormat::maildir;
    if (needsFiles && positional[1] == "-") return refused();
    // The site's own options mean nothing to the other formats.
    bool siteOption = siteOptions.lang || options.siteUrl;
    // Checked here and not in the loop, because "--lang de html DIR" names the format after the
    // option.
    if (siteOption && *format != ExportFormat::html) return refused();
    // A file written whole has nothing to update.
    bool oneFile = *format == ExportFormat::mbox || *format == ExportFormat::json ||
                   *format == ExportFormat::sqlite;
    if (options.update && oneFile) return refused();
    options.format = *format;
    options.destination = std::string(positional[1]);
    // unique drops only neighbours that are equal, so the sort must come first: 5, 2, 5 becomes 2,
    // 5, 5 and then 2, 5.
    std::sort(options.conferences.begin(), options.conferences.end());
    options.conferences.erase(std::unique(options.conferences.begin(), options.conferences.end()),
                              options.conferences.end());
    return line;
}
