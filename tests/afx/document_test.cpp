// A document read and written through an archive over its file.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "tests/harness/harness.h"

namespace {

class CNoteDoc : public CDocument
{
public:
    CString m_text;
    int m_cleared = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
    void DeleteContents() override { m_text.Empty(); ++m_cleared; }
};

} // namespace

TEST(Document, SaveThenOpenRoundTripsThroughTheFile)
{
    vt::TempDir dir;
    std::string path = dir.File("note.bin");
    CNoteDoc saved;
    saved.m_text = "hello";
    saved.SetModifiedFlag(TRUE);
    ASSERT_TRUE(saved.OnSaveDocument(path.c_str()));
    EXPECT_FALSE(saved.IsModified());
    EXPECT_EQ(std::string("\x05hello", 6), vt::ReadFileBytes(path));

    CNoteDoc opened;
    opened.m_text = "old";
    ASSERT_TRUE(opened.OnOpenDocument(path.c_str()));
    EXPECT_STREQ("hello", opened.m_text);
    EXPECT_FALSE(opened.IsModified());
}

TEST(Document, FailedOpenReportsAndLeavesTheDocumentEmpty)
{
    vt::TempDir dir;
    vt::ModalAnswerer answers;
    CNoteDoc missing;
    EXPECT_FALSE(missing.OnOpenDocument(dir.File("none.bin").c_str()));
    EXPECT_EQ(1u, answers.Count());

    // A truncated file: the archive ends early, the contents are cleared again.
    std::string path = dir.Write("cut.bin", std::string("\x05he", 3));
    CNoteDoc cut;
    cut.m_text = "old";
    EXPECT_FALSE(cut.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(cut.m_text.IsEmpty());
    EXPECT_EQ(2, cut.m_cleared);
    EXPECT_EQ(2u, answers.Count());
}

// A name that leads to no file on a disk (a device: a read of it could wait for good, or give
// nothing) is refused with why, before anything is read; the document keeps what it had.
TEST(Document, OpenOfWhatIsNoFileOnADiskSaysWhyAndReadsNothing)
{
    vt::TempDir dir;
    ASSERT_TRUE(vt::RunUnixProgram(dir.Path(), "ln -s /dev/null null.bin", dir.File("null.bin"), true));
    vt::ModalAnswerer answers;
    CNoteDoc doc;
    doc.m_text = "old";
    EXPECT_FALSE(doc.OnOpenDocument(dir.File("null.bin").c_str()));
    ASSERT_EQ(1u, answers.Count());
    EXPECT_NE(std::string::npos, answers.Last().text.find("a device, a pipe or a socket")) << answers.Last().text;
    EXPECT_STREQ("old", doc.m_text);
    EXPECT_EQ(0, doc.m_cleared);
}
