// The site's own options on veyomr-export's command line: the language its pages say they are
// in, the address its feeds link from, and an update of a site written before. A value that a
// page or a feed could not carry as it is, or a site option given to another format, is a wrong
// argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_command_line.h"

namespace {

// Runs the parser on a command line as main would get it, with the program name in front as
// argv[0]. The name goes in before any pointer is taken, since inserting moves the strings and
// would leave earlier c_str() pointers dangling.
ExportCommandLine parsed(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "veyomr-export");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return parseExportCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(SiteOptions, TakenAsGiven) {
    ExportCommandLine plain = parsed({"html", "site"});
    ASSERT_TRUE(plain.run);
    EXPECT_EQ(plain.options.lang, "en");
    EXPECT_EQ(plain.options.siteUrl, std::nullopt);
    EXPECT_FALSE(plain.options.update);

    // Options may stand before, between and after the format and the folder, with the value joined
    // by = or as the next argument. The capitals in HTTPS are accepted and kept.
    ExportCommandLine given = parsed({"--update", "html", "--lang=de-CH", "site", "--site-url",
                                      "HTTPS://bbs.example.org/archive"});
    ASSERT_TRUE(given.run) << given.output;
    EXPECT_EQ(given.options.lang, "de-CH");
    EXPECT_EQ(given.options.siteUrl, "HTTPS://bbs.example.org/archive");
    EXPECT_TRUE(given.options.update);
    // 35 characters is the longest language accepted; 36 is refused below.
    EXPECT_EQ(parsed({"html", "site", "--lang", std::string(35, 'x')}).options.lang,
              std::string(35, 'x'));
}

TEST(SiteOptions, WhatAPageOrAFeedCannotCarryIsAWrongArgument) {
    // A language is made of parts joined by single hyphens, so an empty part at either end or in
    // the middle fails, as do an underscore, a blank and a byte above 127. An address fails
    // without a scheme or a host, with ftp, or with a query or fragment. Giving an option twice is
    // wrong too, even --update, which takes no value.
    const std::vector<std::vector<std::string>> wrong = {
        {"--lang", ""},
        {"--lang", "en_US"},
        {"--lang", "-en"},
        {"--lang", "en-"},
        {"--lang", "en--us"},
        {"--lang", "en us"},
        {"--lang", "fran\xC3\xA7"
                   "ais"},
        {"--lang", "en\">"},
        {"--lang", std::string(36, 'x')},
        {"--lang", "en", "--lang", "de"},
        {"--site-url", ""},
        {"--site-url", "ftp://example.org/"},
        {"--site-url", "example.org"},
        {"--site-url", "https://"},
        {"--site-url", "https:///board"},
        {"--site-url", "https://example.org/a b"},
        {"--site-url", "https://example.org/\tb"},
        {"--site-url", "https://example.org/\x7f"},
        {"--site-url", "https://example.org/?page=1"},
        {"--site-url", "https://example.org/#top"},
        {"--site-url", "https://a.org", "--site-url", "https://b.org"},
        {"--update", "--update"},
        {"--update=yes"},
    };
    for (std::vector<std::string> arguments : wrong) {
        std::string shown;
        for (const std::string& argument : arguments)
            shown += argument + " ";
        // Added only after shown is built, so a failure names just the options under test. The
        // words html and site parse well by themselves, so the refusal comes from what follows
        // them.
        arguments.insert(arguments.begin(), {"html", "site"});
        ExportCommandLine line = parsed(arguments);
        EXPECT_FALSE(line.run) << shown;
        EXPECT_EQ(line.exitStatus, 2) << shown;
        EXPECT_TRUE(line.toStandardError) << shown;
    }
    for (const char* format : {"mbox", "json", "sqlite"})
        for (std::vector<std::string> option :
             {std::vector<std::string>{"--lang", "en"},
              std::vector<std::string>{"--site-url", "https://example.org/"},
              std::vector<std::string>{"--update"}}) {
            // Format and output go in front, which makes option[2] the option's name in the
            // message.
            option.insert(option.begin(), {format, "out"});
            EXPECT_EQ(parsed(option).exitStatus, 2) << format << " " << option[2];
        }
}

} // namespace
