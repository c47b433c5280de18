// A message as mbox: the body's lines and quoting, the header's encoding, and the date stamps
// read as dates.
#include <gtest/gtest.h>

#include <string>

#include "export_decoding.h"
#include "formats/date_stamp.h"
#include "formats/mail_header.h"
#include "formats/mbox_message.h"

namespace {

std::string bodyOf(std::string_view text, bool inMbox = true) {
    std::string out;
    MboxBody body{inMbox};
    appendMboxBody(out, body, text);
    finishMboxBody(out, body);
    return out;
}

MessageHeader headerWith(const std::string& from, const std::string& subject,
                         const std::string& date = "12-22-26 14:30 ") {
    MessageHeader header;
    std::copy_n(from.begin(), std::min(from.size(), textFieldSize), header.fromName.begin());
    std::copy_n(subject.begin(), std::min(subject.size(), textFieldSize), header.subject.begin());
    header.dateStamp = date;
    header.messageNumber = 7;
    return header;
}

std::string headerOf(const MessageHeader& header, std::vector<std::string> references = {}) {
    std::string out;
    MboxMessage message{3, "Modems", &header, "7.c3@ondrel.invalid", std::move(references)};
    appendMboxHeader(out, message);
    return out;
}

TEST(MboxBody, LinesEndAtCrAndEveryOtherByteIsItsGlyph) {
    struct Case {
        const char* what;
        std::string text;
        std::string body;
    };
    const Case cases[] = {
        {"lines", "line one\rline two\r", "line one\nline two\n\n"},
        {"an LF after a CR is the same line end", "one\r\ntwo\r\n", "one\ntwo\n\n"},
        {"an LF elsewhere is its glyph", "\none\n\r", "\u25D9one\u25D9\n\n"},
        {"an empty line", "a\r\rb\r", "a\n\nb\n\n"},
        {"a tail after the last CR is kept", "a\rtail", "a\ntail\n\n"},
        {"a text without CR", "only a tail", "only a tail\n\n"},
        {"no text", "", "\n"},
        {"control codes are glyphs", "\x1b[2J\x07\x01\x7f\r", "\u2190[2J\u2022\u263A\u2302\n\n"},
        {"a NUL is a blank", std::string("a\0b\r", 4), "a b\n\n"},
        {"accents and box lines", "\x82t\x82 \xC9\xCD\xBB\r",
         "\u00E9t\u00E9 \u2554\u2550\u2557\n\n"},
        {"From is quoted", "From here\r", ">From here\n\n"},
        {"quoted From gets one more", ">From here\r>>>From there\r",
         ">>From here\n>>>>From there\n\n"},
        {"From and a NUL reads as From and a blank", std::string("From\0x\r", 7), ">From x\n\n"},
        {"From in a tail", "a\rFrom the tail", "a\n>From the tail\n\n"},
        {"From after an LF that follows a CR", "a\r\nFrom b\r", "a\n>From b\n\n"},
        {"not quite From", "From\rFromage\r From x\rx From y\r>x From\r>>Fro\r",
         "From\nFromage\n From x\nx From y\n>x From\n>>Fro\n\n"},
        {"a line of nothing but quote marks", ">>>\r>>>", ">>>\n>>>\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bodyOf(c.text), c.body) << c.what;
}

// The body is made as the text arrives, in pieces of any size: every split gives what the whole
// text gives, and taking one '>' from each quoted line gives the text's glyphs back.
TEST(MboxBody, PiecesGiveWhatTheWholeTextGives) {
    const std::string texts[] = {
        "From a\r\n>From b\r\n\r\nFrom",
        std::string(">>From\0\r\r\n\n\rFro", 15),
        "\xC9\xCD\rFrom \x82\r",
    };
    for (const std::string& text : texts) {
        std::string whole = bodyOf(text);
        for (std::size_t split = 0; split <= text.size(); ++split) {
            for (std::size_t second = split; second <= text.size(); ++second) {
                std::string out;
                MboxBody body;
                appendMboxBody(out, body, std::string_view(text).substr(0, split));
                appendMboxBody(out, body, std::string_view(text).substr(split, second - split));
                appendMboxBody(out, body, std::string_view(text).substr(second));
                finishMboxBody(out, body);
                ASSERT_EQ(out, whole) << "split at " << split << " and " << second;
            }
        }
    }
    std::string lines = "From a\r>From b\r>>From c\rplain\r";
    EXPECT_EQ(decoding::unquoteMboxrd(bodyOf(lines)), "From a\n>From b\n>>From c\nplain\n\n");
}

// A maildir's message is a file of its own: no line needs quoting, and none ends it. Before, the
// only body was the mbox's, and a reader that never unquotes showed 38 of 2,000 messages with an
// extra '>'.
TEST(MaildirBody, KeepsFromLinesAsTheyAreAndEndsWithTheLastLine) {
    const std::string texts[] = {
        "From here\r>From there\r>>From everywhere\r",
        "a\rFrom the tail",
        std::string("From\0x\r\r\nFrom\r\n", 12),
        "one\r\ntwo\r\n\none\r",
        "\x1b[2J\x82\xC9\r",
        "no line end",
        "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string whole = bodyOf(text, false);
        EXPECT_EQ(whole, decoding::textLines(text));
        for (std::size_t split = 0; split <= text.size(); ++split) {
            std::string out;
            MboxBody body{false};
            appendMboxBody(out, body, std::string_view(text).substr(0, split));
            appendMboxBody(out, body, std::string_view(text).substr(split));
            finishMboxBody(out, body);
            ASSERT_EQ(out, whole) << "split at " << split;
        }
    }
    // The body keeps its kind from one message to the next.
    std::string out;
    MboxBody body{false};
    for (int message = 0; message < 2; ++message) {
        appendMboxBody(out, body, "From x\r");
        finishMboxBody(out, body);
    }
    EXPECT_EQ(out, "From x\nFrom x\n");

    MessageHeader header = headerWith("Ann", "Hello");
    std::string mbox = headerOf(header);
    std::string mail;
    appendMailHeader(mail, MboxMessage{3, "Modems", &header, "7.c3@ondrel.invalid"});
    EXPECT_EQ(mail, mbox.substr(mbox.find('\n') + 1));
    EXPECT_EQ(mail.substr(0, 6), "From: ");
}

TEST(MailHeader, PlainValuesStayAndOthersAreEncodedWords) {
    struct Case {
        std::string value;
        bool plain;
    };
    const Case cases[] = {
        {"Modem init strings", true},        {"Re: 2400 bps & up (50% off!)", true},
        {"trailing blanks  ", true},         {"", true},
        {" leading blank", false},           {"caf\x82", false},
        {"=?UTF-8?B?PHNjcmlwdD4=?=", false}, // would be read as an encoded word
        {"line\r\nBcc: all", false},         {"tab\there", false},
        {std::string(61, '\xDB'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string out;
        appendTextField(out, "Subject", c.value);
        std::optional<std::string> value = decoding::headerValue(out);
        ASSERT_TRUE(value) << out;
        EXPECT_EQ(*value, decoding::glyphs(c.value));
        EXPECT_EQ(out.substr(9, 2) != "=?", c.plain) << out;
        // Nothing but the field's own end and its folds breaks the line; no line is long.
        for (const std::string& field : decoding::headerFields(out))
            EXPECT_EQ(field, out);
        std::size_t lineStart = 0;
        for (std::size_t end = out.find('\n'); end != std::string::npos;
             lineStart = end + 1, end = out.find('\n', lineStart))
            EXPECT_LE(end - lineStart, 78u) << out;
        for (unsigned char byte : out)
            EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << out;
    }
}

TEST(MailHeader, PeopleGetTheirNameAndAMadeUpAddress) {
    struct Case {
        std::string name;
        std::string field;
    };
    const Case cases[] = {
        {"Dana Whitlock", "From: \"Dana Whitlock\" <dana.whitlock@ondrel.invalid>\n"},
        {"O'Neil \"Sparky\" \\o/",
         "From: \"O'Neil \\\"Sparky\\\" \\\\o/\" <o.neil.sparky.o@ondrel.invalid>\n"},
        {"", "From: <name-811c9dc5@ondrel.invalid>\n"},
        {"***", "From: \"***\" <name-e22c13cd@ondrel.invalid>\n"},
        {"J\x81rgen M\x81ller",
         "From: =?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jurgen.muller@ondrel.invalid>\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        appendPersonField(out, "From", c.name);
        EXPECT_EQ(out, c.field);
    }
}

// Before, every accented letter was dropped: "Jos\x82 Mu\xA4oz" and "Jos Mu Oz" were both
// jos.mu.oz@, and a name of accents alone was unknown@ like every name of punctuation.
TEST(BoardAddress, FoldsAccentsToTheirLettersAndKeepsNamesApart) {
    struct Case {
        std::string name;
        std::string address;
    };
    const Case cases[] = {
        {"Dana Whitlock", "dana.whitlock@ondrel.invalid"},
        {"Jos\x82 Mu\xA4oz", "jose.munoz@ondrel.invalid"},
        {"Jos Mu Oz", "jos.mu.oz@ondrel.invalid"},
        {"Jose Munoz", "jose.munoz@ondrel.invalid"}, // the same name without its accents
        {"JOS\x90 MU\xA5OZ", "jose.munoz@ondrel.invalid"},
        {"Wei\xE1", "weiss@ondrel.invalid"},
        {"\x91gir \x92sir", "aegir.aesir@ondrel.invalid"},
        {"\x8Fke Br\x86ten", "ake.braten@ondrel.invalid"},
        {"\xE9\xEA\xE0", "thoa@ondrel.invalid"},              // Greek letters: their Latin ones
        {"Ann\xC4\xCDLee\x01\x9B", "ann.lee@ondrel.invalid"}, // box lines and signs are gaps
        {"\x82\x81\xA4", "eun@ondrel.invalid"},               // accents alone
        // No letter or digit: eight hexadecimal digits of a hash of the bytes, never "unknown".
        {"", "name-811c9dc5@ondrel.invalid"},
        {"***", "name-e22c13cd@ondrel.invalid"},
        {"---", "name-c4e4dc86@ondrel.invalid"},
        {"\x01\x02", "name-ed74208a@ondrel.invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boardAddress(c.name), c.address) << c.name;

    // Every upper code is a letter only through the table: none gives anything but ASCII letters
    // and digits, and the vowels with accents give their vowels.
    for (int code = 0; code < 256; ++code) {
        std::string address = boardAddress(std::string("x") + static_cast<char>(code));
        std::string local = address.substr(0, address.find('@'));
        for (char c : local)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.') << code;
    }

    // Names that fold to more than an address holds are cut, and stay apart by their hash.
    std::string sharp(60, '\xE1');
    std::string one = boardAddress(sharp + "a");
    std::string other = boardAddress(sharp + "b");
    EXPECT_NE(one, other);
    EXPECT_EQ(one.find('@'), 64u) << one;
    EXPECT_EQ(one.substr(0, 56), std::string(55, 's') + "-") << one;
}

TEST(MboxHeader, CarriesTheFieldsAndTheStampAsStored) {
    MessageHeader header = headerWith("Dana Whitlock", "Caf\x82 talk");
    header.replyTo = 5;
    header.statusFlags = receivedFlag | isPrivateFlag | 64;
    std::string out = headerOf(header, {"1.c3@ondrel.invalid", "5.c3@ondrel.invalid"});
    EXPECT_EQ(out.substr(0, out.find('\n') + 1),
              "From dana.whitlock@ondrel.invalid Tue Dec 22 14:30:00 2026\n");
    EXPECT_EQ(decoding::headerValue(*decoding::field(out, "Subject")), "Caf\u00E9 talk");
    EXPECT_EQ(decoding::field(out, "Date"), "Date: Tue, 22 Dec 2026 14:30:00 -0000\n");
    EXPECT_EQ(decoding::field(out, "X-Ondrel-Date"), "X-Ondrel-Date: 12-22-26 14:30 \n");
    EXPECT_EQ(decoding::field(out, "Message-ID"), "Message-ID: <7.c3@ondrel.invalid>\n");
    EXPECT_EQ(decoding::field(out, "In-Reply-To"), "In-Reply-To: <5.c3@ondrel.invalid>\n");
    EXPECT_EQ(decoding::field(out, "References"),
              "References: <1.c3@ondrel.invalid> <5.c3@ondrel.invalid>\n");
    EXPECT_EQ(decoding::field(out, "Status"), "Status: RO\n");
    EXPECT_EQ(decoding::field(out, "X-Ondrel-Flags"), "X-Ondrel-Flags: private received 64\n");
    EXPECT_EQ(decoding::field(out, "X-Ondrel-Reply-To"), "X-Ondrel-Reply-To: 5\n");
    EXPECT_EQ(decoding::field(out, "X-Conference"), "X-Conference: 3 Modems\n");
    EXPECT_EQ(decoding::field(out, "Content-Type"), "Content-Type: text/plain; charset=UTF-8\n");
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n"); // the blank line before the body

    // A stamp in no known form: no Date, the epoch on the "From " line, the stamp kept as is.
    MessageHeader odd = headerWith("Ann", "x", std::string("sometime\0\0\0\0\0\0\0", 15));
    std::string oddOut = headerOf(odd);
    EXPECT_EQ(decoding::field(oddOut, "Date"), std::nullopt);
    EXPECT_EQ(oddOut.substr(0, oddOut.find('\n')),
              "From ann@ondrel.invalid Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(decoding::headerValue(*decoding::field(oddOut, "X-Ondrel-Date")), "sometime       ");
    EXPECT_EQ(decoding::field(oddOut, "Status"), std::nullopt);
    EXPECT_EQ(decoding::field(oddOut, "In-Reply-To"), std::nullopt);
    EXPECT_EQ(decoding::field(oddOut, "X-Ondrel-Flags"), std::nullopt);
}

TEST(DateStamp, ReadsTheBoardsFormsAndNothingElse) {
    struct Case {
        std::string stamp;
        std::string iso; // empty: no date
    };
    const Case cases[] = {
        {"12-22-26 14:30 ", "2026-12-22T14:30:00"},
        {"12/22/26 14:30 ", "2026-12-22T14:30:00"},
        {"12-22-26  14:30 ", "2026-12-22T14:30:00"},
        {std::string("01-01-80 00:00\0", 15), "1980-01-01T00:00:00"},
        {"12-31-79 23:59 ", "2079-12-31T23:59:00"},
        {"02-29-96 12:00 ", "1996-02-29T12:00:00"},
        {"02-29-00 12:00 ", "2000-02-29T12:00:00"},
        {"02-29-97 12:00 ", ""}, // no such day
        {"13-01-26 12:00 ", ""},
        {"00-10-26 12:00 ", ""},
        {"04-31-26 12:00 ", ""},
        {"12-22-26 24:00 ", ""},
        {"12-22-26 14:60 ", ""},
        {"12-22-26 14:30:", ""},
        {"12-22-26 14:30x", ""},
        {"12-22/26 14:30 ", ""},
        {"12-22-2614:30  ", ""},
        {"12-22-26       ", ""},
        {"1-2-26 1:30    ", ""},
        {"               ", ""},
        {std::string(15, '\0'), ""},
    };
    for (const Case& c : cases) {
        std::optional<StampTime> time = parseDateStamp(c.stamp);
        EXPECT_EQ(time ? isoDate(*time) : "", c.iso) << c.stamp;
    }
    StampTime time = *parseDateStamp("01-05-80 09:05 ");
    EXPECT_EQ(mailDate(time), "Sat, 5 Jan 1980 09:05:00 -0000");
    EXPECT_EQ(mboxDate(time), "Sat Jan  5 09:05:00 1980");
}

} // namespace
