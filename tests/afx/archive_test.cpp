/*
 * Tests the framework's binary archive against exact byte layouts. A tool record class, a
 * creatable class that is not serialisable and a pointer-holding class are stored and loaded
 * through CObArray, CString, scalar and object operators, over memory or disk files. Helpers in
 * the anonymous namespace build byte strings, read back or replace a memory file's contents, and
 * turn a thrown framework exception into an integer cause. kOneTool is the reference byte image
 * that the round-trip, corruption and truncation tests compare against or cut up. Each store
 * archive sits in its own scope, and its bytes are read only after that scope ends.
 */
#include "afx/afx.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "tests/harness/harness.h"

// The tools file's record, as other programs expect it.
class TWKUserTool : public CObject
{
    DECLARE_SERIAL(TWKUserTool)
public:
    TWKUserTool() = default;
    // Stores and loads the six fields in one fixed order with no field names in the data, so the
    // load branch must mirror the store branch exactly; reordering either side shifts every later
    // field.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << bWait << strMenuText << strCommand << strArguments << strInitialDir << nShowCmd;
        else
            ar >> bWait >> strMenuText >> strCommand >> strArguments >> strInitialDir >> nShowCmd;
    }
    // bWait and nShowCmd default to 1, and kOneTool is the image of a record left at these
    // defaults apart from its menu text and command.
    DWORD bWait = 1;
    CString strMenuText, strCommand, strArguments, strInitialDir;
    DWORD nShowCmd = 1;
};

// A creatable class that is not serialisable.
class Plain : public CObject
{
    // Has runtime creation but no schema, so a file naming this class must be refused on load, as
    // the "not serialisable" case checks.
    DECLARE_DYNCREATE(Plain)
};

// Holds a pointer to another object, to show shared references.
class Link : public CObject
{
    DECLARE_SERIAL(Link)
public:
    // The pointer goes through the object operators, so two Links sharing one target store it once
    // and refer back to it after that; loading rebuilds one shared object.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << pOther;
        else
            ar >> pOther;
    }
    // Not owned by the Link: the test that loads Links deletes the shared target itself, once.
    CObject* pOther = nullptr;
};

// Schema 1 is what a load accepts for these classes; a file carrying schema 2 fails with
// badSchema.
IMPLEMENT_SERIAL(TWKUserTool, CObject, 1)
IMPLEMENT_DYNCREATE(Plain, CObject)
IMPLEMENT_SERIAL(Link, CObject, 1)

namespace {

// Each int is truncated to a char, which lets byte strings hold embedded zeros that a string
// literal would end at.
std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += (char)b;
    return s;
}

// Sizes the string from GetLength, and rewinds before reading and again after, so a load archive
// opened next starts at the first byte.
std::string Contents(CMemFile& f)
{
    std::string s((size_t)f.GetLength(), '\0');
    f.SeekToBegin();
    f.Read(&s[0], (UINT)s.size());
    f.SeekToBegin();
    return s;
}

// Truncates first so the new bytes replace the old contents rather than following them, then
// rewinds for loading.
void Put(CMemFile& f, const std::string& bytes)
{
    f.SetLength(0);
    f.Write(bytes.data(), (UINT)bytes.size());
    f.SeekToBegin();
}

// The 49-byte file of one tool: "Calculator", "calc.exe", defaults.
const std::string kOneTool =
    Bytes({ 0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00 }) + "TWKUserTool" +
    Bytes({ 0x01, 0x00, 0x00, 0x00, 0x0A }) + "Calculator" + Bytes({ 0x08 }) + "calc.exe" +
    Bytes({ 0x00, 0x00, 0x01, 0x00, 0x00, 0x00 });

// The cause of the framework exception f throws; -1 when it throws none.
template<class F>
int CauseOf(F f)
{
    // Framework exceptions are thrown as heap pointers; each branch copies the cause and calls
    // Delete before returning, so none is leaked.
    try
    {
        f();
    }
    catch (CArchiveException* e)
    {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    catch (CFileException* e)
    {
        // Shifted by 100 so a file cause never equals an archive cause; WriteErrorsReachTheCaller
        // relies on this by expecting a value above 100.
        int cause = 100 + e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// The array holds raw pointers, so elements are deleted one by one before RemoveAll; null elements
// are harmless to delete, and elements loaded before a failure are freed too.
void DeleteAll(CObArray& a)
{
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        delete a[i];
    a.RemoveAll();
}

// Loads an array from bytes; returns the archive exception's cause (none when it loaded).
int LoadCause(const std::string& bytes, CObArray& into)
{
    CMemFile f;
    Put(f, bytes);
    CArchive ar(&f, CArchive::load);
    int cause = CauseOf([&] { into.Serialize(ar); });
    // Turns CauseOf's -1 for "nothing thrown" into the framework's none, so callers compare
    // against the same constants in every case.
    return cause == -1 ? CArchiveException::none : cause;
}

} // namespace

TEST(ArchiveToolsFile, FortyNineBytesWrittenAndReadBack)
{
    vt::TempDir dir;
    std::string path = dir.File("Tools.cfg");
    // The image is 19 bytes of count and class header plus a 30-byte record: 4 bWait, 1 + 10
    // "Calculator", 1 + 8 "calc.exe", two 1-byte empty strings and 4 nShowCmd.
    ASSERT_EQ(49u, kOneTool.size());

    TWKUserTool* tool = new TWKUserTool;
    tool->strMenuText = "Calculator";
    tool->strCommand = "calc.exe";
    CObArray tools;
    tools.Add(tool);
    {
        CFile file(path.c_str(), 0x1011);
        // The archive is declared after the file, so it is destroyed first; Close is called while
        // the file is still open.
        CArchive ar(&file, CArchive::store, 4096);
        tools.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(kOneTool, vt::ReadFileBytes(path));

    CObArray loaded;
    {
        CFile file(path.c_str(), 0x40);
        CArchive ar(&file, CArchive::load, 4096);
        loaded.Serialize(ar);
    }
    ASSERT_EQ(1, loaded.GetSize());
    ASSERT_TRUE(loaded[0]->IsKindOf(RUNTIME_CLASS(TWKUserTool)));
    auto* back = static_cast<TWKUserTool*>(loaded[0]);
    // Loading creates a new object; it never hands back the one that was stored.
    EXPECT_NE(tool, back);
    EXPECT_EQ(1u, back->bWait);
    EXPECT_STREQ("Calculator", back->strMenuText);
    EXPECT_STREQ("calc.exe", back->strCommand);
    EXPECT_STREQ("", back->strArguments);
    EXPECT_STREQ("", back->strInitialDir);
    EXPECT_EQ(1u, back->nShowCmd);
    DeleteAll(loaded);
    DeleteAll(tools);
}

TEST(ArchiveToolsFile, FurtherElementsUseTheClassIndex)
{
    CObArray tools;
    for (int i = 0; i < 3; ++i)
    {
        auto* t = new TWKUserTool;
        t->strMenuText.Format("Tool %d", i);
        t->bWait = (DWORD)i;
        tools.Add(t);
    }
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        tools.Serialize(ar);
    }
    std::string bytes = Contents(f);
    // count, new class, one element (4 + 7 + 1 + 1 + 1 + 4 bytes) ...
    const size_t element = 4 + 1 + 6 + 1 + 1 + 1 + 4;
    const size_t first = 2 + 2 + 2 + 2 + 11;
    ASSERT_EQ(first + element + 2 * (2 + element), bytes.size());
    EXPECT_EQ(Bytes({ 0x03, 0x00, 0xFF, 0xFF }), bytes.substr(0, 4));
    // Both later elements start with the same two bytes instead of repeating the class name: the
    // second right after the first element, the third after the second element and its reference.
    EXPECT_EQ(Bytes({ 0x01, 0x80 }), bytes.substr(first + element, 2));
    EXPECT_EQ(Bytes({ 0x01, 0x80 }), bytes.substr(first + 2 * element + 2, 2));

    CObArray loaded;
    EXPECT_EQ(CArchiveException::none, LoadCause(bytes, loaded));
    ASSERT_EQ(3, loaded.GetSize());
    // Checking the last element shows every class reference resolved on load.
    EXPECT_STREQ("Tool 2", static_cast<TWKUserTool*>(loaded[2])->strMenuText);
    EXPECT_EQ(2u, static_cast<TWKUserTool*>(loaded[2])->bWait);
    DeleteAll(loaded);
    DeleteAll(tools);
}

TEST(ArchiveToolsFile, BrokenFilesAreRejected)
{
    // Keeps kOneTool's record bytes from offset 19, which is 8 header bytes plus the 11-character
    // name, so only the schema and class name vary between cases.
    auto withName = [](const std::string& name, int schema) {
        return Bytes({ 0x01, 0x00, 0xFF, 0xFF, schema, 0x00, (int)name.size(), 0x00 }) + name +
               kOneTool.substr(19);
    };
    struct Case { const char* what; std::string bytes; int cause; };
    // Offset 23 in the string cases is the 19-byte header plus the 4-byte bWait, so the forged
    // bytes take the place of the menu text's length; a length promising more bytes than remain
    // gives endOfFile, one past the loader's limit gives genericException.
    const Case cases[] = {
        { "schema 2", withName("TWKUserTool", 2), CArchiveException::badSchema },
        { "unknown class", withName("TWKUserToox", 1), CArchiveException::badClass },
        { "name case differs", withName("twkusertool", 1), CArchiveException::badClass },
        { "not serialisable", withName("Plain", 1), CArchiveException::badClass },
        { "empty class name", withName("", 1), CArchiveException::badClass },
        { "class index never stored", Bytes({ 0x01, 0x00, 0x05, 0x80 }), CArchiveException::badIndex },
        { "object index never stored", Bytes({ 0x01, 0x00, 0x03, 0x00 }), CArchiveException::badIndex },
        { "object tag naming a class", kOneTool.substr(0, 0) + Bytes({ 0x02, 0x00 }) + kOneTool.substr(2) + Bytes({ 0x01, 0x00 }),
          CArchiveException::badIndex },
        // A huge count or string length with nothing behind it.
        { "huge count", Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00 }), CArchiveException::endOfFile },
        { "long string cut short", kOneTool.substr(0, 23) + Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'x' }),
          CArchiveException::endOfFile },
        { "string length over the cap", kOneTool.substr(0, 23) + Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F }),
          CArchiveException::genericException },
        { "64-bit string length", kOneTool.substr(0, 23) + Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }),
          CArchiveException::genericException },
    };
    for (const Case& c : cases)
    {
        CObArray loaded;
        // Whatever loaded before the failure is freed, so each case starts from an empty array.
        EXPECT_EQ(c.cause, LoadCause(c.bytes, loaded)) << c.what;
        DeleteAll(loaded);
    }

    // Every early end, wherever the file stops.
    for (size_t n = 0; n < kOneTool.size(); ++n)
    {
        CObArray loaded;
        // Every proper prefix of the 49 bytes, the empty one included, must fail with endOfFile
        // and leave the array empty, wherever the cut falls in the count, header or record.
        EXPECT_EQ(CArchiveException::endOfFile, LoadCause(kOneTool.substr(0, n), loaded)) << n << " bytes";
        EXPECT_EQ(0, loaded.GetSize());
    }

    // Elements read before the break stay in the array.
    std::string two = Bytes({ 0x02 }) + kOneTool.substr(1) + Bytes({ 0x01, 0x80, 0x01, 0x00 });
    CObArray loaded;
    // The count is changed to 2 and the second element is only a class reference and two bytes,
    // too short for a record; the first, complete element stays in the array.
    EXPECT_EQ(CArchiveException::endOfFile, LoadCause(two, loaded));
    EXPECT_EQ(1, loaded.GetSize());
    DeleteAll(loaded);
}

TEST(ArchiveStrings, LengthFormsRoundTrip)
{
    struct Case { int length; std::string prefix; };
    // The prefix sizes in the cases show where the length form grows: 1 byte up to 254, 3 bytes
    // from 255 to 65533, 7 bytes from 65534.
    const Case cases[] = {
        { 0, Bytes({ 0x00 }) },
        { 254, Bytes({ 0xFE }) },
        { 255, Bytes({ 0xFF, 0xFF, 0x00 }) },
        { 300, Bytes({ 0xFF, 0x2C, 0x01 }) },
        { 65533, Bytes({ 0xFF, 0xFD, 0xFF }) },
        { 65534, Bytes({ 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 }) },
        { 70000, Bytes({ 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 }) },
    };
    for (const Case& c : cases)
    {
        CString s;
        for (int i = 0; i < c.length; ++i)
            s += (char)('a' + i % 26);
        CMemFile f;
        {
            CArchive ar(&f, CArchive::store);
            // The trailing "end" shows the loader took exactly the prefix and the characters and
            // no more.
            ar << s << CString("end");
        }
        std::string bytes = Contents(f);
        // The 4 extra bytes are "end" with its 1-byte length.
        EXPECT_EQ(c.prefix.size() + c.length + 4, bytes.size()) << c.length;
        EXPECT_EQ(c.prefix, bytes.substr(0, c.prefix.size())) << c.length;
        CString back, end;
        // Contents left the file rewound, so loading starts at the first string.
        CArchive ar(&f, CArchive::load);
        ar >> back >> end;
        EXPECT_EQ(s, back) << c.length;
        EXPECT_STREQ("end", end);
    }
}

TEST(ArchiveStrings, SixteenBitFormIsConverted)
{
    // All three 16-bit strings share the same three leading bytes, and the count after them is in
    // characters: 3 for "abc" stored in six bytes, 300 for the 600 bytes of the long form.
    std::string shortForm = Bytes({ 0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 'b', 0, 'c', 0 });
    std::string longForm = Bytes({ 0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01 });
    for (int i = 0; i < 300; ++i)
        longForm += Bytes({ 'x', 0 });
    std::string empty = Bytes({ 0xFF, 0xFE, 0xFF, 0x00 });

    CMemFile f;
    // A narrow string follows, so a loader that consumed the wrong number of 16-bit bytes would
    // fail on d.
    Put(f, shortForm + longForm + empty + Bytes({ 0x02, 'o', 'k' }));
    CArchive ar(&f, CArchive::load);
    CString a, b, c, d;
    ar >> a >> b >> c >> d;
    EXPECT_STREQ("abc", a);
    EXPECT_EQ(CString('x', 300), b);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_STREQ("ok", d);
}

TEST(ArchiveValues, ScalarsHaveFixedWidths)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << (BYTE)0x12 << (WORD)0x3456 << (LONG)-2 << (DWORD)0x89ABCDEF << (int)-3 << (UINT)7
           << (short)-4 << 'c' << 1.5f << 2.25;
    }
    std::string bytes = Contents(f);
    // 1 + 2 + 4 + 4 + 4 + 4 + 2 + 1 + 4 + 8 = 34: BYTE, WORD, LONG, DWORD, int, UINT, short, char,
    // float, double.
    ASSERT_EQ(34u, bytes.size());
    // The first 11 bytes show low byte first and -2 as two's complement.
    EXPECT_EQ(Bytes({ 0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89 }), bytes.substr(0, 11));

    CArchive ar(&f, CArchive::load);
    BYTE by; WORD w; LONG l; DWORD dw; int i; UINT u; short s; char ch; float fl; double d;
    ar >> by >> w >> l >> dw >> i >> u >> s >> ch >> fl >> d;
    EXPECT_EQ(0x12, by);
    EXPECT_EQ(0x3456, w);
    EXPECT_EQ(-2, l);
    EXPECT_EQ(0x89ABCDEFu, dw);
    EXPECT_EQ(-3, i);
    EXPECT_EQ(7u, u);
    EXPECT_EQ(-4, s);
    EXPECT_EQ('c', ch);
    EXPECT_EQ(1.5f, fl);
    EXPECT_EQ(2.25, d);
    // Reading past the last value throws endOfFile.
    EXPECT_EQ(CArchiveException::endOfFile, CauseOf([&] { ar >> by; }));
}

TEST(ArchiveObjects, SharedReferencesAndNull)
{
    TWKUserTool tool;
    Link a, b;
    a.pOther = &tool;
    b.pOther = &tool;
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        // a is stored twice and b points at the same tool as a, so the later writes are references
        // to objects already in the archive.
        ar << &a << &b << (CObject*)nullptr << &a;
    }
    std::string bytes = Contents(f);
    // Link class 1, a 2, TWKUserTool class 3, tool 4; b: class 1, object 5, tool again (4).
    size_t toolEnd = 2 + 2 + 2 + 4 + 2 + 2 + 2 + 11 + 4 + 4 + 4;
    ASSERT_GE(bytes.size(), toolEnd + 8);
    // b's class reference, b's target, the null pointer and the second a take two bytes each.
    EXPECT_EQ(Bytes({ 0x01, 0x80, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00 }), bytes.substr(toolEnd));

    CArchive ar(&f, CArchive::load);
    Link *a2 = nullptr, *b2 = nullptr, *a3 = nullptr;
    // Starts non-null so the check below proves that loading wrote nullptr into it.
    CObject* none = &tool;
    ar >> a2 >> b2 >> none >> a3;
    ASSERT_NE(nullptr, a2);
    EXPECT_EQ(a2, a3);
    EXPECT_EQ(a2->pOther, b2->pOther);
    EXPECT_TRUE(a2->pOther->IsKindOf(RUNTIME_CLASS(TWKUserTool)));
    EXPECT_EQ(nullptr, none);
    // The loaded objects belong to the test; the shared tool is deleted once, through a2.
    delete a2->pOther;
    delete a2;
    delete b2;
}

TEST(ArchiveObjects, RequestedClassIsChecked)
{
    TWKUserTool tool;
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << &tool;
    }
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    Link* link = nullptr;
    // The data holds a TWKUserTool but the target asks for a Link, so loading throws badClass and
    // leaves the pointer null.
    EXPECT_EQ(CArchiveException::badClass, CauseOf([&] { ar >> link; }));
    EXPECT_EQ(nullptr, link);
}

TEST(ArchiveArrays, CountFormsAndEmptyArray)
{
    CMemFile f;
    CObArray empty;
    {
        CArchive ar(&f, CArchive::store);
        empty.Serialize(ar);
    }
    EXPECT_EQ(Bytes({ 0x00, 0x00 }), Contents(f));

    CObArray many;
    many.SetSize(0xFFFF);                          // NULL elements
    CMemFile g;
    {
        CArchive ar(&g, CArchive::store);
        many.Serialize(ar);
    }
    std::string bytes = Contents(g);
    // 0xFFFF does not fit the short count, so the count takes 6 bytes and each null element 2: 6 +
    // 2 × 65535.
    ASSERT_EQ(6u + 2u * 0xFFFF, bytes.size());
    EXPECT_EQ(Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00 }), bytes.substr(0, 8));
    CObArray back;
    back.Add(nullptr);                             // loading replaces what was there
    EXPECT_EQ(CArchiveException::none, LoadCause(bytes, back));
    EXPECT_EQ(0xFFFF, back.GetSize());
}

TEST(ArchiveText, LinesAndPositionAfterLoad)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        // CRLF and bare LF ends are mixed, and the last line has no end.
        ar.WriteString("first\r\nsecond\nthird");
    }
    f.SeekToBegin();
    {
        CArchive ar(&f, CArchive::load);
        CString line;
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_STREQ("first", line);
        char buf[4];
        // A 4-byte buffer takes 3 characters and the terminator, so "second" is split and the next
        // ReadString returns the rest of that line.
        EXPECT_STREQ("sec", ar.ReadString(buf, sizeof(buf)));
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_STREQ("ond", line);
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_STREQ("third", line);
        // At the end of the data the CString form returns false and the buffer form nullptr.
        EXPECT_FALSE(ar.ReadString(line));
        EXPECT_EQ(nullptr, ar.ReadString(buf, sizeof(buf)));
    }

    // Closing a loading archive leaves the file just after what was read.
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    WORD w;
    ar >> w;
    ar.Close();
    EXPECT_EQ(2u, f.GetPosition());
}

TEST(ArchiveFiles, WriteErrorsReachTheCaller)
{
    vt::TempDir dir;
    std::string path = dir.Write("ro.bin", "x");
    // Opened for reading only, so writing to this file must fail.
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    CArchive ar(&file, CArchive::store);
    ar << (DWORD)1;
    // The << above does not throw; the failure comes out of Flush, as a file exception.
    EXPECT_GT(CauseOf([&] { ar.Flush(); }), 100);  // a file exception
    // Abort ends the archive without a further flush, so destroying it does not meet the same
    // error again.
    ar.Abort();
}
