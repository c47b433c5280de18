// Terminal input arriving over time: sequences whose bytes come in several reads, with pauses
// shorter and longer than the escape delay between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_assembly.h"
#include "key_text.h"

namespace {

// One thing the terminal does: send some bytes, or stay quiet for a while.
struct Event {
    // An empty list is what marks the event as a pause, so sent("") would count as a pause of 0
    // ms.
    std::vector<int> inputs;
    // Read only when inputs is empty; an event made by sent leaves it at 0.
    int quietMs = 0;
};

Event sent(const std::string& bytes) {
    Event event;
    // Going through unsigned char keeps bytes from 0x80 up positive: "\xc3" is fed as 195, not as
    // a negative number.
    for (unsigned char c : bytes)
        event.inputs.push_back(c);
    return event;
}

Event quiet(int milliseconds) {
    return Event{{}, milliseconds};
}

// Feeds the events in order and takes every key as soon as it is complete, as the backend does.
std::vector<Key> keysOf(const std::vector<Event>& events, int escDelayMs = 25) {
    // One assembly lives through all the events of a case, so bytes left unfinished by one event
    // are still pending when the next arrives. Each call starts with an empty one, so cases cannot
    // affect each other.
    KeyAssembly assembly;
    assembly.escDelayMs = escDelayMs;
    std::vector<Key> keys;
    for (const Event& event : events) {
        if (event.inputs.empty()) feedQuiet(assembly, event.quietMs);
        for (int input : event.inputs)
            feedInput(assembly, input);
        // Keys are drained after every event, pauses included, because a pause is what turns a
        // lone Esc into a key. The bytes of one event are all queued before the first take, as
        // they would be after a single read.
        while (std::optional<Key> key = takeKey(assembly))
            keys.push_back(*key);
    }
    return keys;
}

const std::string escape(1, '\x1b');

} // namespace

// With the delay of 25 ms, a new byte restarts the count while a pause alone does not. Ctrl-Up
// survives pauses of 20 and 24 ms because "1;5" comes between them; pauses of 15 and 10 ms with
// nothing between reach 25, the sequence is dropped and the A is typed. After giving up on 0xC3,
// its low seven bits are 0x43, the letter C, hence Alt-C, extended key 46.
TEST(KeyAssembly, BytesArrivingInSeveralReadsMakeOneKeyWithinTheEscapeDelay) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<Key> keys;
        // Cases that leave this out run with 25 ms; the last two set 100 to show that the limit
        // follows the setting.
        int escDelayMs = 25;
    } cases[] = {
        {"an arrow in one read", {sent("\x1b[A")}, {keyUp}},
        {"an arrow split after ESC [", {sent("\x1b["), quiet(10), sent("A")}, {keyUp}},
        {"Ctrl-Up in three reads: the delay counts from the last byte",
         {sent("\x1b["), quiet(20), sent("1;5"), quiet(24), sent("A")},
         {keyUp}},
        {"two pauses that add up to the delay give up",
         {sent("\x1b[1;5"), quiet(15), quiet(10), sent("A")},
         {plainKey('A')}},
        {"PgUp cut off by a pause of the whole delay",
         {sent("\x1b[5"), quiet(25), sent("~")},
         {plainKey('~')}},
        {"a pause just short of the delay", {sent("\x1b[5"), quiet(24), sent("~")}, {keyPgUp}},
        {"Esc twice held apart by the delay, then an arrow",
         {sent(escape + escape), quiet(25), sent("[A")},
         {keyEsc, keyUp}},
        {"rxvt's Alt-Up split after its two ESCs",
         {sent(escape + escape), quiet(10), sent("[A")},
         {keyUp}},
        {"a lone Esc is the Esc key without waiting again", {sent(escape), quiet(0)}, {keyEsc}},
        {"a lone Esc, then an arrow", {sent(escape), quiet(0), sent("\x1b[A")}, {keyEsc, keyUp}},
        {"a lone Esc with a letter already queued behind it is Alt",
         {sent(escape), sent("x")},
         {extendedKey(45)}},
        {"an Esc not yet given up on is no key", {sent(escape)}, {}},
        {"UTF-8 split between its bytes", {sent("\xc3"), quiet(10), sent("\xa9")}, {plainKey(130)}},
        {"a UTF-8 lead byte left alone is read as 8-bit meta",
         {sent("\xc3"), quiet(25), sent("\xa9")},
         {extendedKey(46)}},
        {"quiet with nothing pending changes nothing", {quiet(100), sent("a")}, {plainKey('a')}},
        {"keys behind a complete sequence need no wait",
         {sent("\x1b[Aab")},
         {keyUp, plainKey('a'), plainKey('b')}},
        {"two sequences each split",
         {sent("\x1b[1"), quiet(5), sent("~\x1b["), quiet(5), sent("B")},
         {keyHome, keyDown}},
        {"what is left behind a key is waited for afresh",
         {sent("\x1b[A\x1b["), quiet(20), sent("B")},
         {keyUp, keyDown}},
        {"an X10 mouse report in three reads is dropped whole",
         {sent("\x1b[M"), quiet(20), sent(" !"), quiet(20), sent("!x")},
         {plainKey('x')}},
        {"an X10 mouse report cut off by the delay",
         {sent("\x1b[M "), quiet(25), sent("x")},
         {plainKey('x')}},
        {"a longer ESCDELAY waits longer", {sent("\x1b["), quiet(60), sent("A")}, {keyUp}, 100},
        {"and gives up at its own length",
         {sent("\x1b[1"), quiet(100), sent("~")},
         {plainKey('~')},
         100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysText(keysOf(c.events, c.escDelayMs)), keysText(c.keys)) << c.name;
}

// The backend waits exactly as long as this says before reporting the quiet, so a wait that is
// too short splits keys and one that is too long makes Esc lag.
TEST(KeyAssembly, WaitsOnlyWhileASequenceIsUnfinishedAndOnlyForWhatIsLeftOfTheDelay) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        // No value means there is nothing to wait for, which differs from 0: a lone Esc gives 0,
        // so the quiet must still be reported, at once, before it becomes a key.
        std::optional<int> waitMs;
    } cases[] = {
        {"nothing pending", {}, std::nullopt},
        {"a complete key to take", {sent("a")}, std::nullopt},
        {"a complete arrow", {sent("\x1b[A")}, std::nullopt},
        {"half an arrow", {sent("\x1b[")}, 25},
        {"half an arrow after a pause", {sent("\x1b["), quiet(10)}, 15},
        {"half an arrow, a pause, one more byte", {sent("\x1b["), quiet(10), sent("1")}, 25},
        {"half an arrow past the delay", {sent("\x1b["), quiet(30)}, std::nullopt},
        {"a lone Esc", {sent(escape)}, 0},
        {"Esc twice", {sent(escape + escape)}, 25},
        {"half a UTF-8 character", {sent("\xe2\x96")}, 25},
        {"a mouse report without its position", {sent("\x1b[M "), quiet(5)}, 20},
    };
    // The expected waits are the delay less the quiet since the last byte: 25 - 10 leaves 15, one
    // more byte brings it back to 25, and 30 ms of quiet gives no value rather than -5.
    for (const Case& c : cases) {
        KeyAssembly assembly;
        // No key is taken here, unlike in keysOf, so a complete key is still pending when the wait
        // is asked for and must not ask for one.
        for (const Event& event : c.events) {
            if (event.inputs.empty()) feedQuiet(assembly, event.quietMs);
            for (int input : event.inputs)
                feedInput(assembly, input);
        }
        EXPECT_EQ(quietLimitMs(assembly), c.waitMs) << c.name;
    }
}

// The loop the backend runs: wait as told, report the quiet, take the key. A sequence cut off
// by the delay never leaves the assembly stuck waiting.
TEST(KeyAssembly, GivingUpAlwaysEndsInKeysOrNothingPending) {
    // Each entry stops where more bytes could still belong to it: after one or two ESCs, inside a
    // bracket or ESC O sequence, or inside a UTF-8 character.
    const std::string unfinished[] = {
        escape, escape + escape, "\x1b[", "\x1b[1;", "\x1bO", "\x1b[[", "\xc3", "\xe2\x96",
    };
    for (const std::string& bytes : unfinished) {
        KeyAssembly assembly;
        for (unsigned char c : bytes)
            feedInput(assembly, c);
        // One round may not be enough: giving up on two ESCs yields the first as a key and leaves
        // the second pending for a round of its own. The bound makes an assembly that never
        // finishes fail the test instead of hanging it.
        int rounds = 0;
        while (std::optional<int> waitMs = quietLimitMs(assembly)) {
            ASSERT_LT(++rounds, 10) << keysText({bytes});
            feedQuiet(assembly, *waitMs);
            // The keys themselves don't matter here, only that taking them empties the assembly.
            while (takeKey(assembly)) {
            }
        }
        EXPECT_TRUE(assembly.pending.empty()) << keysText({bytes});
    }
}
