// The project's ".wim" image (watches, debug options, breakpoints) mutated from a real saved
// one and read as the IDE reads it: the project opened (its breakpoints) and a download (its
// watches and options), then saved and read again.
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "ide/debugger/IDEIceMgr.h"
#include "tests/harness/fuzz.h"
#include "tests/harness/harness.h"
#include "tests/ide/debugger/board_fixture.h"

namespace {

class TargetUIMgr final : public I_ZIceUIMgr {
public:
    void SetIceMgr(I_ZIceMgr*) override {}
    void ShowDebugWindows() override {}
    void HideDebugWindows() override {}
    void SetDebugTarget(I_IceDebugTarget* p, BOOL) override
    {
        if (p)
            pTarget = p;
    }
    void UpdateDebugWindows(BOOL, BOOL) override {}
    BOOL ShowCurrentPC() override { return TRUE; }
    void SaveAndCloseDisAsm() override {}
    void ResetDisAsmMarks(const char*) override {}
    void RefreshBreakpoints() override {}
    void CloseDisAsm() override {}
    I_IceDebugTarget* pTarget = nullptr;
};

// What the board holds of the image: the watches in order, each source's breakpoints.
struct Held {
    std::vector<std::string> watches;
    std::map<std::string, std::vector<std::pair<int, DWORD>>> breakpoints;
    bool operator==(const Held& o) const { return watches == o.watches && breakpoints == o.breakpoints; }
};

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return (char)tolower((unsigned char)c); });
    return s;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e + 1 - b);
}

// A line of the image, and whether it is still the saved one's (which, at what index).
struct Line {
    std::string text;
    int origin;
};

std::vector<Line> Split(const std::string& text)
{
    std::vector<Line> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back({ text.substr(at, end - at), (int)lines.size() });
        at = end;
    }
    return lines;
}

std::string Join(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& l : lines)
        text += l.text;
    return text;
}

// The image's records mutated; `bytes` says whether a raw byte was changed (its encoding,
// its line ends: nothing can be said then of which records stay readable).
void Mutate(std::vector<Line>& lines, std::mt19937& rng, bool& bytes)
{
    static const char* const kTexts[] = { "", "0", "-1", "x", "2147483648", "99999999999999999999", ",", ",,",
                                          "1,1,", "\"", "=", "[Watch]", "[Breakpoints]", "[Options]", "[watch]" };
    const int nMutations = 1 + (int)(rng() % 4);
    for (int m = 0; m < nMutations && !lines.empty(); m++) {
        const size_t at = rng() % lines.size();
        std::string& text = lines[at].text;
        switch (rng() % 11) {
        case 0: {   // a number of the line (a key's count, a line number, a value) at an edge
            size_t d = text.find_first_of("0123456789");
            if (d == std::string::npos)
                break;
            size_t n = text.find_first_not_of("0123456789", d);
            text.replace(d, (n == std::string::npos ? text.size() : n) - d, std::to_string(vt::fuzz::EdgeInt(rng)));
            lines[at].origin = -1;
            break;
        }
        case 1:   // a record gone
            lines.erase(lines.begin() + (long)at);
            break;
        case 2: {   // a record repeated elsewhere
            Line copy = lines[at];
            copy.origin = -1;
            lines.insert(lines.begin() + (long)(rng() % (lines.size() + 1)), copy);
            break;
        }
        case 3:   // two records out of order
            std::swap(lines[at], lines[rng() % lines.size()]);
            break;
        case 4: {   // a long value
            size_t eq = text.find('=');
            text.insert(eq == std::string::npos ? 0 : eq + 1, std::string(1 + rng() % 3000, "Ax,9 \""[rng() % 6]));
            lines[at].origin = -1;
            break;
        }
        case 5: {   // a value of another kind
            size_t eq = text.find('=');
            text = (eq == std::string::npos ? text.substr(0, text.size() / 2) : text.substr(0, eq + 1))
                   + kTexts[rng() % (sizeof kTexts / sizeof kTexts[0])] + "\r\n";
            lines[at].origin = -1;
            break;
        }
        case 6:   // cut short
            text.resize(rng() % (text.size() + 1));
            lines.erase(lines.begin() + (long)at + 1, lines.end());
            lines[at].origin = -1;
            break;
        case 7: {   // many records more
            const char* const kKeys[] = { "Watch", "Breakpoint", "BreakpointText" };
            const int n = (int)(rng() % 2000);
            std::string more;
            for (int i = 0; i < n; i++)
                more += kKeys[rng() % 3] + std::to_string(rng() % 4000) + "=" + std::to_string(rng() % 50) + ",1,x\r\n";
            lines.insert(lines.begin() + (long)at, { more, -1 });
            break;
        }
        case 8:   // a section of its own, or one again
            lines.insert(lines.begin() + (long)at, { std::string(kTexts[11 + rng() % 4]) + "\r\n", -1 });
            break;
        case 9: {   // a key's name changed
            size_t eq = text.find('=');
            if (eq != std::string::npos && eq > 0)
                text[rng() % eq] = "aZ_ 0[;"[rng() % 7];
            lines[at].origin = -1;
            break;
        }
        default:   // raw bytes
            for (int i = 0, n = 1 + (int)(rng() % 6); i < n; i++)
                text.insert(text.empty() ? 0 : rng() % text.size(), 1, (char)rng());
            lines[at].origin = -1;
            bytes = true;
            break;
        }
    }
}

class ImageFuzz : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr.reset(new C_IDEIceMgr(nullptr, &ui));
        ASSERT_TRUE(mgr->Init());
        mgr->SelectPort("USB");
        ASSERT_TRUE(mgr->OpenProject(project, part));
        ASSERT_TRUE(mgr->StartDebug(part, obj, none, 0xFFFF, 0, nullptr));
        ASSERT_TRUE(ui.pTarget);
        mgr->CloseDebug();
    }
    // The project opened and the program downloaded, as the IDE reads the image.
    void Load()
    {
        ASSERT_TRUE(mgr->OpenProject(project, part));
        ASSERT_TRUE(mgr->Download(part, obj, none, 0xFFFF, 0, nullptr));
    }
    Held Read()
    {
        Held held;
        I_IceDebugPageList* pages = nullptr;
        if (ui.pTarget->GetPageList(&pages) == 0 && pages)
            for (void* at = pages->GetFirstPosition(); at;) {
                I_IceDebugPage* page = pages->GetNext(&at);
                if (!page || page->GetType() != ICE_PAGE_WATCH)
                    continue;
                for (void* item = page->GetFirstPosition(); item;) {
                    char name[ICE_ITEM_NAME_SIZE + 1] = "";
                    if (I_IceDebugItem* p = page->GetNext(&item))
                        p->GetName(name);
                    held.watches.push_back(name);
                }
            }
        I_IceBreakpointList* bp = mgr->GetBreakpointList();
        for (const std::string& file : sources) {
            int line = 0;
            DWORD state = 0;
            auto& listed = held.breakpoints[file];
            if (bp && bp->StartListing(file.c_str()) == 0)
                while (bp->GetNext(&line, &state) == 0)
                    listed.emplace_back(line, state & 0xFFFF);
            std::sort(listed.begin(), listed.end());
        }
        return held;
    }

    vt::BoardAndSample board;
    TargetUIMgr ui;
    std::unique_ptr<C_IDEIceMgr> mgr;
    CString part = "KV61A-S28", project = board.File("Sample.wbi").c_str(), obj = board.Obj().c_str(), none;
    std::string image = board.File("Sample.wim");
    std::vector<std::string> sources = { board.File("main.asm"), board.File("sound.asm") };
};

// Whatever the image holds, no crash and no hang; a record that cannot be used is dropped
// (said, for a breakpoint) and every record left as it was saved is kept; what is saved then
// loads back the same and saves the same again.
TEST_F(ImageFuzz, MutatedImagesKeepTheirGoodRecordsAndWhatIsSavedLoadsBack)
{
    // A real image: watches, an option changed, breakpoints enabled and not in two sources.
    for (const char* name : { "COUNT", "loop", "LED_PORT", "spare" })
        ASSERT_EQ(0, ui.pTarget->InsertItem(name, 1, -1));
    I_IceBreakpointList* bp = mgr->GetBreakpointList();
    ASSERT_TRUE(bp);
    for (int line : { 8, 10, 12, 17 })
        ASSERT_EQ(0, bp->Add(sources[0].c_str(), line));
    ASSERT_EQ(0, bp->Enable(sources[0].c_str(), 12, FALSE));
    ASSERT_EQ(0, bp->Add(sources[1].c_str(), 5));
    ASSERT_TRUE(mgr->SaveProject(project));
    const std::string saved = vt::ReadFileBytes(image);
    const Held real = Read();
    ASSERT_EQ(4u, real.watches.size()) << saved;
    ASSERT_EQ(5u, real.breakpoints.at(sources[0]).size() + real.breakpoints.at(sources[1]).size()) << saved;
    const std::vector<Line> original = Split(saved);
    const std::string dropped = image + "\nThese breakpoints were dropped";

    vt::fuzz::Run("debug images", 16, [&](uint32_t, std::mt19937& rng) {
        std::vector<Line> lines = original;
        bool bytes = false;
        Mutate(lines, rng, bytes);
        const std::string text = Join(lines);
        vt::fuzz::Input() = text;
        ASSERT_TRUE(vt::WriteFileBytes(image, text));
        vt::ModalAnswerer boxes;
        ASSERT_NO_FATAL_FAILURE(Load());
        const Held first = Read();
        for (const vt::ModalSeen& box : boxes.Seen())
            EXPECT_EQ(0u, box.text.find(dropped)) << box.text;

        // A record kept as saved, under its section as saved, and the only one of its key: kept.
        std::vector<std::string> headers, headersNow;
        for (const Line& l : original)
            if (Trim(l.text)[0] == '[')
                headers.push_back(Lower(Trim(l.text)));
        std::map<std::string, int> keys;   // section/key -> how many lines name it
        std::string section;
        for (const Line& l : Split(text)) {
            const std::string t = Trim(l.text);
            if (!t.empty() && t[0] == '[') {
                headersNow.push_back(Lower(t));
                section = Lower(t);
            } else if (t.find('=') != std::string::npos)
                keys[section + "/" + Lower(Trim(t.substr(0, t.find('='))))]++;
        }
        if (!bytes && headers == headersNow && text.find('\0') == std::string::npos) {
            // Intact: the line whole, and still under the section it was saved in (a line moved to
            // another section is another section's record).
            std::vector<std::string> savedIn(original.size());
            for (size_t i = 0; i < original.size(); i++) {
                const std::string t = Lower(Trim(original[i].text));
                savedIn[i] = !t.empty() && t[0] == '[' ? t : (i ? savedIn[i - 1] : "");
            }
            std::set<int> intact;
            std::string now;
            for (const Line& l : lines) {
                const std::string t = Lower(Trim(l.text));
                if (!t.empty() && t[0] == '[')
                    now = t;
                if (l.origin >= 0 && (l.origin + 1 < (int)original.size() || l.text.back() == '\n') &&
                    savedIn[l.origin] == now)
                    intact.insert(l.origin);
            }
            section.clear();
            for (size_t i = 0; i < original.size(); i++) {
                const std::string t = Trim(original[i].text);
                if (t[0] == '[') {
                    section = Lower(t);
                    continue;
                }
                const std::string key = Lower(t.substr(0, t.find('='))), value = t.substr(t.find('=') + 1);
                if (!intact.count((int)i) || keys[section + "/" + key] != 1)
                    continue;
                if (section == "[watch]")
                    EXPECT_NE(first.watches.end(), std::find(first.watches.begin(), first.watches.end(), value))
                        << "watch " << t;
                else if (section == "[breakpoints]" && key.find("text") == std::string::npos) {
                    // Its line's text, where it was saved, as it was and the only one.
                    const std::string textKey = "breakpointtext" + key.substr(strlen("breakpoint"));
                    bool textKept = true;
                    for (size_t j = 0; j < original.size(); j++)
                        if (Lower(Trim(original[j].text)).find(textKey + "=") == 0)
                            textKept = intact.count((int)j) && keys[section + "/" + textKey] == 1;
                    if (!textKept)
                        continue;
                    const int line = atoi(value.c_str());
                    // The image names the sources relative to itself.
                    const std::string file = board.File(value.substr(value.find(',', value.find(',') + 1) + 1).c_str());
                    const auto& listed = first.breakpoints.at(Lower(file) == Lower(sources[0]) ? sources[0] : sources[1]);
                    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const std::pair<int, DWORD>& b) {
                        return b.first == line;
                    })) << "breakpoint " << t;
                }
            }
        }

        ASSERT_TRUE(mgr->SaveProject(project));
        const std::string savedOnce = vt::ReadFileBytes(image);
        ASSERT_TRUE(mgr->CloseProject(project));
        boxes.Clear();
        ASSERT_NO_FATAL_FAILURE(Load());
        EXPECT_TRUE(Read() == first) << "loaded back:\n" << savedOnce;
        EXPECT_EQ(0u, boxes.Count()) << boxes.Last().text;
        ASSERT_TRUE(mgr->SaveProject(project));
        EXPECT_EQ(savedOnce, vt::ReadFileBytes(image));
        ASSERT_TRUE(mgr->CloseProject(project));
    });
}

} // namespace

namespace {

// Records found by the fuzzing above: a gap in the numbers, or numbers out of order, lost
// every record after it; a watch whose name ends in quotes or blanks, or is longer than a
// line of 511 characters, came back another name after a save.
TEST_F(ImageFuzz, GapsOrderAndQuotedOrLongNamesLoadAndSaveBack)
{
    const std::string main = sources[0], longName(700, 'W');
    ASSERT_TRUE(vt::WriteFileBytes(image, "[Watch]\r\nWatch9=loop\r\nWatch1=COUNT\r\nWatch3=\r\nWatch12=\"\"spare\"\"\r\n"
                                          "Watch10=' LED_PORT '\r\nwatch0010=again\r\nWatch11=" + longName + "\r\n"
                                          "[Options]\r\n[Breakpoints]\r\nBreakpoint3=10,0," + main + "\r\n"
                                          "Breakpoint1=8,1," + main + "\r\nBreakpointText3=\"loop:   SUB A, B\"\r\n"));
    vt::ModalAnswerer boxes;
    ASSERT_NO_FATAL_FAILURE(Load());
    const Held held = Read();
    const std::vector<std::string> watches = { "COUNT", "loop", " LED_PORT ", "again", longName.substr(0, ICE_ITEM_NAME_SIZE - 1),
                                               "\"spare\"" };
    EXPECT_EQ(watches, held.watches);
    EXPECT_EQ((std::vector<std::pair<int, DWORD>>{ { 8, ICE_BREAKPOINT_ENABLED }, { 10, ICE_BREAKPOINT_DISABLED } }),
              held.breakpoints.at(main));
    EXPECT_EQ(0u, boxes.Count());
    ASSERT_TRUE(mgr->SaveProject(project));
    const std::string saved = vt::ReadFileBytes(image);
    EXPECT_NE(std::string::npos, saved.find("Watch6=\"\"spare\"\"\r\n")) << saved;
    EXPECT_NE(std::string::npos, saved.find("Watch5=" + longName + "\r\n")) << saved;
    ASSERT_TRUE(mgr->CloseProject(project));
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_TRUE(Read() == held);
    ASSERT_TRUE(mgr->SaveProject(project));
    EXPECT_EQ(saved, vt::ReadFileBytes(image));
}

} // namespace
