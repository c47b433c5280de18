// The keys of each screen are told in three places: the screen's key windows, veyomr(1) and the
// README. Each is held to tests/key_table.h, so none of them can drift from the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/glyphs.h"
#include "tests/key_table.h"
#include "tests/program_run.h"

namespace {

using KeyLine = std::pair<std::string, std::string>; // label, description

std::vector<KeyLine> tableLines(KeyScreen screen, KeyWindow window) {
    std::vector<KeyLine> lines;
    for (const KeyRow& row : keyTable)
        if (row.screen == screen && row.window == window)
            lines.emplace_back(row.label ? row.label : "", row.description ? row.description : "");
    return lines;
}

std::string rowText(const Page& page, int row) {
    std::string text;
    for (int column = 1; column <= screenColumns; ++column)
        text += static_cast<char>(page.at(row, column).ch);
    return text;
}

// The key lines of the window on the page, top to bottom: from the first row where a frame
// line, a blank and a label in parentheses start, each row with a label in that place, with the
// text beside the label up to the frame, and the text of the rows below it that leave the
// label's place blank, joined by blanks.
std::vector<KeyLine> shownWindowLines(const Page& page) {
    constexpr std::size_t labelWidth = 8; // "(PGDN ) "
    const std::string blankLabel(labelWidth, ' ');
    std::vector<KeyLine> lines;
    std::size_t frame = std::string::npos;
    for (int row = 1; row <= screenRows; ++row) {
        std::string text = rowText(page, row);
        if (frame == std::string::npos) frame = text.find("\xb3 (");
        if (frame == std::string::npos || text.compare(frame, 2, "\xb3 ") != 0) continue;
        std::size_t label = frame + 2;
        std::size_t end = text.find('\xb3', label);
        if (end == std::string::npos || end < label + labelWidth) continue;
        std::string labelText = text.substr(label, labelWidth);
        std::string description = text.substr(label + labelWidth, end - label - labelWidth);
        description.erase(description.find_last_not_of(' ') + 1);
        if (labelText.starts_with('('))
            lines.emplace_back(labelText, description);
        else if (labelText == blankLabel && !description.empty() && !lines.empty())
            lines.back().second += " " + description;
    }
    return lines;
}

BaseSpec conferenceOfTwoMessages() {
    BaseSpec base;
    ConferenceSpec chat{.name = "Chat", .highNumber = 2};
    chat.messages.push_back(MessageSpec{.number = 1, .subject = "First", .text = "Hello\r"});
    chat.messages.push_back(MessageSpec{.number = 2, .subject = "Second", .text = "Again\r"});
    base.conferences.push_back(chat);
    return base;
}

std::string sourceFile(const std::string& name) {
    return readFileBytes(std::string(VEYOMR_SOURCE_DIR) + "/" + name);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::set<std::string> namesOf(KeyScreen screen) {
    std::set<std::string> names;
    for (const KeyRow& row : keyTable)
        if (row.screen == screen) names.insert(row.name);
    return names;
}

// A key of every screen is told once, so the screens' own sections leave it out.
std::set<std::string> namesToldFor(KeyScreen screen) {
    std::set<std::string> names = namesOf(screen);
    if (screen == KeyScreen::everyScreen) return names;
    for (const std::string& name : namesOf(KeyScreen::everyScreen))
        names.erase(name);
    return names;
}

std::string screenTitle(KeyScreen screen) {
    for (const KeyScreenDocuments& documents : keyScreenDocuments)
        if (documents.screen == screen) return documents.manSubsection;
    return "a screen without documents";
}

// The words of a roff request line after the request, with quotes taken off and the escapes the
// key names use (\- and \[rs]) decoded.
std::vector<std::string> roffArguments(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = line.find(' ');
    while (i != std::string_view::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size()) break;
        std::string word;
        bool quoted = line[i] == '"';
        if (quoted) ++i;
        while (i < line.size() && (quoted ? line[i] != '"' : line[i] != ' ')) {
            if (line.substr(i, 2) == "\\-") {
                word += '-';
                i += 2;
            } else if (line.substr(i, 5) == "\\[rs]") {
                word += '\\';
                i += 5;
            } else {
                word += line[i++];
            }
        }
        if (quoted) ++i;
        words.push_back(word);
    }
    return words;
}

// The key names that `.SS subsection` of veyomr.1 gives its tagged paragraphs: the bold words
// of each tag line (.B KEY, or .BR KEY ", " KEY ...), up to the next .SS or .SH. A tag line in
// another form is reported, so the list cannot be missed by a change of markup.
std::vector<std::string> manPageKeyNames(const std::vector<std::string>& page,
                                         const std::string& subsection) {
    std::vector<std::string> names;
    auto start = std::find_if(page.begin(), page.end(), [&](const std::string& line) {
        return line == ".SS " + subsection || line == ".SS \"" + subsection + "\"";
    });
    if (start == page.end()) {
        ADD_FAILURE() << "veyomr.1 has no .SS " << subsection;
        return names;
    }
    for (auto line = start + 1; line != page.end(); ++line) {
        if (line->starts_with(".SS") || line->starts_with(".SH")) break;
        if (!line->starts_with(".TP") || line + 1 == page.end()) continue;
        const std::string& tag = *(line + 1);
        std::vector<std::string> words = roffArguments(tag);
        if (tag.starts_with(".B ")) {
            names.insert(names.end(), words.begin(), words.end());
        } else if (tag.starts_with(".BR ")) {
            for (std::size_t i = 0; i < words.size(); i += 2)
                names.push_back(words[i]);
        } else {
            ADD_FAILURE() << subsection << ": a tag line that is not .B or .BR: " << tag;
        }
    }
    return names;
}

// The code spans of README.md from `heading` to the next heading of any level: what stands
// between each pair of backticks, so "`PgDn`/`PgUp`" holds PgDn and PgUp but no "/".
std::set<std::string> readmeCodeSpans(const std::string& readme, const std::string& heading) {
    std::set<std::string> spans;
    std::size_t start = readme.find("\n" + heading + "\n");
    if (start == std::string::npos) return spans;
    std::size_t end = readme.find("\n#", start + heading.size() + 2);
    std::string section = readme.substr(start, end == std::string::npos ? end : end - start);
    for (std::size_t open = section.find('`'); open != std::string::npos;) {
        std::size_t close = section.find('`', open + 1);
        if (close == std::string::npos) break;
        spans.insert(section.substr(open + 1, close - open - 1));
        open = section.find('`', close + 1);
    }
    return spans;
}

// Every key window of every screen: the keys from the start to the screen, then the one that
// opens the window.
struct KeyWindowCase {
    KeyScreen screen;
    KeyWindow window;
    std::vector<Key> keys;
};

std::vector<KeyWindowCase> keyWindowCases() {
    std::vector<Key> toResults{plainKey('/'), plainKey('F'), plainKey('i'), keyEnter};
    auto then = [](std::vector<Key> keys, Key key) {
        keys.push_back(key);
        return keys;
    };
    return {
        {KeyScreen::conferenceList, KeyWindow::f1, {keyF1}},
        {KeyScreen::messageList, KeyWindow::f1, {keyEnter, keyF1}},
        {KeyScreen::reader, KeyWindow::f1, {keyEnter, keyEnter, keyF1}},
        {KeyScreen::conferenceList, KeyWindow::further, {plainKey('?')}},
        {KeyScreen::messageList, KeyWindow::further, {keyEnter, plainKey('?')}},
        {KeyScreen::reader, KeyWindow::further, {keyEnter, keyEnter, plainKey('?')}},
        {KeyScreen::threadView, KeyWindow::further, {keyEnter, plainKey('t'), plainKey('?')}},
        {KeyScreen::results, KeyWindow::f1, then(toResults, keyF1)},
        {KeyScreen::results, KeyWindow::further, then(toResults, plainKey('?'))},
    };
}

std::string caseTitle(const KeyWindowCase& c) {
    return screenTitle(c.screen) + (c.window == KeyWindow::f1 ? ", F1" : ", ?");
}

// The page shown once the case's keys have opened its window.
Page shownWindow(const KeyWindowCase& c) {
    BoardDir board("conference-of-two-messages");
    ProgramRun p;
    for (const Key& key : c.keys)
        p.backend.press(key);
    Page shown;
    p.backend.then([&] { shown = activePage(p.console); });
    p.start(board, conferenceOfTwoMessages());
    return shown;
}

std::uint8_t at(const Page& page, int row, int column) {
    return page.at(row, column).ch;
}

// What is wrong with the frame of the help window on `page`, or nothing. The window is found from
// its bottom line, which " Press any key " marks. Every row between its corners keeps both sides
// of the frame and a blank column inside each (the labels start one column in), and no row is
// drawn over the bottom line.
std::string frameFault(const Page& page) {
    constexpr std::string_view pressAnyKey = " Press any key ";
    int bottom = 0;
    int pressColumn = 0;
    for (int row = 1; row <= screenRows && bottom == 0; ++row) {
        std::size_t found = rowText(page, row).find(pressAnyKey);
        if (found != std::string::npos) {
            bottom = row;
            pressColumn = static_cast<int>(found) + 1;
        }
    }
    if (bottom == 0) return "no \" Press any key \" line";
    int left = pressColumn - 1;
    while (left > 1 && at(page, bottom, left) == glyph::horizontal)
        --left;
    int pressEnd = pressColumn + static_cast<int>(pressAnyKey.size());
    int right = pressEnd;
    while (right < screenColumns && at(page, bottom, right) == glyph::horizontal)
        ++right;
    if (at(page, bottom, left) != glyph::bottomLeft ||
        at(page, bottom, right) != glyph::bottomRight)
        return "row " + std::to_string(bottom) + ": the bottom line is broken";
    int top = bottom - 1;
    while (top > 1 && at(page, top, left) == glyph::vertical)
        --top;
    if (at(page, top, left) != glyph::topLeft || at(page, top, right) != glyph::topRight)
        return "the left side of the frame is broken above row " + std::to_string(top + 1);
    for (int row = top + 1; row < bottom; ++row) {
        std::string where = "row " + std::to_string(row);
        if (at(page, row, right) != glyph::vertical) return where + " crosses the frame";
        if (at(page, row, left + 1) != ' ' || at(page, row, right - 1) != ' ')
            return where + " reaches the frame";
    }
    for (int column = left + 1; column < right; ++column)
        if (at(page, bottom, column) != glyph::horizontal &&
            (column < pressColumn || column >= pressEnd))
            return "a row is drawn over the bottom line";
    return "";
}

} // namespace

TEST(KeyTable, EachKeyWindowListsItsRowsOfTheTableInOrder) {
    for (const KeyWindowCase& c : keyWindowCases()) {
        SCOPED_TRACE(caseTitle(c));
        std::vector<KeyLine> expected = tableLines(c.screen, c.window);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(shownWindowLines(shownWindow(c)), expected);
    }
}

TEST(KeyTable, EveryRowOfEveryKeyWindowStaysInsideItsFrame) {
    for (const KeyWindowCase& c : keyWindowCases())
        EXPECT_EQ(frameFault(shownWindow(c)), "") << caseTitle(c);
}

TEST(KeyTable, ManPageTagsExactlyTheKeysOfEachScreen) {
    std::vector<std::string> page = linesOf(sourceFile("man/veyomr.1"));
    ASSERT_FALSE(page.empty());
    for (const KeyScreenDocuments& screen : keyScreenDocuments) {
        std::vector<std::string> listed = manPageKeyNames(page, screen.manSubsection);
        std::set<std::string> listedOnce(listed.begin(), listed.end());
        EXPECT_EQ(listedOnce.size(), listed.size()) << screen.manSubsection << ": a key twice";
        EXPECT_EQ(listedOnce, namesToldFor(screen.screen)) << screen.manSubsection;
    }
}

TEST(KeyTable, ReadmeNamesEveryKeyOfEachScreenInItsSection) {
    std::string readme = sourceFile("README.md");
    for (const KeyScreenDocuments& screen : keyScreenDocuments) {
        std::set<std::string> spans = readmeCodeSpans(readme, screen.readmeHeading);
        ASSERT_FALSE(spans.empty()) << "README.md has no " << screen.readmeHeading;
        for (const std::string& name : namesToldFor(screen.screen))
            EXPECT_TRUE(spans.contains(name))
                << screen.readmeHeading << " does not name `" << name << "`";
    }
}

TEST(KeyTable, EveryScreenHasItsDocumentsAndEveryWindowRowItsTexts) {
    for (const KeyRow& row : keyTable) {
        bool documented = std::any_of(
            keyScreenDocuments.begin(), keyScreenDocuments.end(),
            [&](const KeyScreenDocuments& screen) { return screen.screen == row.screen; });
        EXPECT_TRUE(documented) << row.name;
        bool inAWindow = row.window != KeyWindow::none;
        EXPECT_EQ(row.label != nullptr, inAWindow) << row.name;
        EXPECT_EQ(row.description != nullptr, inAWindow) << row.name;
    }
}
