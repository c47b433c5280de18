/*
 * Decodes lists of input codes and compares the keys with tables of expected ones. Inputs are
 * ints, not chars, because bytes and ncurses keypad codes, which lie above the byte range, share
 * one stream. The large table runs each input through decodeAll to its end, where an unfinished
 * sequence has to be settled with what is there. The later tests call decodeKey once, in the mode
 * where more input may follow, and look at its status and at how much it consumed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "key_text.h"

namespace {

// ESC as a number for the brace lists; string literals write it as \x1b.
constexpr int esc = 27;

// The unsigned char matters for UTF-8: the first byte of e acute must arrive as 0xC3, not as a
// negative int.
std::vector<int> bytes(const std::string& text) {
    std::vector<int> input;
    for (unsigned char c : text)
        input.push_back(c);
    return input;
}

// Keeping ESC out of the literal lets the text begin with any letter. A hex escape takes in every
// hex digit after it, so "\x1ba" would be one oversized character rather than ESC and a; for the
// same reason a literal in the table below is split before its c.
std::vector<int> escThen(const std::string& text) {
    std::vector<int> input = bytes(text);
    input.insert(input.begin(), esc);
    return input;
}

// An empty keys list is an expectation too: the input must be swallowed without typing anything.
struct DecodeCase {
    const char* name;
    std::vector<int> input;
    std::vector<Key> keys;
};

// Alt keys are numbered by place on the PC keyboard, not by alphabet: Q to P are 16 to 25, A to L
// are 30 to 38 and Z to M are 44 to 50. X, one to the right of Z, is therefore 45. Testing the
// ends of each row catches a table that is shifted or cut short.
const Key altQ = extendedKey(16);
const Key altP = extendedKey(25);
const Key altA = extendedKey(30);
const Key altL = extendedKey(38);
const Key altZ = extendedKey(44);
const Key altM = extendedKey(50);
const Key altO = extendedKey(24);
const Key altB = extendedKey(48);

// The same bytes can mean different things, and what follows decides. 0x80 | 's' is 0xF3, which
// could begin a four-byte UTF-8 character, but with nothing after it it is Alt-S; 0x80 | 'r'
// followed by x is Alt-R and then a plain x, since x cannot continue a character. ESC O alone is
// Alt-O, while ESC O A is Up.
TEST(KeyDecoder, TerminalInputBecomesTheProgramsKeys) {
    // Input that makes no key must still be consumed to its proper end. A mouse report takes
    // exactly three bytes after ESC [ M, whatever they are, so in 0x20, 0xC3, ESC, x only the x is
    // typed. In ESC [ 1 CR the broken part is dropped and the CR remains as Enter. The overlong E0
    // 80 A9 would work out to 0x29, a closing parenthesis, and must give no key.
    const DecodeCase cases[] = {
        {"lone Esc", {esc}, {keyEsc}},
        {"Esc twice", {esc, esc}, {keyEsc, keyEsc}},
        {"Esc, then Alt-X", {esc, esc, 'x'}, {keyEsc, extendedKey(45)}},
        {"rxvt Alt-Up is Up, not Esc", escThen("\x1b[A"), {keyUp}},
        {"Alt-Up after ncurses decoded the arrow", {esc, keypadCode::up}, {keyUp}},
        {"Alt as ESC + letter, ends of each row", escThen("q"), {altQ}},
        {"Alt-P", escThen("p"), {altP}},
        {"Alt-A", escThen("a"), {altA}},
        {"Alt-L", escThen("l"), {altL}},
        {"Alt-Z", escThen("z"), {altZ}},
        {"Alt-M", escThen("m"), {altM}},
        {"Alt with a capital letter", escThen("D"), {keyAltD}},
        {"Alt-G, Alt-C, Alt-S, Alt-R",
         escThen("g\x1b"
                 "c\x1bs\x1bR"),
         {keyAltG, keyAltC, keyAltS, keyAltR}},
        {"ESC O with nothing after is Alt-O", escThen("O"), {altO}},
        {"Alt with a digit is not Esc", escThen("1"), {}},
        {"8-bit meta, lower case", {0x80 | 'd'}, {keyAltD}},
        {"8-bit meta, upper case", {0x80 | 'G'}, {keyAltG}},
        {"8-bit meta on a UTF-8 lead byte of four", {0x80 | 's'}, {keyAltS}},
        {"8-bit meta followed by a plain key", {0x80 | 'r', 'x'}, {keyAltR, plainKey('x')}},
        {"8-bit meta on a non-letter", {0x80 | '1'}, {}},

        {"xterm Up", escThen("[A"), {keyUp}},
        {"xterm Down", escThen("[B"), {keyDown}},
        {"xterm Right", escThen("[C"), {keyRight}},
        {"xterm Left", escThen("[D"), {keyLeft}},
        {"application-mode Up", escThen("OA"), {keyUp}},
        {"application-mode Left", escThen("OD"), {keyLeft}},
        {"Ctrl-Up as Up", escThen("[1;5A"), {keyUp}},
        {"Shift-Right as Right", escThen("[1;2C"), {keyRight}},
        {"rxvt Shift-Down", escThen("[b"), {keyDown}},
        {"rxvt Ctrl-Left", escThen("Od"), {keyLeft}},
        {"vt220 Home", escThen("[1~"), {keyHome}},
        {"rxvt Home", escThen("[7~"), {keyHome}},
        {"xterm Home", escThen("[H"), {keyHome}},
        {"application-mode Home", escThen("OH"), {keyHome}},
        {"Ctrl-Home as Home", escThen("[1;5H"), {keyHome}},
        {"rxvt Shift-Home", escThen("[7$"), {keyHome}},
        {"vt220 End", escThen("[4~"), {keyEnd}},
        {"rxvt End", escThen("[8~"), {keyEnd}},
        {"xterm End", escThen("[F"), {keyEnd}},
        {"application-mode End", escThen("OF"), {keyEnd}},
        {"PgUp", escThen("[5~"), {keyPgUp}},
        {"PgDn", escThen("[6~"), {keyPgDn}},
        {"Ctrl-PgDn as PgDn", escThen("[6;5~"), {keyPgDn}},
        {"Del", escThen("[3~"), {keyDel}},
        {"rxvt Ctrl-Del", escThen("[3^"), {keyDel}},
        {"F1 in application form", escThen("OP"), {keyF1}},
        {"F1 in vt220 form", escThen("[11~"), {keyF1}},
        {"F1 on the linux console", escThen("[[A"), {keyF1}},
        {"Shift-F1 as F1", escThen("[1;2P"), {keyF1}},
        {"F3 in application form", escThen("OR"), {keyF3}},
        {"F3 in vt220 form", escThen("[13~"), {keyF3}},
        {"F3 on the linux console", escThen("[[C"), {keyF3}},
        {"a cursor position report is no F3", escThen("[12;40R"), {}},
        {"keypad digit in application mode", escThen("Oq"), {plainKey('1')}},
        {"keypad Enter in application mode", escThen("OM"), {keyEnter}},

        {"Insert means nothing", escThen("[2~"), {}},
        {"F5 means nothing", escThen("[15~"), {}},
        {"linux console F2 means nothing", escThen("[[B"), {}},
        {"a terminal report means nothing", escThen("[?1;2c"), {}},
        {"an unknown sequence ends where it ends", escThen("[2~x"), {plainKey('x')}},
        {"a broken sequence leaves what broke it", escThen("[1\r"), {keyEnter}},
        {"sequences back to back", escThen("[A\x1b[B"), {keyUp, keyDown}},
        {"a key, then Alt", {'a', esc, 'b'}, {plainKey('a'), altB}},
        // A click's button and position are bytes that would otherwise be typed (a left click
        // at column 1 of row 1 is a space and two exclamation marks).
        {"an X10 mouse report means nothing", escThen("[M !!"), {}},
        {"an X10 mouse report, then a key", escThen("[M !!x"), {plainKey('x')}},
        {"an X10 mouse report with UTF-8-like and Esc-like bytes",
         {esc, '[', 'M', 0x20, 0xC3, esc, 'x'},
         {plainKey('x')}},
        {"an X10 mouse report cut short", escThen("[M "), {}},
        {"an SGR mouse report means nothing", escThen("[<0;12;5M"), {}},
        {"Ctrl-Q and Ctrl-S mean nothing", {17, 19, 'a'}, {plainKey('a')}},

        {"keypad Up", {keypadCode::up}, {keyUp}},
        {"keypad Down", {keypadCode::down}, {keyDown}},
        {"keypad Left", {keypadCode::left}, {keyLeft}},
        {"keypad Right", {keypadCode::right}, {keyRight}},
        {"keypad Home", {keypadCode::home}, {keyHome}},
        {"keypad End", {keypadCode::end}, {keyEnd}},
        {"keypad PgUp", {keypadCode::pageUp}, {keyPgUp}},
        {"keypad PgDn", {keypadCode::pageDown}, {keyPgDn}},
        {"keypad Del", {keypadCode::del}, {keyDel}},
        {"keypad F1", {keypadCode::f1}, {keyF1}},
        {"keypad F3", {keypadCode::f3}, {keyF3}},
        {"keypad Backspace", {keypadCode::backspace}, {keyBackspace}},
        {"keypad Enter", {keypadCode::enter}, {keyEnter}},
        {"keypad upper left is Home", {keypadCode::keypadUpperLeft}, {keyHome}},
        {"keypad lower right is PgDn", {keypadCode::keypadLowerRight}, {keyPgDn}},
        {"vt220 Find is Home", {keypadCode::find}, {keyHome}},
        {"vt220 Select is End", {keypadCode::select}, {keyEnd}},
        {"shifted Left is Left", {keypadCode::shiftedLeft}, {keyLeft}},
        {"a keypad key the program has no use for", {0412 /* F2 */, 0513 /* Insert */}, {}},

        {"Backspace as 8", {8}, {keyBackspace}},
        {"Backspace as 127", {127}, {keyBackspace}},
        {"Enter as CR", {'\r'}, {keyEnter}},
        {"Enter as LF", {'\n'}, {keyEnter}},
        {"printable ASCII",
         bytes(" +-<>1a"),
         {plainKey(' '), plainKey('+'), plainKey('-'), plainKey('<'), plainKey('>'), plainKey('1'),
          plainKey('a')}},
        {"control characters are typed as themselves", {1, '\t'}, {plainKey(1), plainKey(9)}},

        {"UTF-8 e acute", bytes("\u00E9"), {plainKey(130)}},
        {"UTF-8 light shade", bytes("\u2591"), {plainKey(176)}},
        {"UTF-8 smiley", bytes("\u263A"), {plainKey(1)}},
        {"the glyphs of Backspace, Enter and Esc typed are characters, not those keys",
         bytes("\u25D8\u266A\u2190"),
         {typedCharacter(8), typedCharacter(13), typedCharacter(27)}},
        {"the glyphs of LF and DEL are their codes, no key having those forms",
         bytes("\u25D9\u2302"),
         {plainKey(10), plainKey(127)}},
        {"UTF-8 sharp s", bytes("\u00DF"), {plainKey(225)}},
        {"UTF-8 no-break space", bytes("\u00A0"), {plainKey(255)}},
        {"UTF-8 outside the code page", bytes("\u20AC\U0001F600"), {keyUntypable, keyUntypable}},
        {"UTF-8 between keys", bytes("a\u00FCb"), {plainKey('a'), plainKey(129), plainKey('b')}},
        {"a stray continuation byte", {0xA9, 'x'}, {plainKey('x')}},
        {"an overlong form", {0xE0, 0x80, 0xA9}, {}},
    };
    // The name is the only thing that tells the cases apart in a failure, and the loop goes on
    // after one, so a single run reports every case that fails.
    for (const DecodeCase& c : cases)
        EXPECT_EQ(keysText(decodeAll(c.input)), keysText(c.keys)) << c.name;
}

// The keypad in application mode sends ESC O and a letter; terminfo entries that lack these
// leave them to the decoder, and a key lost here is a digit the user cannot type.
TEST(KeyDecoder, TheApplicationKeypadTypesItsDigitsAndSigns) {
    // In all rows but one the character is the final letter less 64: p is 112 and gives 48, the
    // digit 0; j is 106 and gives 42, the asterisk; M is 77 and gives 13, Enter. X is the
    // exception, since 88 - 64 is 24 and not the equals sign, so it needs a rule of its own.
    const struct {
        char final;
        Key key;
    } keypad[] = {
        {'p', plainKey('0')}, {'q', plainKey('1')}, {'r', plainKey('2')}, {'s', plainKey('3')},
        {'t', plainKey('4')}, {'u', plainKey('5')}, {'v', plainKey('6')}, {'w', plainKey('7')},
        {'x', plainKey('8')}, {'y', plainKey('9')}, {'j', plainKey('*')}, {'k', plainKey('+')},
        {'l', plainKey(',')}, {'m', plainKey('-')}, {'n', plainKey('.')}, {'o', plainKey('/')},
        {'X', plainKey('=')}, {'M', keyEnter},
    };
    for (const auto& [final, key] : keypad) {
        std::vector<int> input = {esc, 'O', final};
        // Passing true means more input may follow. The final letter completes the sequence, so
        // the key has to come even so.
        DecodedInput decoded = decodeKey(input, true);
        EXPECT_EQ(decoded.status, DecodeStatus::key) << final;
        // ESC, O and the final letter. Anything less would leave the letter behind to be read as a
        // key of its own.
        EXPECT_EQ(decoded.consumed, 3u) << final;
        EXPECT_EQ(keysText({decoded.key}), keysText({key})) << final;
    }
}

// While a sequence may still be arriving the backend waits for the rest; once it is complete
// the key must come at once, or every arrow key would lag by the escape delay.
TEST(KeyDecoder, WaitsOnlyWhileASequenceIsUnfinished) {
    // Each of these could still grow into something else. Two ESCs may be the start of rxvt's
    // Alt-Up, 0xE2 0x96 lacks the third byte of its character, and ESC [ M followed by a space and
    // an exclamation mark has two of the three bytes a mouse report needs.
    const std::vector<int> unfinished[] = {
        {esc},        {esc, esc},    escThen("\x1b["), escThen("["), escThen("[1"), escThen("[1;"),
        escThen("O"), escThen("[["), {0xC3},           {0xE2, 0x96}, escThen("[M"), escThen("[M !"),
    };
    // The same inputs given to decodeAll would be settled at once, so needMore here depends on the
    // true.
    for (const std::vector<int>& input : unfinished)
        EXPECT_EQ(decodeKey(input, true).status, DecodeStatus::needMore)
            << keysText({Key(input.begin(), input.end())});

    // These end in a way that leaves nothing open, so each must be a key on the first call. ESC x
    // is among them because no longer sequence begins that way, whereas ESC O and ESC [ have to
    // wait.
    const DecodeCase complete[] = {
        {"arrow", escThen("[A"), {keyUp}},
        {"Alt letter", escThen("x"), {extendedKey(45)}},
        {"numbered key", escThen("[5~"), {keyPgUp}},
        {"plain key", {'a'}, {plainKey('a')}},
        {"UTF-8", bytes("\u00E9"), {plainKey(130)}},
        {"keypad code", {keypadCode::up}, {keyUp}},
    };
    for (const DecodeCase& c : complete) {
        DecodedInput decoded = decodeKey(c.input, true);
        EXPECT_EQ(decoded.status, DecodeStatus::key) << c.name;
        // The whole input belongs to the one key: PgUp is four codes, ESC [ 5 ~, and consuming
        // only three would type a tilde after it.
        EXPECT_EQ(decoded.consumed, c.input.size()) << c.name;
        EXPECT_EQ(keysText({decoded.key}), keysText(c.keys)) << c.name;
    }
}

} // namespace
