/*
 * Tests C_ApplicationBroker, which loads tool entries from an ini section, picks one by name or by
 * file extension, starts it, and hands over a request. The hand-over is by command line, by a slot
 * in a shared table announced with a posted window message, or by an OpenFile.ini file. Receiver
 * copies a receiver program under a unique name with its own ini, then polls the log it writes
 * (START, ARG, READY, TAKE and INI lines). Table opens the shared mapping and zeroes it, and
 * TestWindow stands in for a running receiver so posts can be read without a process. Several
 * tests depend on timing measured with GetTickCount.
 */
#include <gtest/gtest.h>
#include "support/system/ApplicationBroker.h"
#include "tests/harness/harness.h"
#include "tests/harness/fuzz.h"
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Short names: window titles are searched only in their first 62 characters.
std::string ShortName(const char* prefix)
{
    // The process id keeps names apart between test processes, and the static counter keeps them
    // apart within one run.
    static int counter = 0;
    return prefix + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(++counter);
}

struct FindTitle {
    std::string part;
    HWND found;
};

// Matches a part anywhere in a window's title (up to 255 characters read). Returning FALSE stops
// EnumWindows at the first match.
BOOL CALLBACK FindTitleProc(HWND hwnd, LPARAM lParam)
{
    FindTitle* find = reinterpret_cast<FindTitle*>(lParam);
    char title[256];
    if (GetWindowTextA(hwnd, title, sizeof(title)) > 0 && strstr(title, find->part.c_str())) {
        find->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Returns null when no top-level window's title contains the part.
HWND FindWindowWithTitle(const std::string& part)
{
    FindTitle find = {part, nullptr};
    EnumWindows(FindTitleProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// Each search starts one character after the last match, so overlapping occurrences are counted
// too.
int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A copy of the receiver program under its own name in a folder; closes every copy it started.
class Receiver {
public:
    // Creates the folder if needed and copies the receiver program from the current folder under
    // the unique name. It then writes an ini beside the copy that gives the window title (the name
    // by default) and the delay.
    Receiver(const std::string& folder, const std::string& title = "", int delay = 0)
        : name(ShortName("Rcv")), exe(folder + "\\" + name + ".exe"), log(folder + "\\" + name + ".log"),
          title(title.empty() ? name : title)
    {
        CreateDirectoryA(folder.c_str(), nullptr);
        EXPECT_TRUE(CopyFileA("BrokerReceiver.exe", exe.c_str(), FALSE));
        std::string ini = "[Receiver]\r\nTitle=" + this->title + "\r\nDelay=" + std::to_string(delay) + "\r\n";
        vt::WriteFileBytes(folder + "\\" + name + ".ini", ini);
    }
    // If the program started, waiting for READY lets its window exist before it is looked for.
    // Then up to five windows with the title are closed, one per started copy.
    ~Receiver()
    {
        if (Log().find("START") != std::string::npos)
            WaitFor("READY", 10000);
        for (int i = 0; i < 5; ++i) {
            HWND hwnd = FindWindowWithTitle(title);
            if (!hwnd)
                break;
            vt::CloseProcessWindow(hwnd);
        }
    }
    std::string Log() const { return vt::ReadFileBytes(log); }
    // Polls the log every 50 ms and checks once more after ms have passed. It returns true as soon
    // as the text appears.
    bool WaitFor(const std::string& text, DWORD ms = 10000) const
    {
        for (DWORD waited = 0;; waited += 50) {
            if (Log().find(text) != std::string::npos)
                return true;
            if (waited >= ms)
                return false;
            Sleep(50);
        }
    }

    std::string name, exe, log, title;
};

// The whole request is zeroed first, so unused texts are empty and the signature and size stay
// zero. lstrcpynA cuts each text to its field and always ends it.
tagApBrokerRequest MakeRequest(const std::string& target, const std::string& file)
{
    tagApBrokerRequest request;
    memset(&request, 0, sizeof(request));
    strcpy(request.senderName, "Kelbray IDE");
    lstrcpynA(request.targetName, target.c_str(), sizeof(request.targetName));
    lstrcpynA(request.filePath, file.c_str(), sizeof(request.filePath));
    return request;
}

// The shared table, held open by the test and emptied first.
class Table {
public:
    // The mapping's name is the broker signature, so this opens the broker's table if it exists or
    // creates it. Zeroing clears every stamp, which makes every slot free. Holding the handle
    // keeps the named mapping alive between the brokers a test creates.
    Table()
    {
        mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, AP_BROKER_TABLE_SIZE,
                                     AP_BROKER_SIGNATURE);
        bytes = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, AP_BROKER_TABLE_SIZE));
        if (bytes)
            memset(bytes, 0, AP_BROKER_TABLE_SIZE);
    }
    ~Table()
    {
        if (bytes)
            UnmapViewOfFile(bytes);
        if (mapping)
            CloseHandle(mapping);
    }
    // Slots are 1208 bytes apart, the request size that TakeRequest returns in a taken request's
    // size field.
    tagApBrokerRequest* Slot(int i) { return reinterpret_cast<tagApBrokerRequest*>(bytes + i * 1208); }

    HANDLE mapping;
    BYTE* bytes;
};

// A top-level window of the test itself, found by its title like any receiver.
class TestWindow {
public:
    // A hidden STATIC window with a unique title. Messages posted to it wait in the queue of the
    // thread that created it.
    TestWindow() : title(ShortName("Win"))
    {
        hwnd = CreateWindowA("STATIC", title.c_str(), WS_OVERLAPPED, 0, 0, 100, 50, nullptr, nullptr, nullptr,
                             nullptr);
    }
    ~TestWindow() { DestroyWindow(hwnd); }
    // The slots of the requests posted to the window so far.
    std::string PostedSlots()
    {
        std::string slots;
        MSG msg;
        while (PeekMessageA(&msg, hwnd, AP_BROKER_WM_REQUEST, AP_BROKER_WM_REQUEST, PM_REMOVE))
            slots += std::to_string(msg.wParam);
        return slots;
    }
    std::string title;
    HWND hwnd;
};

class Broker : public ::testing::Test {
protected:
    // Writes tools.ini into the temp folder with a [Resource Editor] section holding the given
    // lines.
    void WriteConfig(const std::string& entries) { ini = dir.Write("tools.ini", "[Resource Editor]\r\n" + entries); }
    // Replaces the broker with a fresh one and loads the Editor keys, so each call starts from an
    // empty list.
    C_ApplicationBroker* Loaded(const std::string& entries)
    {
        WriteConfig(entries);
        broker.reset(new C_ApplicationBroker);
        EXPECT_TRUE(broker->Load(ini.c_str(), "Resource Editor", "Editor"));
        return broker.get();
    }
    I_Application* App(int i) { return static_cast<I_Application*>(broker->GetApplications()[i]); }

    vt::TempDir dir;
    std::string ini;
    std::unique_ptr<C_ApplicationBroker> broker;
};

TEST_F(Broker, ConfigurationFieldsInOrder)
{
    // Fields are path, name, kind, flag and extensions, separated by commas with blanks trimmed.
    // The relative path is resolved against the ini's folder, so "..\bin" lands beside the temp
    // folder. A non-numeric kind ("abc") and missing fields give 0. The empty Editor4 ends the
    // reading, so Editor5 is not loaded. Extensions match without case but only in full. "Paint"
    // sorts before "Paintbrush".
    Loaded("Editor1=..\\bin\\paint.exe, Paint, 1, 1, .bmp, .WAV\r\n"
           "Editor2=C:\\x\\y.exe,Other,abc,2\r\n"
           "Editor3=C:\\x\\z.exe,Third\r\n"
           "Editor4=\r\n"
           "Editor5=C:\\x\\late.exe,Late,1,1\r\n");
    ASSERT_EQ(broker->GetApplications().GetSize(), 3);
    std::string parent = dir.Path().substr(0, dir.Path().find_last_of('\\') + 1);
    EXPECT_STREQ(App(0)->GetPath(), (parent + "bin\\paint.exe").c_str());
    EXPECT_STREQ(App(0)->GetName(), "Paint");
    EXPECT_EQ(App(0)->GetKind(), 1u);
    EXPECT_TRUE(App(0)->GetFlag());
    EXPECT_EQ(App(0)->GetExtensions()->GetCount(), 2);
    EXPECT_TRUE(App(0)->HasExtension(".wav"));
    EXPECT_FALSE(App(0)->HasExtension(".bm"));
    EXPECT_EQ(App(0)->CompareName("Paint"), 0);
    EXPECT_LT(App(0)->CompareName("Paintbrush"), 0);
    EXPECT_EQ(App(1)->GetKind(), 0u);
    EXPECT_FALSE(App(1)->GetFlag());
    EXPECT_EQ(App(2)->GetKind(), 0u);
    EXPECT_EQ(App(2)->GetExtensions()->GetCount(), 0);

    // A second Load appends.
    EXPECT_TRUE(broker->Load(ini.c_str(), "Resource Editor", "Editor"));
    EXPECT_EQ(broker->GetApplications().GetSize(), 6);
}

TEST_F(Broker, ChoosingAnApplicationAndTheLaunchFailureBox)
{
    Loaded("Editor1=C:\\x\\paint.exe,Paint,0,0,.bmp\r\n"
           "Editor2=missing prog.exe,Sound,0,0,.wav,.txt\r\n");
    vt::ModalAnswerer answerer;

    tagApBrokerRequest byName = MakeRequest("paint", "C:\\a.bmp");
    // Choosing by name is case-sensitive, and finding no application shows no box.
    EXPECT_FALSE(broker->Open(&byName, AP_OPEN_BY_NAME));   // names differ in case
    EXPECT_EQ(answerer.Count(), 0u);

    // ".TXT" matches the second entry's ".txt", and the request's targetName is filled with that
    // entry's name. Starting the missing program fails with one box that quotes both the program
    // path (resolved into the temp folder) and the file.
    tagApBrokerRequest byExt = MakeRequest("", "C:\\my files\\SONG.TXT");
    EXPECT_FALSE(broker->Open(&byExt, AP_OPEN_BY_EXTENSION));
    EXPECT_STREQ(byExt.targetName, "Sound");
    ASSERT_EQ(answerer.Count(), 1u);
    EXPECT_EQ(answerer.Last().caption, "Application Broker");
    std::string program = dir.File("missing prog.exe");
    EXPECT_NE(answerer.Last().text.find("Unable to execute application '\"" + program +
                                        "\" \"C:\\my files\\SONG.TXT\"' !!"),
              std::string::npos)
        << answerer.Last().text;

    // An extension no entry lists, and a broker with no entries, both fail without a box.
    tagApBrokerRequest unknown = MakeRequest("", "C:\\a.zip");
    EXPECT_FALSE(broker->Open(&unknown, AP_OPEN_BY_EXTENSION));
    C_ApplicationBroker empty;
    EXPECT_FALSE(empty.Open(&byName, AP_OPEN_BY_NAME));
    EXPECT_EQ(answerer.Count(), 1u);
}

TEST_F(Broker, CommandLineHandOverWithBlanks)
{
    // Kind 0 passes the file on the command line, and the folder name with a blank checks quoting.
    // The log must show one argument that keeps its blanks. targetWindow is still set to the found
    // window.
    Receiver receiver(dir.File("with blank"));
    Loaded("Editor1=" + receiver.exe + "," + receiver.name + ",0,0\r\n");
    tagApBrokerRequest request = MakeRequest(receiver.name, "C:\\some dir\\a file.txt");
    EXPECT_TRUE(broker->Open(&request, AP_OPEN_BY_NAME));
    EXPECT_NE(request.targetWindow, 0u);
    ASSERT_TRUE(receiver.WaitFor("READY"));
    std::string log = receiver.Log();
    EXPECT_NE(log.find("START 1\r\nARG C:\\some dir\\a file.txt\r\n"), std::string::npos) << log;
}

TEST_F(Broker, TableHandOverLaunchesThenActivatesTheRunningCopy)
{
    // Kind 1 uses the table, and a delay of 1200 ms holds back the receiver's window. Open
    // therefore takes at least 1000 ms, posting again until the window is found. The TAKE line
    // shows the request's file, target, sender and project joined by '|'.
    Receiver receiver(dir.Path(), "", 1200);
    Loaded("Editor1=" + receiver.exe + "," + receiver.name + ",1,1\r\n");

    tagApBrokerRequest first = MakeRequest(receiver.name, "C:\\one.wav");
    strcpy(first.projectPath, "C:\\p.wbi");
    DWORD start = GetTickCount();
    ASSERT_TRUE(broker->Open(&first, AP_OPEN_BY_NAME));
    EXPECT_GE(GetTickCount() - start, 1000u);   // the window came late: posted again until found
    ASSERT_TRUE(receiver.WaitFor("TAKE"));
    EXPECT_NE(receiver.Log().find("TAKE 0 1 C:\\one.wav|" + receiver.name + "|Kelbray IDE|C:\\p.wbi"),
              std::string::npos)
        << receiver.Log();

    // A second request goes to the copy already running: still one START, now two TAKE lines.
    tagApBrokerRequest second = MakeRequest(receiver.name, "C:\\two.wav");
    EXPECT_TRUE(broker->Open(&second, AP_OPEN_BY_NAME));
    ASSERT_TRUE(receiver.WaitFor("C:\\two.wav"));
    EXPECT_EQ(CountOf(receiver.Log(), "START"), 1);
    EXPECT_EQ(CountOf(receiver.Log(), "TAKE 0 1 "), 2);
}

TEST_F(Broker, OpenFileIniHandOver)
{
    Receiver receiver(dir.Path());
    // Kind 2 writes the file path alone into OpenFile.ini in the program's folder.
    Loaded("Editor1=" + receiver.exe + "," + receiver.name + ",2,0\r\n");
    tagApBrokerRequest request = MakeRequest(receiver.name, "C:\\sounds\\hello world.wav");

    // AP_OPEN_POST_ONLY only posts to a running copy, so with none running it fails and starts
    // nothing. The empty log after 300 ms shows no start.
    EXPECT_FALSE(broker->Open(&request, AP_OPEN_POST_ONLY));   // no running copy, none started
    Sleep(300);
    EXPECT_EQ(receiver.Log(), "");

    EXPECT_TRUE(broker->Open(&request, AP_OPEN_BY_NAME));
    EXPECT_EQ(vt::ReadFileBytes(dir.File("OpenFile.ini")), "C:\\sounds\\hello world.wav");
    ASSERT_TRUE(receiver.WaitFor("INI"));
    EXPECT_NE(receiver.Log().find("INI 1 C:\\sounds\\hello world.wav"), std::string::npos) << receiver.Log();
}

TEST_F(Broker, WindowThatNeverAppearsAndNoPostingInMode4)
{
    // "wrong" gets a title unlike its name, so the broker never finds its window. "late" opens its
    // window only after 2500 ms.
    Receiver wrong(dir.File("a"), ShortName("Other"));
    Receiver late(dir.File("b"), "", 2500);

    Loaded("Editor1=" + wrong.exe + "," + wrong.name + ",0,0\r\n" + "Editor2=" + late.exe + "," + late.name +
           ",1,0\r\n");

    tagApBrokerRequest request = MakeRequest(wrong.name, "C:\\x.txt");
    DWORD start = GetTickCount();
    // The broker keeps looking for at least 4500 ms before it fails, having started the program
    // once.
    EXPECT_FALSE(broker->Open(&request, AP_OPEN_BY_NAME));
    EXPECT_GE(GetTickCount() - start, 4500u);
    EXPECT_EQ(CountOf(wrong.Log(), "START"), 1);

    // Mode 4: started, and neither waited for nor posted to.
    Table table;
    request = MakeRequest(late.name, "C:\\late.wav");
    start = GetTickCount();
    // Returns within 2000 ms although the window needs 2500 ms. The request still lands in slot 0,
    // but with no post the receiver never logs TAKE.
    EXPECT_TRUE(broker->Open(&request, AP_OPEN_NO_POST));
    EXPECT_LT(GetTickCount() - start, 2000u);
    ASSERT_TRUE(late.WaitFor("READY"));
    Sleep(300);
    EXPECT_EQ(CountOf(late.Log(), "TAKE"), 0);
    EXPECT_STREQ(table.Slot(0)->filePath, "C:\\late.wav");
}

// Ten requests fill slots 0 to 9 and an eleventh fails while the table is full. targetWindow holds
// the window handle cut to 32 bits. Taking a slot copies it out and frees it, so the same slot
// cannot be taken twice. Slot 10 is out of range, and failed takes leave the output untouched.
// After slot 3 is freed, the eleventh request goes there.
TEST(BrokerTable, TenSlotsThenFullAndTakingFreesOne)
{
    Table table;
    ASSERT_NE(table.bytes, nullptr);
    TestWindow window;
    C_ApplicationBroker sender;   // never loaded
    // A table-kind entry added by hand with no Load. The test window's title stands in for a
    // receiver's.
    ASSERT_TRUE(sender.AddApplication("notepad.exe", window.title.c_str(), AP_KIND_TABLE, FALSE));
    for (int i = 0; i < 10; ++i) {
        tagApBrokerRequest request = MakeRequest(window.title, "C:\\f" + std::to_string(i) + ".wav");
        ASSERT_TRUE(sender.Open(&request, AP_OPEN_POST_ONLY)) << i;
        EXPECT_EQ(request.targetWindow, static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(window.hwnd)));
    }
    tagApBrokerRequest eleventh = MakeRequest(window.title, "C:\\f10.wav");
    EXPECT_FALSE(sender.Open(&eleventh, AP_OPEN_POST_ONLY));
    EXPECT_EQ(window.PostedSlots(), "0123456789");

    C_ApplicationBroker receiver;   // never loaded either
    tagApBrokerRequest taken;
    ASSERT_TRUE(receiver.TakeRequest(&taken, 3));
    EXPECT_STREQ(taken.filePath, "C:\\f3.wav");
    EXPECT_STREQ(taken.signature, AP_BROKER_SIGNATURE);
    EXPECT_EQ(taken.size, 1208u);
    tagApBrokerRequest untouched;
    memset(&untouched, 0xAB, sizeof(untouched));
    tagApBrokerRequest out = untouched;
    EXPECT_FALSE(receiver.TakeRequest(&out, 3));
    EXPECT_FALSE(receiver.TakeRequest(&out, 10));
    EXPECT_EQ(memcmp(&out, &untouched, sizeof(out)), 0);
    // Only the low word of wParam picks the slot, so MAKEWPARAM(4, 7) takes slot 4.
    ASSERT_TRUE(receiver.TakeRequest(&out, MAKEWPARAM(4, 7)));   // the slot is the low word
    EXPECT_STREQ(out.filePath, "C:\\f4.wav");

    EXPECT_TRUE(sender.Open(&eleventh, AP_OPEN_POST_ONLY));
    EXPECT_EQ(window.PostedSlots(), "3");
}

TEST(BrokerTable, HostileSlotsRejectedOrCut)
{
    // Slot 2 has a valid stamp but every byte of its texts is 'X'. It is still taken, with each
    // text cut to one less than its field. Slot 5 has size 1207 and slot 6 has one changed
    // signature character; both are refused.
    Table table;
    ASSERT_NE(table.bytes, nullptr);
    // Slot 2: valid stamp, every text field full to its end.
    memset(table.Slot(2), 'X', 1208);
    memcpy(table.Slot(2)->signature, AP_BROKER_SIGNATURE, 19);
    table.Slot(2)->size = 1208;
    // Slot 5: wrong size word. Slot 6: signature off by one character.
    memset(table.Slot(5), 0, 1208);
    strcpy(table.Slot(5)->signature, AP_BROKER_SIGNATURE);
    table.Slot(5)->size = 1207;
    strcpy(table.Slot(5)->filePath, "C:\\bad.wav");
    memcpy(table.Slot(6), table.Slot(5), 1208);
    table.Slot(6)->signature[18] = 'X';
    table.Slot(6)->size = 1208;

    C_ApplicationBroker receiver;
    tagApBrokerRequest out;
    ASSERT_TRUE(receiver.TakeRequest(&out, 2));
    EXPECT_EQ(strlen(out.signature), 31u);
    EXPECT_EQ(strlen(out.senderName), 63u);
    EXPECT_EQ(strlen(out.targetName), 63u);
    EXPECT_EQ(strlen(out.projectPath), 259u);
    EXPECT_EQ(strlen(out.filePath), 259u);
    EXPECT_FALSE(receiver.TakeRequest(&out, 5));
    EXPECT_FALSE(receiver.TakeRequest(&out, 6));

    // A slot with a wrong stamp counts as free and is written over.
    for (int i = 0; i < 10; ++i)
        if (i != 5) {
            memset(table.Slot(i), 0, 1208);
            strcpy(table.Slot(i)->signature, AP_BROKER_SIGNATURE);
            table.Slot(i)->size = 1208;
        }
    TestWindow window;
    C_ApplicationBroker sender;
    ASSERT_TRUE(sender.AddApplication("notepad.exe", window.title.c_str(), AP_KIND_TABLE, FALSE));
    tagApBrokerRequest request = MakeRequest(window.title, "C:\\good.wav");
    EXPECT_TRUE(sender.Open(&request, AP_OPEN_POST_ONLY));
    EXPECT_EQ(window.PostedSlots(), "5");
    EXPECT_STREQ(table.Slot(5)->filePath, "C:\\good.wav");
    EXPECT_EQ(table.Slot(5)->size, 1208u);
}

TEST(BrokerTable, BrokersWithoutLoadWaitForTheCommonLock)
{
    // The test creates and holds AP_BROKER_MUTEX, so an Open on another thread must wait. -1 marks
    // "not returned yet". After 400 ms slot 0 is still not a valid request.
    Table table;
    TestWindow window;
    C_ApplicationBroker sender;
    ASSERT_TRUE(sender.AddApplication("notepad.exe", window.title.c_str(), AP_KIND_TABLE, FALSE));
    HANDLE lock = CreateMutexA(nullptr, TRUE, AP_BROKER_MUTEX);
    ASSERT_NE(lock, nullptr);

    std::atomic<int> opened{-1};
    std::thread sending([&] {
        tagApBrokerRequest request = MakeRequest(window.title, "C:\\locked.wav");
        opened = sender.Open(&request, AP_OPEN_POST_ONLY);
    });
    // The sender reads the title of a window owned by this thread, so this thread keeps handling
    // messages instead of blocking in a join.
    vt::PumpMessages(400);
    EXPECT_EQ(opened.load(), -1);
    EXPECT_FALSE(IsValidBrokerRequest(table.bytes));

    ReleaseMutex(lock);
    // The sender reads our window's title: keep answering until it is done.
    while (opened.load() == -1)
        vt::PumpMessages(20);
    sending.join();
    EXPECT_EQ(opened.load(), 1);
    EXPECT_TRUE(IsValidBrokerRequest(table.bytes));

    // The test takes the lock again so that TakeRequest, too, is shown to wait for it. The slot
    // stays valid until the lock is released.
    ASSERT_EQ(WaitForSingleObject(lock, 1000), WAIT_OBJECT_0);
    C_ApplicationBroker receiver;
    std::atomic<int> took{-1};
    tagApBrokerRequest out;
    std::thread taking([&] { took = receiver.TakeRequest(&out, 0); });
    vt::PumpMessages(400);
    EXPECT_EQ(took.load(), -1);
    EXPECT_TRUE(IsValidBrokerRequest(table.bytes));
    ReleaseMutex(lock);
    while (took.load() == -1)
        vt::PumpMessages(20);
    taking.join();
    EXPECT_EQ(took.load(), 1);
    EXPECT_STREQ(out.filePath, "C:\\locked.wav");
    CloseHandle(lock);
}

} // namespace

// Seeded fuzzing of the shared request table as other programs may leave it: stamps, sizes,
// texts without their ends, slots repeated or moved, random bytes. A request taken is stamped
// and its texts end within their fields; a slot refused leaves the caller's request as it was.
TEST(BrokerTable, FuzzedSlotsAreTakenWholeOrRefused)
{
    // Builds a table of valid requests with slots 2, 5 and 8 left free. Each of 300 seeded runs
    // applies one to six damages to a copy, records its hex as the run's input and copies it into
    // the mapping. It then takes two in-range slots and one arbitrary wParam. Each take must
    // either return a stamped request whose texts end inside their fields or leave the 0xAB-filled
    // output unchanged.
    Table table;
    ASSERT_NE(table.bytes, nullptr);
    std::string real(AP_BROKER_TABLE_SIZE, '\0');
    for (int i = 0; i < AP_BROKER_SLOTS; ++i) {
        tagApBrokerRequest request = MakeRequest("Target" + std::to_string(i), "C:\\f" + std::to_string(i) + ".wav");
        strcpy(request.signature, AP_BROKER_SIGNATURE);
        request.size = sizeof request;
        if (i % 3 != 2)   // a few free slots
            memcpy(&real[i * sizeof request], &request, sizeof request);
    }
    C_ApplicationBroker receiver;
    vt::fuzz::Run("broker tables", 300, [&](uint32_t, std::mt19937& rng) {
        std::string bytes = real;
        for (int m = 0, n = 1 + (int)(rng() % 6); m < n; m++) {
            const size_t slot = rng() % AP_BROKER_SLOTS, base = slot * sizeof(tagApBrokerRequest);
            auto* p = reinterpret_cast<tagApBrokerRequest*>(&bytes[base]);
            switch (rng() % 6) {
            case 0:   // a stamp or size changed
                if (rng() % 2)
                    p->signature[rng() % sizeof p->signature] = (char)rng();
                else
                    p->size = (uint32_t)vt::fuzz::EdgeInt(rng);
                break;
            case 1: {   // a text without its end
                char* fields[] = { p->senderName, p->targetName, p->projectPath, p->filePath };
                const size_t sizes[] = { sizeof p->senderName, sizeof p->targetName, sizeof p->projectPath,
                                         sizeof p->filePath };
                const int k = (int)(rng() % 4);
                // Fills a whole field with one letter, so it has no ending zero.
                memset(fields[k], 'A' + (int)(rng() % 26), sizes[k]);
                break;
            }
            case 2: {   // a slot repeated over another
                const size_t from = (rng() % AP_BROKER_SLOTS) * sizeof(tagApBrokerRequest);
                // Copies a whole slot, stamp included, over another, possibly itself.
                bytes.replace(base, sizeof(tagApBrokerRequest), bytes.substr(from, sizeof(tagApBrokerRequest)));
                break;
            }
            case 3:   // a window handle
                p->targetWindow = (uint32_t)vt::fuzz::EdgeInt(rng);
                break;
            default:   // random bytes
                for (int k = 0, c = 1 + (int)(rng() % 16); k < c; k++)
                    bytes[base + rng() % sizeof(tagApBrokerRequest)] = (char)rng();
                break;
            }
        }
        vt::fuzz::Input() = vt::fuzz::Hex(bytes);
        memcpy(table.bytes, bytes.data(), bytes.size());
        // The third wParam is a full random value, so the high word and slots beyond the table are
        // tried too.
        for (WPARAM slot : { (WPARAM)(rng() % AP_BROKER_SLOTS), (WPARAM)(rng() % AP_BROKER_SLOTS), (WPARAM)rng() }) {
            tagApBrokerRequest out;
            memset(&out, 0xAB, sizeof out);
            const tagApBrokerRequest before = out;
            if (!receiver.TakeRequest(&out, slot)) {
                EXPECT_EQ(0, memcmp(&out, &before, sizeof out)) << "slot " << slot;
                continue;
            }
            // The stamp is the signature's first characters (another program may follow them
            // with anything).
            EXPECT_EQ(0, strncmp(out.signature, AP_BROKER_SIGNATURE, strlen(AP_BROKER_SIGNATURE)));
            EXPECT_LT(strnlen(out.signature, sizeof out.signature), sizeof out.signature);
            EXPECT_EQ(sizeof out, out.size);
            EXPECT_LT(strnlen(out.senderName, sizeof out.senderName), sizeof out.senderName);
            EXPECT_LT(strnlen(out.targetName, sizeof out.targetName), sizeof out.targetName);
            EXPECT_LT(strnlen(out.projectPath, sizeof out.projectPath), sizeof out.projectPath);
            EXPECT_LT(strnlen(out.filePath, sizeof out.filePath), sizeof out.filePath);
        }
    });
    // Zeroes the table so later tests in the process find every slot free.
    memset(table.bytes, 0, AP_BROKER_TABLE_SIZE);
}
