/*
 * Tests the toy target's assembler, CPU, listing, object and map files and disassembler by
 * assembling small sources and checking code bytes, register values after a run, messages and the
 * directives collected. AssembleFiles swaps the assembler's readFile hook for a lookup in a
 * std::map, so each case supplies whole files by name with main.asm as the entry. A name missing
 * from the map makes the hook return false, which the assembler reports as an include it cannot
 * read. Table-driven tests run each case under SCOPED_TRACE so a failure names its case. The later
 * tests check limits: recursive includes, the expanded-source cap, the message cap, and a fuzz
 * over pseudo-random include graphs.
 */
#include <gtest/gtest.h>
#include "components/ToyTarget/ToyTarget.h"
#include "files/UserFile.h"
#include "tests/harness/harness.h"
#include <algorithm>
#include <map>

namespace {

// Assembles in-memory files; "main.asm" is the entry.
toy::AssemblyResult AssembleFiles(const std::map<std::string, std::string>& files)
{
    toy::Assembler assembler;
    // The lambda captures the map by reference, which holds because the assembler is local and
    // Assemble returns before AssembleFiles does.
    assembler.readFile = [&files](const std::string& path, std::string& text) {
        auto it = files.find(path);
        if (it == files.end())
            return false;
        text = it->second;
        return true;
    };
    return assembler.Assemble("main.asm");
}

// Concatenates the bytes of every code-space segment in the order the result lists them and skips
// the other spaces; segment addresses are not kept, so any gap between segments does not show in
// the result.
std::vector<uint8_t> CodeBytes(const toy::AssemblyResult& r)
{
    std::vector<uint8_t> bytes;
    for (const toy::Segment& s : r.segments)
        if (s.space == toy::SPACE_CODE)
            bytes.insert(bytes.end(), s.bytes.begin(), s.bytes.end());
    return bytes;
}

struct ProgramCase {
    const char* name;
    const char* source;
    std::vector<uint8_t> bytes;   // empty: not checked
    int reg;                      // register checked after the run
    // Expected value of cpu.reg[reg] once the program has halted.
    int value;
};

TEST(ToyTarget, ProgramsAssembleAndRun)
{
    // Register indexes follow the sources of the cases that name them: C is checked at 2 (call and
    // ret) and D at 3 (ram store and load). The io case expects 0x0F back from 0xFF, so only the
    // low four bits of an IO cell survive. In the compare case, 3 compared with 5 is expected to
    // set carry, so JC is taken and A ends as 1.
    const ProgramCase cases[] = {
        {"load and halt", "LDI A, 5\nHALT\n", {0x10, 0x05, 0x01}, 0, 5},
        {"add with labels", "start: LDI A, 2\n LDI B, 3\n ADD A, B\n JMP done\n LDI A, 0\ndone: HALT\n",
         {0x10, 2, 0x11, 3, 0x31, 0x04, 0x0A, 0x00, 0x10, 0, 0x01}, 0, 5},
        {"loop with jnz", "LDI A, 0\nLDI B, 4\nloop: INC A\nDEC B\nJNZ loop\nHALT\n", {}, 0, 4},
        {"call and ret", "CALL sub\nHALT\nsub: LDI C, 0x2A\nRET\n", {}, 2, 42},
        {"ram store and load", "LDI A, 9\nST [0x10], A\nLD D, [0x10]\nHALT\n", {}, 3, 9},
        {"table word", ".table 3, 0x1234\nLDT A, [3]\nHALT\n", {0x60, 3, 0x01}, 1, 0x12},
        {"io cell is 4 bits", "LDI A, 0xFF\nOUT 2, A\nIN B, 2\nHALT\n", {}, 1, 0x0F},
        {"ram data init", ".data 0x20, 7, 8\nLD A, [0x21]\nHALT\n", {}, 0, 8},
        {"compare and carry", "LDI A, 3\nCMP A, 5\nJC less\nHALT\nless: LDI A, 1\nHALT\n", {}, 0, 1},
        {"constants and expressions", ".equ BASE, 0x10\nLDI A, BASE+2\nHALT\n", {0x10, 0x12, 0x01}, 0, 0x12},
        {"org moves code", "JMP far\n.org 0x20\nfar: LDI A, 1\nHALT\n", {}, 0, 1},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        toy::AssemblyResult r = AssembleFiles({{"main.asm", c.source}});
        // An ASSERT inside the loop returns from the whole test, so once one case fails to
        // assemble, the later cases do not run; the first message is printed when there is one.
        ASSERT_EQ(0, r.errors) << (r.messages.empty() ? "" : r.messages[0].text);
        // An empty byte list means the case checks only the run and not the encoding.
        if (!c.bytes.empty()) {
            EXPECT_EQ(c.bytes, CodeBytes(r));
        }
        toy::Cpu cpu;
        // The run gets a limit of 1000, so a program that never halts ends the run and fails the
        // halted check instead of hanging the test.
        cpu.Load(r.segments);
        cpu.Reset();
        cpu.Run(1000);
        EXPECT_TRUE(cpu.halted);
        EXPECT_EQ(c.value, cpu.reg[c.reg]);
    }
}

struct ErrorCase {
    const char* name;
    const char* source;
    int kind;
    int line;
    const char* text;
};

TEST(ToyTarget, ErrorsAndWarningsCarryFileAndLine)
{
    const ErrorCase cases[] = {
        {"unknown mnemonic", "NOP\nFROB A\nHALT\n", toy::MSG_ERROR, 2, "unknown mnemonic 'FROB'"},
        {"undefined label", "JMP nowhere\n", toy::MSG_ERROR, 1, "undefined label 'nowhere'"},
        {"unused label", "HALT\n\nspare: NOP\n", toy::MSG_WARNING, 3, "label 'spare' is never used"},
        {"bad register", "LDI X, 1\n", toy::MSG_ERROR, 1, "register expected, found 'X'"},
        {"value out of range", "IN A, 16\n", toy::MSG_ERROR, 1, "value out of range '16'"},
        {"missing include", ".include \"nope.inc\"\n", toy::MSG_ERROR, 1, "cannot read include file 'nope.inc'"},
        {"duplicate label", "a: NOP\na: NOP\nJMP a\n", toy::MSG_ERROR, 2, "symbol 'a' defined twice"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        toy::AssemblyResult r = AssembleFiles({{"main.asm", c.source}});
        // Exactly one message is allowed, so the duplicate-label source jumps to a to keep an
        // unused-label warning from joining its error.
        ASSERT_EQ(1u, r.messages.size());
        EXPECT_EQ(c.kind, r.messages[0].kind);
        EXPECT_EQ("main.asm", r.messages[0].file);
        EXPECT_EQ(c.line, r.messages[0].line);
        EXPECT_EQ(c.text, r.messages[0].text);
    }
}

// A source or an include whose name leads to a named pipe is not read (the build waited in its
// read for good): the message says why.
TEST(ToyTarget, ASourceOrIncludeThatIsNoFileOnADiskIsSaidWithWhy)
{
    vt::TempDir dir;
    dir.Write("main.asm", "NOP\n.include \"pipe.inc\"\nHALT\n");
    // Makes pipe.inc and pipe.asm named pipes inside the temp directory; the test stops if that
    // fails.
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "mkfifo pipe.inc pipe.asm", dir.File("pipe.asm"), true));
    // Builds the expected suffix with the same reason helper the assembler's text is compared
    // against, after ': '.
    const std::string why = ": " + vt::NotAFileReason(vt::kErrorNotAFile);
    struct Case {
        const char* source;
        int line;
        std::string text;
    } cases[] = {
        {"main.asm", 2, "cannot read include file 'pipe.inc'" + why},
        {"pipe.asm", 0, "cannot read source file" + why},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        toy::Assembler as;
        // readFile is left as constructed, so the names are read from the directory rather than
        // from a map.
        toy::AssemblyResult r = as.Assemble(dir.File(c.source));
        ASSERT_EQ(1u, r.messages.size());
        EXPECT_EQ(c.line, r.messages[0].line);
        EXPECT_EQ(c.text, r.messages[0].text);
    }
    // The result is ignored, and an ASSERT failing in the loop returns before this cleanup runs.
    vt::RunUnixProgram(dir.Path(), "rm -f pipe.inc pipe.asm", dir.File("pipe.asm"), false);
}

TEST(ToyTarget, DirectivesCollectIncludesEmbedsAndEquations)
{
    toy::AssemblyResult r = AssembleFiles({
        {"main.asm", ".include \"defs.inc\"\n.embed \"tone.wav\"\n.embed \"voice.sil\"\n"
                     ".equation Beep, \"tone.wav\"\nLDI A, Beep\nLDI B, Beep\nLDI C, VALUE\n.embed \"tone.wav\"\nHALT\n"},
        {"defs.inc", ".equ VALUE, 3\n"},
    });
    ASSERT_EQ(0, r.errors);
    ASSERT_EQ(1u, r.includes.size());
    EXPECT_EQ("defs.inc", r.includes[0]);
    ASSERT_EQ(2u, r.embedded.size());
    EXPECT_EQ("tone.wav", r.embedded[0].path);
    ASSERT_EQ(2u, r.embedded[0].references.size());
    EXPECT_EQ(8, r.embedded[0].references[1].line);
    EXPECT_EQ("voice.sil", r.embedded[1].path);
    ASSERT_EQ(1u, r.equations.size());
    EXPECT_EQ("Beep", r.equations[0].name);
    ASSERT_EQ(2u, r.equations[0].references.size());
    EXPECT_EQ(5, r.equations[0].references[0].line);
    EXPECT_EQ(6, r.equations[0].references[1].line);
}

TEST(ToyTarget, LongLinesAndStopRequests)
{
    std::string longLine(300, 'x');
    toy::AssemblyResult r = AssembleFiles({{"main.asm", "NOP\n" + longLine + "\nHALT\n"}});
    ASSERT_EQ(1, r.errors);
    EXPECT_EQ(2, r.messages[0].line);

    std::string big;
    for (int i = 0; i < 1000; ++i)
        big += "NOP\n";
    toy::Assembler assembler;
    // Every read returns the same 1000 NOP lines, whatever path is asked for.
    assembler.readFile = [&big](const std::string&, std::string& text) { text = big; return true; };
    int polls = 0;
    // shouldStop answers false on its first two polls and true from the third; the stopped result
    // is expected to be flagged and to hold no segments.
    assembler.shouldStop = [&polls] { return ++polls > 2; };
    toy::AssemblyResult stopped = assembler.Assemble("main.asm");
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.segments.empty());
}

TEST(ToyTarget, ListingColumnsAndFilesRoundTrip)
{
    // The listing has one row per source line, the comment-only line included.
    toy::AssemblyResult r = AssembleFiles({{"main.asm", "; comment\nstart: CALL start\nHALT\n"}});
    ASSERT_EQ(0, r.errors);
    ASSERT_EQ(3u, r.listing.size());
    // A comment-only row is 24 spaces, then the text, so the source column starts at character 24.
    EXPECT_EQ(std::string(24, ' ') + "; comment", toy::FormatListingLine(r.listing[0]));
    std::string line = toy::FormatListingLine(r.listing[1]);
    EXPECT_EQ("00:0000", line.substr(0, 7));
    // Columns: the address sits in the first 7 characters, the code bytes start at character 15,
    // padded to 9, and the source text starts at 24.
    EXPECT_EQ("030000   ", line.substr(15, 9));
    EXPECT_EQ("start: CALL start", line.substr(24));

    vt::TempDir dir;
    toy::ObjectFile obj;
    // The part number is an arbitrary string that must come back unchanged.
    obj.partNumber = "KV61A-S28";
    obj.segments = r.segments;
    ASSERT_TRUE(toy::WriteObjectFile(dir.File("a.obj"), obj));
    toy::ObjectFile back;
    ASSERT_TRUE(toy::ReadObjectFile(dir.File("a.obj"), back));
    EXPECT_EQ("KV61A-S28", back.partNumber);
    ASSERT_EQ(1u, back.segments.size());
    EXPECT_EQ(r.segments[0].bytes, back.segments[0].bytes);

    ASSERT_TRUE(toy::WriteMapFile(dir.File("a.map"), r));
    toy::MapFile map;
    ASSERT_TRUE(toy::ReadMapFile(dir.File("a.map"), map));
    ASSERT_EQ(2u, map.lines.size());
    EXPECT_EQ("main.asm", map.lines[1].file);
    EXPECT_EQ(3, map.lines[1].line);
    EXPECT_EQ(3u, map.lines[1].address);
    ASSERT_EQ(1u, map.symbols.size());
    EXPECT_EQ("start", map.symbols[0].name);

    // Truncated object files are refused, never read past their end.
    std::string bytes = vt::ReadFileBytes(dir.File("a.obj"));
    // Feeds every proper prefix, from 0 bytes up to size − 1, and each one must be refused; the
    // full file never reaches this loop.
    for (size_t n = 0; n < bytes.size(); ++n) {
        vt::WriteFileBytes(dir.File("t.obj"), bytes.substr(0, n));
        EXPECT_FALSE(toy::ReadObjectFile(dir.File("t.obj"), back)) << n;
    }
}

TEST(ToyTarget, DisassemblyNamesEveryForm)
{
    // The array holds consecutive instructions. Each call gets a slice that ends where that
    // instruction should end, and len reports the bytes used: 3, 2, 1, 2, 2 and 1, at offsets 0,
    // 3, 5, 6, 8 and 10. A byte that forms no instruction comes back as a DB line of length 1.
    const uint8_t code[] = {0x03, 0x34, 0x12, 0x12, 0x07, 0x39, 0x56, 0x1F, 0x5D, 0x03, 0xFF};
    int len = 0;
    EXPECT_EQ("CALL 0x1234", toy::Disassemble(code, 3, &len));
    EXPECT_EQ(3, len);
    EXPECT_EQ("LDI C,0x07", toy::Disassemble(code + 3, 2, &len));
    EXPECT_EQ("ADD C,B", toy::Disassemble(code + 5, 1, &len));
    EXPECT_EQ("ST [0x1F],C", toy::Disassemble(code + 6, 2, &len));
    EXPECT_EQ("OUT 3,B", toy::Disassemble(code + 8, 2, &len));
    EXPECT_EQ("DB 0xFF", toy::Disassemble(code + 10, 1, &len));
    EXPECT_EQ(1, len);
}

// Counts the kept messages whose text contains the substring anywhere; messages dropped past
// kMaxMessages are not searched.
int CountText(const toy::AssemblyResult& r, const std::string& text)
{
    int n = 0;
    for (const toy::Message& m : r.messages)
        n += m.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

TEST(ToyTarget, RecursiveIncludesAreErrorsAtTheIncludeLine)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string file;   // where the error is reported
        int line;
    };
    // Names that are equal once case is folded or "sub\.." is resolved count as the same file. The
    // error is reported in the file holding the include that closes the loop, at that include's
    // line.
    const Case cases[] = {
        {"itself", {{"main.asm", "NOP\n.include \"main.asm\"\nHALT\n"}}, "main.asm", 2},
        {"itself in another case", {{"main.asm", "NOP\n.include \"MAIN.ASM\"\nHALT\n"}}, "main.asm", 2},
        {"itself by another spelling", {{"main.asm", "NOP\n.include \"sub\\..\\main.asm\"\nHALT\n"}}, "main.asm", 2},
        {"through another", {{"main.asm", ".include \"a.inc\"\nHALT\n"}, {"a.inc", "NOP\n\n.include \"main.asm\"\n"}},
         "a.inc", 3},
        {"a loop below the entry",
         {{"main.asm", ".include \"a.inc\"\nHALT\n"},
          {"a.inc", ".include \"b.inc\"\n"},
          {"b.inc", "NOP\n.include \"a.inc\"\n"}},
         "b.inc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toy::AssemblyResult r = AssembleFiles(c.files);
        ASSERT_EQ(1, r.errors);
        EXPECT_EQ(c.file, r.messages[0].file);
        EXPECT_EQ(c.line, r.messages[0].line);
        // find returning 0 means the text starts with this prefix.
        EXPECT_EQ(0u, r.messages[0].text.find("recursive include '"));
    }
    // Including one file twice, side by side, is no recursion.
    toy::AssemblyResult twice = AssembleFiles(
        {{"main.asm", ".include \"a.inc\"\n.include \"a.inc\"\nHALT\n"}, {"a.inc", "NOP\n"}});
    EXPECT_EQ(0, twice.errors);

    // Five lines including their own file: five errors, at once (it expanded to 5^8 lines before).
    std::string five;
    for (int i = 0; i < 5; ++i)
        five += ".include \"main.asm\"\n";
    toy::AssemblyResult r = AssembleFiles({{"main.asm", five}});
    EXPECT_EQ(5, r.errors);
    EXPECT_EQ(5, CountText(r, "recursive include 'main.asm'"));
}

TEST(ToyTarget, ExpandedSourceAndMessagesAreBounded)
{
    // No recursion, but each level includes the next five times: 5^8 copies of the last file.
    std::map<std::string, std::string> files;
    // Level 0 is main.asm and level k is lk.inc, each including the next level five times. l8.inc
    // is one NOP, so a full expansion would be 5^8 = 390625 lines; the assembler must stop with
    // one "source too large" error and a listing within kMaxSourceLines.
    for (int level = 0; level < 8; ++level) {
        std::string text;
        for (int i = 0; i < 5; ++i)
            text += ".include \"l" + std::to_string(level + 1) + ".inc\"\n";
        files[level == 0 ? "main.asm" : "l" + std::to_string(level) + ".inc"] = text;
    }
    files["l8.inc"] = "NOP\n";
    toy::AssemblyResult r = AssembleFiles(files);
    EXPECT_EQ(1, r.errors);
    EXPECT_EQ(1, CountText(r, "source too large with its includes"));
    EXPECT_LE(r.listing.size(), toy::kMaxSourceLines);

    // A flood of errors: every one counted, the first kMaxMessages kept.
    std::string bad;
    // Each FROB line makes one error. errors counts all kMaxMessages + 250, messages keeps the
    // first kMaxMessages, and messagesLeftOut holds the 250 dropped.
    for (size_t i = 0; i < toy::kMaxMessages + 250; ++i)
        bad += "FROB\n";
    toy::AssemblyResult flood = AssembleFiles({{"main.asm", bad}});
    EXPECT_EQ(static_cast<int>(toy::kMaxMessages) + 250, flood.errors);
    EXPECT_EQ(toy::kMaxMessages, flood.messages.size());
    EXPECT_EQ(250, flood.messagesLeftOut);
}

// Random include graphs, cycles and fan-outs among them: every assembly ends, bounded, and a
// file reached again while it is being read is always reported.
TEST(ToyTargetFuzz, RandomIncludeGraphs)
{
    // A linear congruential generator with the fixed seed 4242, so every run sees the same 150
    // rounds; next(n) takes the state from bit 16 up, modulo n.
    unsigned state = 4242;
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // From 1 to 6 files, named f0.asm to f(count−1).asm.
        unsigned count = 1 + next(6);
        std::map<std::string, std::string> files;
        for (unsigned f = 0; f < count; ++f) {
            std::string text;
            // 0 to 5 lines per file: next(4) gives NOP for 0, FROB for 1, and an include for 2 or
            // 3, so half the lines are includes.
            for (unsigned n = next(6); n > 0; --n) {
                switch (next(4)) {
                case 0:
                    text += "NOP\n";
                    break;
                case 1:
                    text += "FROB\n";
                    break;
                default:
                    // The index runs from 0 to count, so index count names a file that is not in
                    // the map.
                    text += ".include \"f" + std::to_string(next(count + 1)) + ".asm\"\n";   // one may be missing
                }
            }
            files["f" + std::to_string(f) + ".asm"] = text;
        }
        toy::Assembler assembler;
        assembler.readFile = [&](const std::string& path, std::string& text) {
            auto it = files.find(path);
            if (it == files.end())
                return false;
            text = it->second;
            return true;
        };
        toy::AssemblyResult r = assembler.Assemble("f0.asm");
        EXPECT_LE(r.messages.size(), toy::kMaxMessages);
        EXPECT_LE(r.listing.size(), toy::kMaxSourceLines);
        // Every error and warning is either kept as a message or counted as left out.
        EXPECT_EQ(r.errors + r.warnings, static_cast<int>(r.messages.size()) + r.messagesLeftOut);
        // A file including itself directly is always caught at its first include of itself.
        for (const auto& file : files) {
            // self: the file's text includes its own name.
            bool self = file.second.find(".include \"" + file.first + "\"") != std::string::npos;
            // f0.asm is the entry; any other file is reached only if it appears in r.includes.
            bool reached = file.first == "f0.asm" ||
                           std::find(r.includes.begin(), r.includes.end(), file.first) != r.includes.end();
            // The check is skipped when messages were dropped or the size cap cut the expansion
            // short, since either one can hide the expected message.
            if (self && reached && r.messagesLeftOut == 0 && CountText(r, "source too large") == 0) {
                EXPECT_GT(CountText(r, "recursive include '" + file.first + "'"), 0) << file.first;
            }
        }
    }
}

} // namespace
