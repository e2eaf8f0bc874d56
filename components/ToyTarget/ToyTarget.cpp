/*
 * An emulator and a two-pass assembler for a small 8-bit machine with four registers, both driven
 * by one opcode table. Each kOps entry gives a mnemonic's first opcode, length and operand form,
 * and decoding, disassembly and encoding all look instructions up there, so editing it changes all
 * three at once. Pass 1 of a Pass object splits lines, follows includes, assigns addresses and
 * defines symbols. Pass 2 encodes each statement into code, RAM and table segments, a listing and
 * a line-to-address map. The segments can be loaded into a Cpu and stepped, or saved as an object
 * file with a text map file and a listing.
 */
#include "components/ToyTarget/ToyTarget.h"
#include "files/FileIdentity.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

namespace toy {

// ---------------------------------------------------------------------------------------------
// CPU

namespace {

// Register index 0..3 as encoded in the low two bits of an opcode, and in bits 2-3 for the first
// register of MOV, ADD and SUB; RegisterIndex and Disassemble both depend on this order.
const char* const kRegNames[4] = {"A", "B", "C", "D"};

// One instruction kind: name is the upper-case mnemonic, base its first opcode and length its size
// in bytes including the opcode. form is the operand layout, which also decides how many
// consecutive opcodes the entry covers (see FindOpByCode).
struct OpInfo {
    const char* name;
    uint8_t base;
    int length;
    enum Form { NONE, ADDR, REG_IMM, REG_REG, REG_MEM, MEM_REG, REG_PORT, PORT_REG, REG } form;
};

// Opcode map: 0x00-0x07 are single codes; LDI takes 0x10-0x13 with the register in bits 0-1; MOV,
// ADD and SUB each cover 16 codes from 0x20, 0x30 and 0x40; 0x50-0x6F are four-code groups chosen
// by bits 2-3. Codes outside these ranges, such as 0x08 or 0x70, decode as nothing.
const OpInfo kOps[] = {
    {"NOP", 0x00, 1, OpInfo::NONE},     {"HALT", 0x01, 1, OpInfo::NONE},    {"RET", 0x02, 1, OpInfo::NONE},
    {"CALL", 0x03, 3, OpInfo::ADDR},    {"JMP", 0x04, 3, OpInfo::ADDR},     {"JZ", 0x05, 3, OpInfo::ADDR},
    {"JNZ", 0x06, 3, OpInfo::ADDR},     {"JC", 0x07, 3, OpInfo::ADDR},      {"LDI", 0x10, 2, OpInfo::REG_IMM},
    {"MOV", 0x20, 1, OpInfo::REG_REG},  {"ADD", 0x30, 1, OpInfo::REG_REG},  {"SUB", 0x40, 1, OpInfo::REG_REG},
    {"LD", 0x50, 2, OpInfo::REG_MEM},   {"ST", 0x54, 2, OpInfo::MEM_REG},   {"IN", 0x58, 2, OpInfo::REG_PORT},
    {"OUT", 0x5C, 2, OpInfo::PORT_REG}, {"LDT", 0x60, 2, OpInfo::REG_MEM},  {"CMP", 0x64, 2, OpInfo::REG_IMM},
    {"INC", 0x68, 1, OpInfo::REG},      {"DEC", 0x6C, 1, OpInfo::REG},
};

// Linear search by exact match, so the caller must pass the mnemonic already upper-cased; unknown
// names and directives give null.
const OpInfo* FindOpByName(const std::string& upper)
{
    for (const OpInfo& op : kOps)
        if (upper == op.name)
            return &op;
    return nullptr;
}

// Finds the entry whose code range holds the byte: 16 codes for register pairs, 4 for any form
// carrying one register, 1 otherwise. For example 0x36 lies in ADD's 0x30..0x3F and 0x5A in IN's
// 0x58..0x5B.
const OpInfo* FindOpByCode(uint8_t code)
{
    for (const OpInfo& op : kOps) {
        int span = 1;
        if (op.form == OpInfo::REG_REG)
            span = 16;
        else if (op.form == OpInfo::REG_IMM || op.form == OpInfo::REG_MEM || op.form == OpInfo::MEM_REG ||
                 op.form == OpInfo::REG_PORT || op.form == OpInfo::PORT_REG || op.form == OpInfo::REG)
            span = 4;
        if (code >= op.base && code < op.base + span)
            return &op;
    }
    return nullptr;
}

} // namespace

// Size in bytes of the instruction that starts with this opcode, or 0 for an undefined code; Step
// turns the 0 into STEP_BAD_OPCODE.
int InstructionLength(uint8_t opcode)
{
    const OpInfo* op = FindOpByCode(opcode);
    return op ? op->length : 0;
}

// Text of the instruction at bytes, where available counts the readable bytes; length, when given,
// receives the bytes consumed. An unknown code, or an instruction cut short by the end of the
// buffer, is shown as one DB byte, so a caller walking memory always moves on by at least 1.
// {0x31} gives "ADD A,B" and {0x03,0x34,0x12} gives "CALL 0x1234".
std::string Disassemble(const uint8_t* bytes, size_t available, int* length)
{
    char text[64];
    const OpInfo* op = available ? FindOpByCode(bytes[0]) : nullptr;
    if (!op || static_cast<size_t>(op->length) > available) {
        snprintf(text, sizeof(text), "DB 0x%02X", available ? bytes[0] : 0);
        if (length)
            *length = 1;
        return text;
    }
    // r is the register in bits 0-1; s, used only by register pairs, is the one in bits 2-3.
    int r = bytes[0] & 3;
    int s = (bytes[0] >> 2) & 3;
    switch (op->form) {
    case OpInfo::NONE: snprintf(text, sizeof(text), "%s", op->name); break;
    case OpInfo::ADDR: snprintf(text, sizeof(text), "%s 0x%04X", op->name, bytes[1] | (bytes[2] << 8)); break;
    case OpInfo::REG_IMM: snprintf(text, sizeof(text), "%s %s,0x%02X", op->name, kRegNames[r], bytes[1]); break;
    case OpInfo::REG_REG: snprintf(text, sizeof(text), "%s %s,%s", op->name, kRegNames[s], kRegNames[r]); break;
    case OpInfo::REG_MEM: snprintf(text, sizeof(text), "%s %s,[0x%02X]", op->name, kRegNames[r], bytes[1]); break;
    case OpInfo::MEM_REG: snprintf(text, sizeof(text), "%s [0x%02X],%s", op->name, bytes[1], kRegNames[r]); break;
    // Ports are shown masked to four bits, the same mask Step applies.
    case OpInfo::REG_PORT: snprintf(text, sizeof(text), "%s %s,%u", op->name, kRegNames[r], bytes[1] & 15u); break;
    case OpInfo::PORT_REG: snprintf(text, sizeof(text), "%s %u,%s", op->name, bytes[1] & 15u, kRegNames[r]); break;
    case OpInfo::REG: snprintf(text, sizeof(text), "%s %s", op->name, kRegNames[r]); break;
    }
    if (length)
        *length = op->length;
    return text;
}

// Clears registers, flags and the halt state and puts the stack pointer at 0xFF, the top of its
// 8-bit range; code, ram, io and table keep their contents.
void Cpu::Reset()
{
    for (uint8_t& r : reg)
        r = 0;
    pc = 0;
    sp = 0xFF;
    zero = carry = halted = false;
}

// Copies each segment into the memory its space names, byte by byte, without clearing what was
// there before; any byte whose address falls past that memory's size is dropped without notice.
void Cpu::Load(const std::vector<Segment>& segments)
{
    for (const Segment& seg : segments) {
        for (size_t i = 0; i < seg.bytes.size(); ++i) {
            uint32_t at = seg.address + static_cast<uint32_t>(i);
            switch (seg.space) {
            case SPACE_CODE:
                if (at < kCodeSize)
                    code[at] = seg.bytes[i];
                break;
            case SPACE_RAM:
                if (at < kRamSize)
                    ram[at] = seg.bytes[i];
                break;
            case SPACE_IO:
                // I/O cells hold only the low four bits of a byte.
                if (at < kIoSize)
                    io[at] = seg.bytes[i] & 0x0F;
                break;
            case SPACE_TABLE: {
                // Table entries are 16-bit words and the segment address counts words: byte i goes
                // to word address + i/2, even bytes into the low half and odd bytes into the high
                // half. Bytes {0x34,0x12} at address 3 make table[3] = 0x1234; each byte replaces
                // only its own half.
                uint32_t word = seg.address + static_cast<uint32_t>(i / 2);
                if (word < kTableSize) {
                    if (i % 2 == 0)
                        table[word] = static_cast<uint16_t>((table[word] & 0xFF00) | seg.bytes[i]);
                    else
                        table[word] = static_cast<uint16_t>((table[word] & 0x00FF) | (seg.bytes[i] << 8));
                }
                break;
            }
            }
        }
    }
}

// Executes the instruction at pc and returns STEP_OK, STEP_HALT (again on every call after a HALT)
// or STEP_BAD_OPCODE; a bad opcode leaves pc, registers and flags unchanged.
Cpu::StepResult Cpu::Step()
{
    if (halted)
        return STEP_HALT;
    // The two bytes after the opcode are fetched before decoding whether the instruction uses them
    // or not; their addresses wrap at 16 bits.
    uint8_t op = code[pc];
    uint8_t b1 = code[static_cast<uint16_t>(pc + 1)];
    uint8_t b2 = code[static_cast<uint16_t>(pc + 2)];
    uint16_t target = static_cast<uint16_t>(b1 | (b2 << 8));
    int r = op & 3;
    int s = (op >> 2) & 3;
    int length = InstructionLength(op);
    if (!length)
        return STEP_BAD_OPCODE;
    // next is the fall-through address; jumps, CALL and RET overwrite it, and it becomes pc only
    // after the switch.
    uint16_t next = static_cast<uint16_t>(pc + length);
    auto setZ = [this](uint8_t v) { zero = v == 0; };
    switch (op & 0xF0) {
    case 0x00:
        switch (op) {
        case 0x00: break;
        case 0x01: halted = true; return STEP_HALT;
        // RET pops the low byte from sp+1 and the high byte from sp+2, undoing CALL's layout; the
        // 8-bit casts keep the stack inside 256 bytes.
        case 0x02: {
            uint8_t lo = ram[static_cast<uint8_t>(sp + 1)];
            uint8_t hi = ram[static_cast<uint8_t>(sp + 2)];
            sp = static_cast<uint8_t>(sp + 2);
            next = static_cast<uint16_t>(lo | (hi << 8));
            break;
        }
        // CALL stores the return address high byte at sp and low byte at sp-1, then moves sp down
        // by 2. From Reset, a CALL at 0x0010 stores 0x00 at 0xFF and 0x13 at 0xFE and leaves sp at
        // 0xFD; RET then reads 0xFE and 0xFF back and returns to 0x0013.
        case 0x03:
            ram[sp] = static_cast<uint8_t>(next >> 8);
            ram[static_cast<uint8_t>(sp - 1)] = static_cast<uint8_t>(next & 0xFF);
            sp = static_cast<uint8_t>(sp - 2);
            next = target;
            break;
        case 0x04: next = target; break;
        case 0x05: if (zero) next = target; break;
        case 0x06: if (!zero) next = target; break;
        case 0x07: if (carry) next = target; break;
        }
        break;
    // LDI and MOV leave the flags alone.
    case 0x10: reg[r] = b1; break;
    case 0x20: reg[s] = reg[r]; break;
    // ADD sets carry from the ninth bit: 0xF0 + 0x20 = 0x110 leaves 0x10 in the register with
    // carry set and zero clear.
    case 0x30: {
        unsigned sum = reg[s] + reg[r];
        carry = sum > 0xFF;
        reg[s] = static_cast<uint8_t>(sum);
        setZ(reg[s]);
        break;
    }
    // SUB sets carry as a borrow: 3 - 5 leaves 0xFE with carry set.
    case 0x40:
        carry = reg[s] < reg[r];
        reg[s] = static_cast<uint8_t>(reg[s] - reg[r]);
        setZ(reg[s]);
        break;
    // Bits 2-3 choose LD, ST, IN or OUT; only the low four bits of the operand pick a port, and
    // OUT keeps only the register's low four bits.
    case 0x50:
        switch (op & 0x0C) {
        case 0x0: reg[r] = ram[b1]; break;
        case 0x4: ram[b1] = reg[r]; break;
        case 0x8: reg[r] = io[b1 & 15]; break;
        case 0xC: io[b1 & 15] = reg[r] & 0x0F; break;
        }
        break;
    case 0x60:
        switch (op & 0x0C) {
        // LDT loads a table word into a register pair, the low byte into r and the high byte into
        // the next register, wrapping so that D's partner is A.
        case 0x0:
            reg[r] = static_cast<uint8_t>(table[b1] & 0xFF);
            reg[(r + 1) & 3] = static_cast<uint8_t>(table[b1] >> 8);
            break;
        // CMP sets the flags as a subtraction of the immediate would but stores nothing: carry
        // when the register is below it, zero when they are equal.
        case 0x4:
            carry = reg[r] < b1;
            zero = reg[r] == b1;
            break;
        // INC and DEC wrap at 8 bits and set only zero; carry keeps its earlier value.
        case 0x8: reg[r] = static_cast<uint8_t>(reg[r] + 1); setZ(reg[r]); break;
        case 0xC: reg[r] = static_cast<uint8_t>(reg[r] - 1); setZ(reg[r]); break;
        }
        break;
    // Every code that InstructionLength accepts lies below 0x70, so this branch is reached only by
    // a kOps entry that Step has no case for.
    default:
        return STEP_BAD_OPCODE;
    }
    pc = next;
    return STEP_OK;
}

// Steps until maxSteps instructions have succeeded or a step returns anything but STEP_OK, and
// returns how many succeeded; the HALT itself is not counted, and a maxSteps of 0 or less runs
// nothing.
int Cpu::Run(int maxSteps)
{
    int steps = 0;
    while (steps < maxSteps) {
        StepResult result = Step();
        if (result != STEP_OK)
            break;
        ++steps;
    }
    return steps;
}

// ---------------------------------------------------------------------------------------------
// Assembler

namespace {

// The unsigned char cast keeps bytes above 127 from reaching toupper as negative values.
std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

// Strips spaces, tabs, CR and LF from both ends; text that is all blanks gives the empty string.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Identifiers may contain '.', so a directive such as .org reads as one; ParseLine refuses '.'
// only as the first character of a label.
bool IsIdentStart(char c)
{
    return isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

bool IsIdentChar(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Case-insensitive index of A..D, or -1 for anything else.
int RegisterIndex(const std::string& text)
{
    std::string u = Upper(Trim(text));
    for (int i = 0; i < 4; ++i)
        if (u == kRegNames[i])
            return i;
    return -1;
}

// Folder with its trailing separator, or empty when the path has none, so FolderOf(file) + name
// works in both cases.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A drive letter or a leading slash or backslash counts as absolute; any other name is resolved
// against the including file's folder.
bool IsAbsolute(const std::string& path)
{
    return (path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

// Text between double quotes, or the trimmed text itself.
std::string Unquote(const std::string& text)
{
    std::string t = Trim(text);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
        return t.substr(1, t.size() - 2);
    return t;
}

// Splits at commas outside quotes.
std::vector<std::string> SplitOperands(const std::string& text)
{
    std::vector<std::string> out;
    std::string cur;
    bool quote = false;
    for (char c : text) {
        // Single and double quotes flip the same flag, so a character literal keeps its comma:
        // "',',1" splits into two operands.
        if (c == '"' || c == '\'')
            quote = !quote;
        if (c == ',' && !quote) {
            out.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A trailing comma yields a final empty operand, so "1," counts as two operands and fails a
    // count check; blank text gives no operands at all.
    if (!Trim(cur).empty() || !out.empty())
        out.push_back(Trim(cur));
    return out;
}

// One source line as pass 1 saw it, kept in order for pass 2; address is where it starts and size
// is the room pass 1 reserved for it, which stays 0 for lines without code and for .org, .equ,
// .data and .table.
struct Statement {
    std::string file;
    int line = 0;
    std::string source;
    std::string label;
    std::string mnemonic;   // upper case; empty for a line without code or directive
    std::vector<std::string> operands;
    uint32_t address = 0;
    int size = 0;
    // Entry in kOps for an instruction; null for directives and unknown mnemonics.
    const OpInfo* op = nullptr;
    bool skip = false;      // already reported in pass 1
};

// A symbol plus what pass 2 needs: whether it is a label (only labels are warned about when
// unused), whether a pass-2 operand used it, where it was defined, and for .equation names the
// index into the result's equations, -1 otherwise.
struct SymbolEntry {
    Symbol symbol;
    bool isLabel = false;
    bool used = false;
    std::string file;
    int line = 0;
    int equation = -1;
};

// Holds all state of one Assemble call: statements, symbols, the chain of open include files and
// the running address, with results and messages written straight into the caller's
// AssemblyResult. ReadFile must finish before SecondPass, which needs every symbol defined.
class Pass {
public:
    Pass(Assembler& owner, AssemblyResult& result) : m_owner(owner), m_result(result) {}

    // A stop, once seen, sticks; the owner's shouldStop callback is asked only on every 32nd call,
    // so a request is noticed at the next such call.
    bool Stopped()
    {
        if (m_result.stopped)
            return true;
        if (m_owner.shouldStop && (++m_poll % 32) == 0 && m_owner.shouldStop())
            m_result.stopped = true;
        return m_result.stopped;
    }

    void Message(int kind, const std::string& file, int line, const std::string& text)
    {
        // Any kind other than MSG_ERROR counts as a warning.
        if (kind == MSG_ERROR)
            ++m_result.errors;
        else
            ++m_result.warnings;
        // Counted but not kept beyond the cap: a hostile source cannot fill memory with messages.
        if (m_result.messages.size() >= kMaxMessages) {
            ++m_result.messagesLeftOut;
            return;
        }
        toy::Message m;
        m.kind = kind;
        m.file = file;
        m.line = line;
        m.text = text;
        m_result.messages.push_back(m);
    }

    // With the owner's readFile hook the last error is cleared first, so ReadFailure adds a reason
    // only if the hook sets one; without it the error comes from the disk read.
    bool ReadSource(const std::string& path, std::string& text)
    {
        if (m_owner.readFile) {
            SetLastError(0);
            return m_owner.readFile(path, text);
        }
        return ReadWholeFile(path, text);
    }

    // Pass 1: statements, addresses and symbols, following includes.
    void ReadFile(const std::string& path, int depth)
    {
        // Each line is parsed as soon as it is split, so a nested .include is read to its end
        // before the rest of this file; m_open holds the chain of files being read for the
        // recursion check.
        std::string text;
        if (!ReadSource(path, text))
            return;
        SourceOpen open{path, FullName(path), 0, false};
        // On a disk a file is one file whatever spelling names it: its index is kept to tell.
        open.indexed = !m_owner.readFile && vt::GetFileIndex(path, open.index);
        m_open.push_back(open);
        size_t pos = 0;
        int lineNo = 0;
        while (pos < text.size() && !Stopped() && !m_tooLarge) {
            // Lines split at LF; a last line without LF is still read, and a final LF adds no
            // empty line.
            size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            std::string raw = text.substr(pos, end - pos);
            pos = end + 1;
            ++lineNo;
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            // The whole source with its includes is bounded, whatever the includes multiply to.
            m_expandedBytes += raw.size() + 1;
            // The counters are members, not reset per file, so the limits cover the main file and
            // all its includes together; m_tooLarge then ends the loop of every outer file as
            // well.
            if (++m_expandedLines > kMaxSourceLines || m_expandedBytes > kMaxSourceBytes) {
                m_tooLarge = true;
                Message(MSG_ERROR, path, lineNo,
                        "source too large with its includes (over " + std::to_string(kMaxSourceLines) + " lines or " +
                            std::to_string(kMaxSourceBytes / (1024 * 1024)) + " MB)");
                break;
            }
            ParseLine(path, lineNo, raw, depth);
        }
        m_open.pop_back();
    }

    // Splits one line into label, mnemonic and operands, records it as a Statement, defines its
    // label and moves the address on by the instruction's size; directives go on to Directive.
    void ParseLine(const std::string& path, int lineNo, const std::string& raw, int depth)
    {
        Statement st;
        st.file = path;
        st.line = lineNo;
        st.address = m_address;
        // An over-long line is kept, shortened, for the listing but marked skip, so it reserves no
        // room and pass 2 encodes nothing for it.
        if (raw.size() > kMaxLineLength) {
            st.source = raw.substr(0, kMaxLineLength);
            st.skip = true;
            m_statements.push_back(st);
            Message(MSG_ERROR, path, lineNo, "line longer than 255 characters");
            return;
        }
        st.source = raw;
        // Comment: from a ';' outside quotes.
        std::string code;
        bool quote = false;
        for (char c : raw) {
            if (c == '"' || c == '\'')
                quote = !quote;
            if (c == ';' && !quote)
                break;
            code += c;
        }
        code = Trim(code);
        // Label.
        size_t i = 0;
        // A label is an identifier not starting with '.', directly followed by ':'; without the
        // colon the identifier is read as the mnemonic instead.
        if (!code.empty() && IsIdentStart(code[0]) && code[0] != '.') {
            while (i < code.size() && IsIdentChar(code[i]))
                ++i;
            if (i < code.size() && code[i] == ':') {
                st.label = code.substr(0, i);
                code = Trim(code.substr(i + 1));
            }
        }
        if (!code.empty()) {
            size_t sp = code.find_first_of(" \t");
            st.mnemonic = Upper(code.substr(0, sp));
            if (sp != std::string::npos)
                st.operands = SplitOperands(code.substr(sp + 1));
        }
        // The label takes the address from before this line's own statement runs, so a label on a
        // .org line keeps the old address, not the new one.
        if (!st.label.empty())
            DefineSymbol(st.label, SPACE_CODE, m_address, true, path, lineNo);
        m_statements.push_back(st);
        Statement& s = m_statements.back();
        if (s.mnemonic.empty())
            return;
        if (s.mnemonic[0] == '.') {
            Directive(s, depth);
            return;
        }
        // An unknown mnemonic reserves no bytes and is marked skip, so pass 2 neither encodes it
        // nor reports it a second time.
        s.op = FindOpByName(s.mnemonic);
        if (!s.op) {
            Message(MSG_ERROR, path, lineNo, "unknown mnemonic '" + s.mnemonic + "'");
            s.skip = true;
            return;
        }
        s.size = s.op->length;
        m_address += static_cast<uint32_t>(s.size);
    }

    // Pass-1 side of each directive: includes are read here, .org, .equ and .equation take effect
    // here and .db reserves its bytes; .data and .table only have their operand count checked and
    // produce their segments in pass 2.
    void Directive(Statement& s, int depth)
    {
        const std::string& m = s.mnemonic;
        if (m == ".INCLUDE" || m == ".EMBED") {
            if (s.operands.size() != 1 || Unquote(s.operands[0]).empty()) {
                Message(MSG_ERROR, s.file, s.line, m == ".INCLUDE" ? "include needs one file name" : "embed needs one file name");
                s.skip = true;
                return;
            }
            std::string name = Unquote(s.operands[0]);
            // A relative name is taken from the folder of the file holding the directive, not from
            // the current directory: "lib\x.inc" named in "C:\src\main.asm" is "C:\src\lib\x.inc".
            std::string full = IsAbsolute(name) ? name : FolderOf(s.file) + name;
            // An embedded file is not read here; the result lists each path once, compared
            // case-insensitively as written, together with every line that names it.
            if (m == ".EMBED") {
                Reference ref{s.file, s.line};
                for (Embedded& e : m_result.embedded)
                    if (Upper(e.path) == Upper(full)) {
                        e.references.push_back(ref);
                        return;
                    }
                Embedded e;
                e.path = full;
                e.references.push_back(ref);
                m_result.embedded.push_back(e);
                return;
            }
            // One file whatever spelling names it ("sub\..\a.inc", another case, a link): the
            // name made full first, then, on a disk, the index (and the whole identity where two
            // indexes are one).
            ULONGLONG index = 0;
            const bool indexed = !m_owner.readFile && vt::GetFileIndex(full, index);
            const std::string fullName = FullName(full);
            // Only files on the current chain count as recursion, so a file included twice one
            // after the other is read twice.
            for (const SourceOpen& open : m_open)
                if (open.fullName == fullName ||
                    (indexed && open.indexed && open.index == index && vt::SameFile(open.path, full))) {
                    Message(MSG_ERROR, s.file, s.line, "recursive include '" + name + "'");
                    return;
                }
            // depth is 0 for the main file, so at most eight levels of includes nest below it.
            if (depth >= 8) {
                Message(MSG_ERROR, s.file, s.line, "includes nested too deeply");
                return;
            }
            // The include is read here once so that a failure is reported at the directive's line,
            // and ReadFile then reads it again.
            std::string text;
            if (!ReadSource(full, text)) {
                Message(MSG_ERROR, s.file, s.line, ReadFailure("cannot read include file '" + name + "'"));
                return;
            }
            // The result's include list holds each path once, compared case-insensitively as
            // written.
            bool known = false;
            for (const std::string& inc : m_result.includes)
                known = known || Upper(inc) == Upper(full);
            if (!known)
                m_result.includes.push_back(full);
            ReadFile(full, depth + 1);
            return;
        }
        if (m == ".ORG") {
            long v = 0;
            // .org needs a value known now: a symbol defined further down makes it fail, as does
            // an address outside the code memory.
            if (s.operands.size() != 1 || !EvaluateNow(s.operands[0], v) || v < 0 || v >= static_cast<long>(kCodeSize)) {
                Message(MSG_ERROR, s.file, s.line, "bad address for .org");
                return;
            }
            m_address = static_cast<uint32_t>(v);
            // Setting the statement's address as well makes the listing show the new address on
            // the .org line.
            s.address = m_address;
            return;
        }
        if (m == ".EQU") {
            long v = 0;
            // The value must be computable in pass 1, so .equ can use only symbols defined above
            // it.
            if (s.operands.size() != 2 || !IsName(s.operands[0]) || !EvaluateNow(s.operands[1], v)) {
                Message(MSG_ERROR, s.file, s.line, "bad .equ");
                return;
            }
            DefineSymbol(s.operands[0], SPACE_CODE, static_cast<uint32_t>(v), false, s.file, s.line);
            return;
        }
        if (m == ".EQUATION") {
            if (s.operands.size() != 2 || !IsName(s.operands[0]) || Unquote(s.operands[1]).empty()) {
                Message(MSG_ERROR, s.file, s.line, "bad .equation");
                return;
            }
            // .equation makes its name a symbol whose value is the equation's index, so pass 2 can
            // record every line that uses it.
            Equation eq;
            eq.name = s.operands[0];
            eq.audioFile = Unquote(s.operands[1]);
            m_result.equations.push_back(eq);
            int index = static_cast<int>(m_result.equations.size()) - 1;
            if (DefineSymbol(eq.name, SPACE_CODE, static_cast<uint32_t>(index), false, s.file, s.line))
                m_symbols[Upper(eq.name)].equation = index;
            return;
        }
        // .db reserves one byte per operand; pass 2 writes all of them even where an operand
        // fails.
        if (m == ".DB") {
            s.size = static_cast<int>(s.operands.size());
            m_address += static_cast<uint32_t>(s.size);
            return;
        }
        // .data and .table take no code room; they need a start address and at least one value.
        if (m == ".DATA" || m == ".TABLE") {
            if (s.operands.size() < 2)
                Message(MSG_ERROR, s.file, s.line, m == ".DATA" ? "bad .data" : "bad .table");
            return;
        }
        Message(MSG_ERROR, s.file, s.line, "unknown directive '" + m + "'");
        s.skip = true;
    }

    // A symbol name: an identifier that is not a register name, so ".equ A,1" is refused.
    static bool IsName(const std::string& text)
    {
        std::string t = Trim(text);
        if (t.empty() || !IsIdentStart(t[0]) || RegisterIndex(t) >= 0)
            return false;
        for (char c : t)
            if (!IsIdentChar(c))
                return false;
        return true;
    }

    // Names are case-insensitive: the key is upper case, and a second definition in any case is an
    // error that keeps the first. m_order keeps definition order for the output.
    bool DefineSymbol(const std::string& name, int space, uint32_t value, bool isLabel, const std::string& file, int line)
    {
        std::string key = Upper(name);
        if (m_symbols.count(key)) {
            Message(MSG_ERROR, file, line, "symbol '" + name + "' defined twice");
            return false;
        }
        SymbolEntry e;
        e.symbol.name = name;
        e.symbol.space = space;
        e.symbol.value = value;
        e.isLabel = isLabel;
        e.file = file;
        e.line = line;
        m_symbols[key] = e;
        m_order.push_back(key);
        return true;
    }

    // A value in pass 1: numbers and symbols defined so far.
    bool EvaluateNow(const std::string& text, long& value)
    {
        std::string undefined;
        return Evaluate(text, value, undefined, nullptr) && undefined.empty();
    }

    // term (('+'|'-') term)*; a term is a number, 'c' or a symbol. Uses are counted when a
    // statement is given (pass 2). undefined gets the first unknown name.
    bool Evaluate(const std::string& input, long& value, std::string& undefined, const Statement* st)
    {
        std::string text = Trim(input);
        value = 0;
        size_t i = 0;
        int sign = 1;
        bool any = false;
        // There is no unary minus: "-5" is a bad operand while "0-5" gives -5, and an operator
        // with nothing after it, as in "1+", fails.
        while (i < text.size()) {
            while (i < text.size() && isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (i >= text.size())
                return false;
            long term = 0;
            char c = text[i];
            // A character literal is exactly quote, one byte, quote; its value is that byte.
            if (c == '\'') {
                if (i + 2 >= text.size() || text[i + 2] != '\'')
                    return false;
                term = static_cast<unsigned char>(text[i + 1]);
                i += 3;
            } else if (isdigit(static_cast<unsigned char>(c)) || c == '$') {
                int base = 10;
                // "$1F" and "0x1F" are hex, anything else decimal; a hex digit in a decimal number
                // fails (as in "12A"), and so does any single term above 0xFFFFFF.
                if (c == '$') {
                    base = 16;
                    ++i;
                } else if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                    base = 16;
                    i += 2;
                }
                size_t start = i;
                while (i < text.size() && isxdigit(static_cast<unsigned char>(text[i]))) {
                    int d = isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0'
                                                                        : toupper(static_cast<unsigned char>(text[i])) - 'A' + 10;
                    if (d >= base)
                        return false;
                    term = term * base + d;
                    if (term > 0xFFFFFF)
                        return false;
                    ++i;
                }
                if (i == start)
                    return false;
            } else if (IsIdentStart(c)) {
                size_t start = i;
                while (i < text.size() && IsIdentChar(text[i]))
                    ++i;
                std::string name = text.substr(start, i - start);
                auto it = m_symbols.find(Upper(name));
                // An unknown name counts as 0 and evaluation goes on; only the first such name is
                // reported.
                if (it == m_symbols.end()) {
                    if (undefined.empty())
                        undefined = name;
                } else {
                    term = static_cast<long>(it->second.symbol.value);
                    // Uses are recorded only in pass 2, so a label referred to only by .org or
                    // .equ still counts as never used.
                    if (st) {
                        it->second.used = true;
                        if (it->second.equation >= 0)
                            m_result.equations[it->second.equation].references.push_back(Reference{st->file, st->line});
                    }
                }
            } else {
                return false;
            }
            value += sign * term;
            any = true;
            while (i < text.size() && isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (i >= text.size())
                break;
            if (text[i] == '+')
                sign = 1;
            else if (text[i] == '-')
                sign = -1;
            else
                return false;
            ++i;
        }
        return any;
    }

    // A value in pass 2: reports bad and undefined operands. FALSE after a report.
    bool Operand(const Statement& st, const std::string& text, long low, long high, long& value)
    {
        std::string undefined;
        if (!Evaluate(text, value, undefined, &st)) {
            Message(MSG_ERROR, st.file, st.line, "bad operand '" + Trim(text) + "'");
            return false;
        }
        if (!undefined.empty()) {
            Message(MSG_ERROR, st.file, st.line, "undefined label '" + undefined + "'");
            return false;
        }
        // The range is checked on the final sum, after all symbol values are added in.
        if (value < low || value > high) {
            Message(MSG_ERROR, st.file, st.line, "value out of range '" + Trim(text) + "'");
            return false;
        }
        return true;
    }

    bool Register(const Statement& st, const std::string& text, int& r)
    {
        r = RegisterIndex(text);
        if (r < 0)
            Message(MSG_ERROR, st.file, st.line, "register expected, found '" + Trim(text) + "'");
        return r >= 0;
    }

    // A bracketed address from 0 to 255; the brackets must be the first and last non-blank
    // characters.
    bool Memory(const Statement& st, const std::string& text, long& value)
    {
        std::string t = Trim(text);
        if (t.size() < 2 || t.front() != '[' || t.back() != ']') {
            Message(MSG_ERROR, st.file, st.line, "memory operand expected, found '" + t + "'");
            return false;
        }
        return Operand(st, t.substr(1, t.size() - 2), 0, 255, value);
    }

    bool Count(const Statement& st, size_t n)
    {
        if (st.operands.size() == n)
            return true;
        Message(MSG_ERROR, st.file, st.line, "'" + st.mnemonic + "' takes " + std::to_string(n) + " operand(s)");
        return false;
    }

    // Pass 2: bytes of one statement.
    void Encode(const Statement& st, std::vector<uint8_t>& out)
    {
        // Skipped statements were reported in pass 1 and stay silent here.
        if (st.skip)
            return;
        if (st.mnemonic == ".DB") {
            for (const std::string& o : st.operands) {
                long v = 0;
                // A failed value is written as 0 so the byte count matches what pass 1 reserved.
                out.push_back(Operand(st, o, -128, 255, v) ? static_cast<uint8_t>(v) : 0);
            }
            return;
        }
        if (st.mnemonic == ".DATA" || st.mnemonic == ".TABLE") {
            bool table = st.mnemonic == ".TABLE";
            if (st.operands.size() < 2)
                return;
            long start = 0;
            // The start is a word index for .table and a byte address for .data, each within its
            // own memory.
            if (!Operand(st, st.operands[0], 0, table ? kTableSize - 1 : kRamSize - 1, start))
                return;
            Segment seg;
            seg.space = table ? SPACE_TABLE : SPACE_RAM;
            seg.address = static_cast<uint32_t>(start);
            for (size_t i = 1; i < st.operands.size(); ++i) {
                long v = 0;
                // Table values are 16-bit and written low byte first, the order Cpu::Load expects;
                // a failed value becomes 0.
                if (!Operand(st, st.operands[i], table ? -32768 : -128, table ? 65535 : 255, v))
                    v = 0;
                seg.bytes.push_back(static_cast<uint8_t>(v & 0xFF));
                if (table)
                    seg.bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
            }
            // The code segments SecondPass builds are later put in front of these, so code comes
            // first in the result.
            m_result.segments.push_back(seg);
            return;
        }
        if (!st.op)
            return;
        const OpInfo& op = *st.op;
        int r = 0, s = 0;
        long v = 0;
        switch (op.form) {
        case OpInfo::NONE:
            if (Count(st, 0))
                out.push_back(op.base);
            break;
        case OpInfo::ADDR:
            if (Count(st, 1) && Operand(st, st.operands[0], 0, kCodeSize - 1, v)) {
                out.push_back(op.base);
                out.push_back(static_cast<uint8_t>(v & 0xFF));
                // Addresses are stored low byte first, matching how Step rebuilds target.
                out.push_back(static_cast<uint8_t>(v >> 8));
            }
            break;
        case OpInfo::REG_IMM:
            // Immediates from -128 to 255 are stored as one byte, so -1 becomes 0xFF.
            if (Count(st, 2) && Register(st, st.operands[0], r) && Operand(st, st.operands[1], -128, 255, v)) {
                out.push_back(static_cast<uint8_t>(op.base + r));
                out.push_back(static_cast<uint8_t>(v));
            }
            break;
        case OpInfo::REG_REG:
            if (Count(st, 2) && Register(st, st.operands[0], s) && Register(st, st.operands[1], r))
                out.push_back(static_cast<uint8_t>(op.base + 4 * s + r));
            break;
        case OpInfo::REG_MEM:
            if (Count(st, 2) && Register(st, st.operands[0], r) && Memory(st, st.operands[1], v)) {
                out.push_back(static_cast<uint8_t>(op.base + r));
                out.push_back(static_cast<uint8_t>(v));
            }
            break;
        case OpInfo::MEM_REG:
            if (Count(st, 2) && Memory(st, st.operands[0], v) && Register(st, st.operands[1], r)) {
                out.push_back(static_cast<uint8_t>(op.base + r));
                out.push_back(static_cast<uint8_t>(v));
            }
            break;
        case OpInfo::REG_PORT:
            if (Count(st, 2) && Register(st, st.operands[0], r) && Operand(st, st.operands[1], 0, 15, v)) {
                out.push_back(static_cast<uint8_t>(op.base + r));
                out.push_back(static_cast<uint8_t>(v));
            }
            break;
        case OpInfo::PORT_REG:
            if (Count(st, 2) && Operand(st, st.operands[0], 0, 15, v) && Register(st, st.operands[1], r)) {
                out.push_back(static_cast<uint8_t>(op.base + r));
                out.push_back(static_cast<uint8_t>(v));
            }
            break;
        case OpInfo::REG:
            if (Count(st, 1) && Register(st, st.operands[0], r))
                out.push_back(static_cast<uint8_t>(op.base + r));
            break;
        }
    }

    // Encodes statements in order, adds one listing line per statement and gathers the bytes into
    // code segments, starting a new one wherever a statement's address does not continue the
    // previous bytes, as after a .org. It then copies the symbols out in definition order and
    // warns about labels no operand used.
    void SecondPass()
    {
        Segment* code = nullptr;
        std::vector<Segment> codeSegments;
        uint32_t codeEnd = 0;
        for (Statement& st : m_statements) {
            // A stop here returns before any code segment or symbol is added to the result; the
            // listing holds only what was encoded so far.
            if (Stopped())
                return;
            std::vector<uint8_t> bytes;
            Encode(st, bytes);
            // An instruction with a bad operand still takes its room, so later addresses hold.
            if (st.size > 0 && static_cast<int>(bytes.size()) < st.size && !st.skip)
                bytes.resize(static_cast<size_t>(st.size), 0);
            ListingLine ll;
            ll.source = st.source;
            ll.address = st.address;
            ll.hasCode = !bytes.empty();
            ll.bytes = bytes;
            m_result.listing.push_back(ll);
            if (bytes.empty())
                continue;
            // code is set from back() right after each push_back, so it points into the vector
            // even after a reallocation.
            if (!code || st.address != codeEnd) {
                Segment seg;
                seg.space = SPACE_CODE;
                seg.address = st.address;
                codeSegments.push_back(seg);
                code = &codeSegments.back();
            }
            code->bytes.insert(code->bytes.end(), bytes.begin(), bytes.end());
            codeEnd = st.address + static_cast<uint32_t>(bytes.size());
            // Only statements that produced bytes get a line-to-address entry.
            m_result.lines.push_back(LineAddress{st.file, st.line, st.address});
        }
        m_result.segments.insert(m_result.segments.begin(), codeSegments.begin(), codeSegments.end());
        for (const std::string& key : m_order) {
            const SymbolEntry& e = m_symbols[key];
            m_result.symbols.push_back(e.symbol);
            if (e.isLabel && !e.used)
                Message(MSG_WARNING, e.file, e.line, "label '" + e.symbol.name + "' is never used");
        }
    }

    std::vector<Statement> m_statements;

private:
    Assembler& m_owner;
    AssemblyResult& m_result;
    // Keyed by the upper-case name.
    std::map<std::string, SymbolEntry> m_symbols;
    // Keys in definition order; the map alone would yield them in sorted order.
    std::vector<std::string> m_order;
    // Address of the next statement, moved by instructions, .db and .org.
    uint32_t m_address = 0;
    unsigned m_poll = 0;
    // The path made full and normal ("sub\..\a.inc" is "a.inc"), in upper case; the path as
    // given where it cannot be made so.
    static std::string FullName(const std::string& path)
    {
        char full[MAX_PATH * 2] = "";
        const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
        // GetFullPathNameA returns the size it needs when the buffer is too small, so only a
        // nonzero n below the buffer size is a finished name.
        return Upper(n && n < sizeof full ? std::string(full, n) : path);
    }
    // One file on the include chain; index means something only when indexed is true.
    struct SourceOpen {
        std::string path;
        std::string fullName;
        ULONGLONG index;
        bool indexed;   // the index was read from the disk
    };
    std::vector<SourceOpen> m_open;   // files being read, outermost first
    size_t m_expandedLines = 0;
    size_t m_expandedBytes = 0;
    bool m_tooLarge = false;
};

} // namespace

AssemblyResult Assembler::Assemble(const std::string& path)
{
    AssemblyResult result;
    Pass pass(*this, result);
    std::string text;
    if (!pass.ReadSource(path, text)) {
        pass.Message(MSG_ERROR, path, 0, ReadFailure("cannot read source file"));
        return result;
    }
    pass.ReadFile(path, 0);
    if (!result.stopped)
        pass.SecondPass();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Files

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    // Passes the read's error code on as the thread's last error, 0 on success, so ReadFailure can
    // describe it afterwards.
    const DWORD error = vt::ReadUserFile(path.c_str(), bytes);
    SetLastError(error);
    return error == 0;
}

// Must run before any other call that may change the last error; a reason is appended only when
// vt::NotAFileReason has one for the code.
std::string ReadFailure(const std::string& text)
{
    const std::string reason = vt::NotAFileReason(GetLastError());
    return reason.empty() ? text : text + ": " + reason;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    DWORD error = vt::SafeWriteFile(path.c_str(), bytes);
    SetLastError(error);
    return error == 0;
}

namespace {

// Object file layout, little-endian: 4 magic bytes, a 16-bit version (1), a 16-bit segment count
// and a 32-byte part number, 40 bytes in all; then for each segment a space byte, 3 zero bytes, a
// 32-bit address, a 32-bit length and the bytes.
const char kObjectMagic[4] = {'V', 'T', 'O', 'B'};
const size_t kPartField = 32;

// Low byte first; bits above 15 are dropped.
void Put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// Callers make sure at+1 (at+3 for Get32) lies inside s.
uint32_t Get16(const std::string& s, size_t at)
{
    return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

uint32_t Get32(const std::string& s, size_t at)
{
    return Get16(s, at) | (Get16(s, at + 2) << 16);
}

} // namespace

bool WriteObjectFile(const std::string& path, const ObjectFile& object)
{
    std::string s(kObjectMagic, 4);
    Put16(s, 1);
    Put16(s, static_cast<uint32_t>(object.segments.size()));
    // At most 31 characters are kept and the rest of the 32-byte field is zeros, so the field
    // always ends in a zero byte.
    std::string part = object.partNumber.substr(0, kPartField - 1);
    part.resize(kPartField, '\0');
    s += part;
    for (const Segment& seg : object.segments) {
        s += static_cast<char>(seg.space);
        s += std::string(3, '\0');
        Put32(s, seg.address);
        Put32(s, static_cast<uint32_t>(seg.bytes.size()));
        s.append(reinterpret_cast<const char*>(seg.bytes.data()), seg.bytes.size());
    }
    return WriteWholeFile(path, s);
}

// Accepts only version 1 and checks every length against what remains, so a truncated segment
// fails the whole read; object is replaced only on success. A file with one 3-byte segment is 40 +
// 12 + 3 = 55 bytes.
bool ReadObjectFile(const std::string& path, ObjectFile& object)
{
    std::string s;
    const size_t header = 8 + kPartField;
    if (!ReadWholeFile(path, s) || s.size() < header || s.compare(0, 4, kObjectMagic, 4) != 0 || Get16(s, 4) != 1)
        return false;
    ObjectFile result;
    // The part number ends at the first zero byte or after 32 bytes, whichever comes first.
    result.partNumber = std::string(s.c_str() + 8, strnlen(s.c_str() + 8, kPartField));
    size_t at = header;
    for (uint32_t n = Get16(s, 6); n > 0; --n) {
        // at never passes s.size(), so this subtraction cannot wrap.
        if (s.size() - at < 12)
            return false;
        Segment seg;
        seg.space = static_cast<uint8_t>(s[at]);
        seg.address = Get32(s, at + 4);
        uint32_t length = Get32(s, at + 8);
        at += 12;
        // A space above SPACE_TABLE, or a length running past the end of the file, rejects the
        // file.
        if (seg.space > SPACE_TABLE || length > s.size() - at)
            return false;
        seg.bytes.assign(s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        result.segments.push_back(seg);
    }
    object = result;
    return true;
}

bool WriteMapFile(const std::string& path, const AssemblyResult& result)
{
    std::vector<std::string> files;
    // Paths are compared exactly, so two spellings of one file get two numbers.
    auto fileIndex = [&files](const std::string& f) {
        for (size_t i = 0; i < files.size(); ++i)
            if (files[i] == f)
                return i;
        files.push_back(f);
        return files.size() - 1;
    };
    std::string body;
    char line[512];
    for (const LineAddress& la : result.lines) {
        size_t index = fileIndex(la.file);
        // %04X sets a minimum width, so values above 0xFFFF are written in full.
        snprintf(line, sizeof(line), "LINE %u %d %04X\r\n", static_cast<unsigned>(index), la.line,
                 static_cast<unsigned>(la.address));
        body += line;
    }
    for (const Symbol& sym : result.symbols) {
        snprintf(line, sizeof(line), "SYM %s %d %04X\r\n", sym.name.c_str(), sym.space, static_cast<unsigned>(sym.value));
        body += line;
    }
    std::string head = "VTMAP 1\r\n";
    for (size_t i = 0; i < files.size(); ++i)
        head += "FILE " + std::to_string(i) + " " + files[i] + "\r\n";
    return WriteWholeFile(path, head + body);
}

namespace {

// Spaces as the C library has them, without its call for each character.
bool IsMapSpace(char c)
{
    // Space, tab, LF, vertical tab, form feed and CR.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The whitespace-separated words of a map line, taken in place.
struct MapWords {
    const char* at;
    const char* end;
    // Skips leading spaces first; returns false when the line has no more words.
    bool Next(const char*& word, size_t& size)
    {
        while (at < end && IsMapSpace(*at))
            ++at;
        word = at;
        while (at < end && !IsMapSpace(*at))
            ++at;
        size = static_cast<size_t>(at - word);
        return size > 0;
    }
    // A whole word as a number: decimal with an optional sign, or hex with an optional "0x".
    template <class T> bool Number(T& value, bool hex)
    {
        const char* w = nullptr;
        size_t n = 0;
        if (!Next(w, n))
            return false;
        const char* e = w + n;
        bool negative = false;
        if (!hex && (*w == '-' || *w == '+')) {
            negative = *w == '-';
            ++w;
        } else if (hex && e - w > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
            w += 2;
        }
        if (w == e)
            return false;
        unsigned long long v = 0;
        for (; w < e; ++w) {
            int d = *w >= '0' && *w <= '9'   ? *w - '0'
                    : hex && *w >= 'A' && *w <= 'F' ? *w - 'A' + 10
                    : hex && *w >= 'a' && *w <= 'f' ? *w - 'a' + 10
                                                    : -1;
            if (d < 0)
                return false;
            v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
            // Anything past 32 bits fails at once, so v itself cannot overflow.
            if (v > 0xFFFFFFFFull)
                return false;
        }
        if (negative) {
            // A minus is refused for unsigned targets and below T's minimum: "-5" reads into an
            // int but not into a size_t.
            if (!std::numeric_limits<T>::is_signed ||
                v > static_cast<unsigned long long>(-static_cast<long long>(std::numeric_limits<T>::min())))
                return false;
            value = static_cast<T>(-static_cast<long long>(v));
            return true;
        }
        if (v > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
            return false;
        value = static_cast<T>(v);
        return true;
    }
};

// Exact, case-sensitive match of the whole word against name.
bool IsWord(const char* word, size_t size, const char* name)
{
    return size == strlen(name) && memcmp(word, name, size) == 0;
}

} // namespace

// Rejects the whole map on any malformed FILE, LINE or SYM line and then leaves map unchanged;
// blank lines and lines of other kinds, the VTMAP line among them, are skipped. FILE numbers must
// run 0, 1, 2 in order, and a LINE may name only a file already listed.
bool ReadMapFile(const std::string& path, MapFile& map)
{
    std::string text;
    if (!ReadWholeFile(path, text) || text.compare(0, 7, "VTMAP 1") != 0)
        return false;
    std::vector<std::string> files;
    MapFile result;
    // One reservation for the most lines the text can hold spares the vector from growing as
    // records are added.
    result.lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    // Read in place, a line at a time: a map has a line for every line of code, and a stream
    // made for each cost more than all the rest of a big program's start.
    for (size_t pos = 0; pos < text.size();) {
        size_t stop = text.find('\n', pos);
        if (stop == std::string::npos)
            stop = text.size();
        MapWords words{text.data() + pos, text.data() + stop};
        pos = stop + 1;
        if (words.end > words.at && words.end[-1] == '\r')
            --words.end;
        const char* kind = nullptr;
        size_t size = 0;
        if (!words.Next(kind, size))
            continue;
        if (IsWord(kind, size, "FILE")) {
            size_t index = 0;
            if (!words.Number(index, false) || index != files.size())
                return false;
            // The path is the rest of the line, trimmed, so it may contain spaces.
            files.push_back(Trim(std::string(words.at, words.end)));
        } else if (IsWord(kind, size, "LINE")) {
            size_t index = 0;
            LineAddress la;
            if (!words.Number(index, false) || !words.Number(la.line, false) || !words.Number(la.address, true) ||
                index >= files.size())
                return false;
            la.file = files[index];
            result.lines.push_back(std::move(la));
        } else if (IsWord(kind, size, "SYM")) {
            Symbol sym;
            const char* name = nullptr;
            size_t nameSize = 0;
            if (!words.Next(name, nameSize) || !words.Number(sym.space, false) || !words.Number(sym.value, true))
                return false;
            sym.name.assign(name, nameSize);
            result.symbols.push_back(std::move(sym));
        }
    }
    map = std::move(result);
    return true;
}

// Fixed columns: "BB:AAAA" (address bits 16-23 and 0-15) from column 0, up to four code bytes in
// hex from column 15, the source from column 24. Address 0x10 with bytes 10 2A gives "00:0010", 8
// spaces, "102A", 5 spaces and the source; a line without code is 24 spaces and its source.
std::string FormatListingLine(const ListingLine& line)
{
    if (!line.hasCode)
        return std::string(24, ' ') + line.source;
    char head[32];
    snprintf(head, sizeof(head), "%02X:%04X", static_cast<unsigned>((line.address >> 16) & 0xFF),
             static_cast<unsigned>(line.address & 0xFFFF));
    std::string text = head;
    text.resize(15, ' ');
    std::string bytes;
    // Bytes past the fourth are not shown, so a long .db lists only its first four.
    for (size_t i = 0; i < line.bytes.size() && i < 4; ++i) {
        char b[4];
        snprintf(b, sizeof(b), "%02X", line.bytes[i]);
        bytes += b;
    }
    text += bytes;
    text.resize(24, ' ');
    return text + line.source;
}

// Each line ends in CR LF, in the listing's statement order.
bool WriteListingFile(const std::string& path, const AssemblyResult& result)
{
    std::string text;
    for (const ListingLine& l : result.listing)
        text += FormatListingLine(l) + "\r\n";
    return WriteWholeFile(path, text);
}

} // namespace toy
