/*
 * Builds in memory the descriptions of the boards that the soak writes out and runs the program
 * over. soakBases() makes one block per base: two small helpers supply plausible messages and
 * conferences, then the block spoils the fields its case is about. The soak writes each
 * description into a fresh directory, runs random keys over it and checks the result against the
 * same description. No state is shared between blocks, and each call builds a new list.
 */
#pragma once
// The bases the random-key soak runs over: an ordinary one, and one for each way a board's files
// are found broken or strange in the wild. Each is small except where size is the point.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/base_builder.h"

struct SoakBase {
    // Names the run's directory and is what VEYOMR_SOAK_BASE is compared with, so it has to be
    // unique and fit for a file name.
    std::string name;
    BaseSpec base;
    // Goes both to the program's configuration and to the file checks: when false, any change to
    // USERS.SPM fails the run. The bases set these fields by position, so their order matters.
    bool updateLastRead = false;
    bool usersReadOnly = false; // USERS.SPM without write permission (root writes it anyway)
};

namespace soak {

inline MessageSpec message(std::int32_t number, std::string subject, std::string text) {
    MessageSpec m;
    m.number = number;
    m.from = "Writer " + std::to_string(number);
    m.to = "All";
    m.subject = std::move(subject);
    m.date = "12-22-26 14:30";
    m.text = std::move(text);
    return m;
}

// Numbers run upwards from firstNumber without gaps. Every third subject, from the first on, is
// "Thread" and the others are replies to it by subject only, as replyTo is not set here.
inline ConferenceSpec conference(std::string name, int messages, std::int32_t firstNumber = 1) {
    ConferenceSpec c;
    c.name = std::move(name);
    for (int i = 0; i < messages; ++i)
        c.messages.push_back(message(firstNumber + i, i % 3 == 0 ? "Thread" : "Re: Thread",
                                     "> quoted\rline two\r\r"));
    // Starts the reader about halfway: 20 messages from 1 give 11, and 40 from 1000 give 1020.
    // With no messages it is firstNumber, which no message has.
    c.lastRead = firstNumber + messages / 2;
    return c;
}

// Each byte stands at the index equal to its value, so substr(61, 61) is the bytes 61 to 121. The
// counter is an int because an 8-bit one could never reach 256.
inline std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

inline std::vector<SoakBase> soakBases() {
    std::vector<SoakBase> bases;

    {
        SoakBase b{"ordinary", {}, true};
        b.base.conferences = {conference("General", 20), conference("One", 1),
                              conference("Empty", 0), conference("Forty", 40, 1000)};
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"partial-records", {}, true};
        b.base.conferences = {conference("Tails", 16)};
        b.base.conferences[0].headerTail = std::string(700, 'x');
        b.base.conferenceTail = std::string(500, 'y');
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"fields-without-nul", {}, true};
        ConferenceSpec c = conference(std::string(41, 'N'), 3);
        for (MessageSpec& m : c.messages) {
            // 61 characters fill a name field to its end and leave no room for a NUL.
            m.from = std::string(61, 'F');
            m.to = std::string(61, 'T');
            m.subject = std::string(61, 'S');
        }
        b.base.conferences.push_back(std::move(c));
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"text-ranges-outside-the-file", {}, true};
        ConferenceSpec c = conference("Ranges", 6);
        c.messages[0].textOffset = 1 << 30;
        c.messages[1].textOffset = -5;
        c.messages[2].textLength = -1;
        c.messages[3].textLength = 0x7fffffff; // 2 GB, over a file of a few bytes
        // Offset and length each fit in 32 signed bits, but their sum, 4294967039, does not.
        c.messages[4].textOffset = 0x7fffff00;
        c.messages[4].textLength = 0x7fffffff;
        b.base.conferences.push_back(std::move(c));
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"forty-thousand-records", {}, true};
        ConferenceSpec c;
        c.name = "Huge";
        c.messages.reserve(40000);
        for (int i = 1; i <= 40000; ++i)
            c.messages.push_back(message(i, "Same", "x\r"));
        // One below the highest number, so a single message lies past the pointer in a very long
        // conference.
        c.lastRead = 39999;
        b.base.conferences.push_back(std::move(c));
        b.base.conferences.push_back(conference("Small", 2));
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"wide-and-negative-numbers", {}, true};
        ConferenceSpec c = conference("Numbers", 4);
        c.messages[0].number = 12345678;
        c.messages[1].number = -7;
        // The lowest 32-bit value, written as a subtraction because 2147483648 does not fit in an
        // int. The soak accepts only positive pointers, so of these four numbers just the first
        // and the last may be written back.
        c.messages[2].number = -2147483647 - 1;
        c.messages[3].number = 2147483647;
        c.messages[3].replyTo = -3;
        c.highNumber = -99999999;
        c.lastRead = 12345678;
        b.base.conferences.push_back(std::move(c));
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"long-and-strange-texts", {}, true};
        ConferenceSpec c = conference("Texts", 4);
        std::string manyLines;
        for (int i = 0; i < 300; ++i)
            manyLines += "line " + std::to_string(i) + "\r";
        c.messages[0].text = manyLines;
        c.messages[1].text = std::string(100 * 1024, 'k') + "\r";
        c.messages[2].text = std::string(5000, 'n'); // no CR at all
        c.messages[3].text = std::string(500, 'w') + "\r" + std::string(500, '>') + "\r";
        b.base.conferences.push_back(std::move(c));
        bases.push_back(std::move(b));
    }
    {
        // Threads up and down, a pair replying to each other, one replying to itself, and lines
        // that wrap over many rows.
        SoakBase b{"threads-and-wrapped-lines", {}, true};
        // Numbered 50 to 61, so a message's number differs from its place in the conference.
        ConferenceSpec c = conference("Threads", 12, 50);
        for (std::size_t i = 1; i < c.messages.size(); ++i)
            c.messages[i].replyTo = c.messages[i / 2].number;
        // These follow the loop, which would overwrite them: 59 and 60 answer each other and 61
        // answers itself. Before them every reply led to an earlier message, as 55 does to 52.
        c.messages[9].replyTo = c.messages[10].number;
        c.messages[10].replyTo = c.messages[9].number;
        c.messages[11].replyTo = c.messages[11].number;
        std::string words;
        for (int i = 0; i < 400; ++i)
            words += "word" + std::to_string(i) + (i % 7 ? " " : "  ");
        c.messages[2].text =
            "> " + words + "\r" + std::string(3000, 'x') + "\r" + allBytes() + "\r";
        c.messages[5].text = words + "\r\r" + words + "\r";
        b.base.conferences.push_back(std::move(c));
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"every-byte-value", {}, true};
        ConferenceSpec c = conference(allBytes().substr(1, 40), 3);
        // Starts with the NUL, so the subject reads as empty although bytes follow it.
        c.messages[0].subject = allBytes().substr(0, 61);
        c.messages[1].from = allBytes().substr(61, 61);
        c.messages[1].subject = allBytes().substr(122, 61);
        c.messages[2].to = allBytes().substr(195, 61);
        c.messages[2].text = allBytes() + "\r" + allBytes();
        b.base.conferences.push_back(std::move(c));
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"users-file-missing", {}, true};
        b.base.conferences = {conference("A", 5), conference("B", 3)};
        b.base.writeUsersFile = false;
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"users-file-short", {}, true};
        b.base.conferences = {conference("A", 5), conference("B", 3)};
        // The length is given because the string would otherwise end at the NUL. Two bytes are
        // less than even the first entry's 4-byte pointer.
        b.base.rawUsers = std::string("\x03\x00", 2);
        bases.push_back(std::move(b));
    }
    {
        // The write-back stays on, so the program still tries to write the pointers and has to
        // cope with a refusal.
        SoakBase b{"users-file-read-only", {}, true, true};
        b.base.conferences = {conference("A", 5), conference("B", 3)};
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"write-back-off", {}, false};
        b.base.conferences = {conference("A", 5), conference("B", 17)};
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"no-conferences", {}, true};
        bases.push_back(std::move(b));
    }
    {
        SoakBase b{"conference-numbers-past-9999", {}, true};
        b.base.conferences.resize(10001);
        // Switches off the files of all 10001 conferences first. The assignments below replace
        // whole entries, switches included, so they must come after this loop.
        for (ConferenceSpec& empty : b.base.conferences) {
            empty.writeHeaderFile = false;
            empty.writeTextFile = false;
        }
        b.base.conferences[0] = conference("First", 3);
        // Index 9998 is conference 9999, as numbers start at 1; index 10000 is conference 10001,
        // which claims a high number of 5 with no files behind it.
        b.base.conferences[9998] = conference("Last named", 2);
        b.base.conferences[10000].name = "Beyond the names";
        b.base.conferences[10000].highNumber = 5;
        bases.push_back(std::move(b));
    }
    return bases;
}

} // namespace soak
