// The build's output records, as the project-manager component fills them, mutated and sent
// to the main frame with the sample's project open, as the IDE takes them during a build.
#include "tests/ide/output/output_test_support.h"
#include "tests/harness/fuzz.h"
#include "tests/harness/sample_copy.h"
#include "ide/app/AsmIDE.h"
#include <string>
#include <vector>

namespace {

struct Sent {
    tagLongMessageRecord rec;
    bool bLong;
};

Sent Filled(int nKind, const std::string& file, int nLine, const std::string& text)
{
    Sent s;
    s.bLong = FillLongMessageRecord(s.rec, nKind, file.c_str(), nLine, text.c_str()) != FALSE;
    return s;
}

// A field of the record: its bytes and their room.
struct Field {
    char* p;
    size_t n;
};

void Mutate(std::vector<Sent>& sent, std::mt19937& rng)
{
    const int nMutations = 1 + (int)(rng() % 6);
    for (int m = 0; m < nMutations && !sent.empty(); m++) {
        Sent& s = sent[rng() % sent.size()];
        const Field fields[] = { { s.rec.record.fileName, sizeof s.rec.record.fileName },
                                 { s.rec.record.text, sizeof s.rec.record.text },
                                 { s.rec.filePath, sizeof s.rec.filePath },
                                 { s.rec.text, sizeof s.rec.text } };
        const Field& f = fields[rng() % 4];
        switch (rng() % 10) {
        case 0:   // a kind of any number
            s.rec.record.kind = rng() % 2 ? (int32_t)(rng() % 14) : vt::fuzz::EdgeInt(rng);
            break;
        case 1:   // a line of any number
            s.rec.record.line = vt::fuzz::EdgeInt(rng);
            break;
        case 2:   // a field filled to its end, no end mark
            memset(f.p, "ax\\:. \t\r\n%"[rng() % 11], f.n);
            break;
        case 3:   // bytes of a field changed
            for (int i = 0, n = 1 + (int)(rng() % 8); i < n; i++)
                f.p[rng() % f.n] = (char)rng();
            break;
        case 4:   // the long form said or not, whatever the fields hold
            s.bLong = !s.bLong;
            break;
        case 5: {   // records repeated
            Sent copy = s;
            for (int i = 0, n = 1 + (int)(rng() % 40); i < n; i++)
                sent.insert(sent.begin() + (long)(rng() % (sent.size() + 1)), copy);
            break;
        }
        case 6:   // out of order
            std::swap(s, sent[rng() % sent.size()]);
            break;
        case 7:   // one gone
            sent.erase(sent.begin() + (long)(rng() % sent.size()));
            break;
        case 8:   // the receiver's own word set
            s.rec.record.receiverWord = (uint32_t)vt::fuzz::EdgeInt(rng);
            break;
        default:   // a path of the sample's, relative or with a line past its end
            lstrcpynA(f.p, rng() % 2 ? "main.asm" : "..\\..\\x\\main.asm", (int)f.n);
            break;
        }
    }
}

std::string Text(const std::vector<Sent>& sent)
{
    std::string text;
    for (const Sent& s : sent)
        text += std::to_string(s.bLong) + " " + vt::fuzz::Hex(std::string((const char*)&s.rec, sizeof s.rec)) + "\n";
    return text;
}

// Each page shows a line per record it keeps, the record's own.
void ExpectPageMatchesItsRecords(C_MessageCtrl* page)
{
    C_MessageRecordList& records = page->GetRecords();
    EXPECT_EQ((int)records.GetCount(), page->GetLineCountShown());
    int nLine = 1;
    for (POSITION pos = records.GetHeadPosition(); pos; nLine++) {
        const C_OutputRecord* pRec = records.GetNext(pos);
        ASSERT_LT(strnlen(pRec->fileName, sizeof pRec->fileName), sizeof pRec->fileName);
        ASSERT_LT(strnlen(pRec->text, sizeof pRec->text), sizeof pRec->text);
        EXPECT_LE(strlen(pRec->File()), (size_t)MAX_PATH - 1);
        EXPECT_LE(strlen(pRec->Text()), (size_t)4 * CU_LONG_TEXT_SIZE);   // tabs expanded
        // A line's text as the page gives it back: without line ends at its end.
        CString strLine = C_MessageCtrl::FormatLine(pRec, 1);
        strLine.TrimRight("\r\n");
        EXPECT_EQ(strLine, page->GetLineText(nLine)) << nLine;
    }
}

// Whatever the records hold, no crash: each is shown whole or cut at its field's end, as the
// page's line, and the frame closes with the project.
TEST(RecordFuzz, BuildRecordsAsTheFrameTakesThem)
{
    vt::ModalAnswerer answerer(IDNO);
    vt::SampleCopy sample;
    // A log a record starts under a name without a folder goes to the current folder.
    vt::CurrentFolder current(sample.Folder());
    vt::MainFrame frame;
    ASSERT_TRUE(frame.p);
    AfxGetApp()->m_pMainWnd = frame.p;
    ASSERT_TRUE(frame.p->InitProjectManager());
    ASSERT_TRUE(frame.p->OpenProject(sample.Project().c_str()));
    C_MessageBar* bar = frame.p->GetMessageBar();
    const std::string main = sample.Folder() + "main.asm", deep = sample.Folder() + std::string(200, 'd') + "\\x.asm";
    const std::vector<Sent> real = {
        Filled(CU_REC_MESSAGE, "", 0, "Compiling main.asm..."),
        Filled(CU_REC_WARNING, main, 18, "warning: the label 'spare' is never used"),
        Filled(CU_REC_ERROR, deep, 7, "error: unknown instruction 'MOVX'"),
        Filled(CU_REC_ERROR, main, 3, "error: " + std::string(400, 'e')),
        Filled(CU_REC_HIGHLIGHT, main, 1, "Build\t: highlighted"),
        Filled(CU_REC_PLAIN, "", 0, "plain"),
        Filled(CU_REC_START_LOG, sample.Folder() + "build.log", 0, ""),
        Filled(CU_REC_MESSAGE, "", 0, "Build - 1 error(s), 1 warning(s)"),
        Filled(CU_REC_WRITE_LOG, "", 0, ""),
    };

    vt::fuzz::Run("build records", 16, [&](uint32_t, std::mt19937& rng) {
        std::vector<Sent> sent = real;
        Mutate(sent, rng);
        vt::fuzz::Input() = Text(sent);
        for (C_MessageCtrl* page : { bar->GetBuildPage(), bar->GetResultPage() })
            page->Clear(TRUE);
        for (Sent& s : sent)
            frame.p->SendMessage(WM_MAIN_REQUEST, s.bLong ? CU_RECORD_LONG : 0, reinterpret_cast<LPARAM>(&s.rec));
        vt::PumpMessages();
        for (C_MessageCtrl* page : { bar->GetBuildPage(), bar->GetResultPage() })
            ExpectPageMatchesItsRecords(page);
    });
    g_bMessageLog = FALSE;
    frame.p->CloseProject(FALSE);
    frame.Close();
    AfxGetApp()->m_pMainWnd = nullptr;
}

} // namespace
