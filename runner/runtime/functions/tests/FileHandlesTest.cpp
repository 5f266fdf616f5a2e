// Binary and text files through compiled ZDR code, in a fresh current folder.
#include "functions/tests/FileTestSupport.h"
#include "lang/Value.h"

#include <stdexcept>

namespace tarvo {
namespace {

using test::FileFunctionsTest;
using FileHandlesTest = FileFunctionsTest;

TEST_F(FileHandlesTest, BinaryMissingFileIsCreatedEmpty) {
    EXPECT_EQ(run("h = file_bin_open('new.bin', 0); s = file_bin_size(h); file_bin_read_byte(h); return h * 10 + s"),
              "real 10");
    EXPECT_EQ(shown("Error reading byte."), 1);
    EXPECT_EQ(file("new.bin"), "");
}

TEST_F(FileHandlesTest, BinaryBytesInPlace) {
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/data.bin", "abc"));
    EXPECT_EQ(run("h = file_bin_open('data.bin', 2); file_bin_write_byte(h, 300); file_bin_seek(h, 3);"
                  "file_bin_read_byte(h); file_bin_write_byte(h, -1); file_bin_write_byte(h, 65.6);"
                  "file_bin_seek(h, 1); r = file_bin_read_byte(h); return r * 1000 + file_bin_size(h) * 10 + "
                  "file_bin_position(h)"),
              "real 98052");
    EXPECT_EQ(shown("Error reading byte."), 1);  // at the end of the file
    EXPECT_EQ(file("data.bin"), std::string(",bc\xFF" "B"));  // 300 is stored as 44
    EXPECT_EQ(run("h = file_bin_open('data.bin', 1); file_bin_write_byte(h, 120); file_bin_close(h)"), "real 0");
    EXPECT_EQ(file("data.bin"), std::string("xbc\xFF" "B"));
}

TEST_F(FileHandlesTest, BinaryHandleErrorsAndRewrite) {
    run("file_bin_close(0); file_bin_rewrite(33); file_bin_size(1); file_bin_seek(1, 0)");
    EXPECT_EQ(shown("Trying to close unopened file."), 1);
    EXPECT_EQ(shown("Trying to rewrite unopened file."), 1);
    EXPECT_EQ(shown("File is not opened."), 2);
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/r.bin", "old"));
    EXPECT_EQ(run("h = file_bin_open('r.bin', 0); file_bin_write_byte(h, 1); file_bin_seek(h, -1);"
                  "file_bin_rewrite(h); file_bin_write_byte(h, 7); file_bin_seek(h, 0); return file_bin_read_byte(h)"),
              "real 7");
    EXPECT_EQ(shown("Error writing byte."), 1);
    EXPECT_EQ(shown("Error seeking."), 1);
    EXPECT_EQ(file("r.bin"), "\x07");
}

TEST_F(FileHandlesTest, ThirtyTwoHandlesOfEachKind) {
    EXPECT_EQ(run("n = 'b'; for (i = 0; i < 32; i += 1) { file_bin_open(n, 1); n += 'b' } return file_bin_open('x', 1)"),
              "real -1");
    EXPECT_EQ(shown("Cannot open another file (maximum exceeded)."), 1);
    EXPECT_EQ(run("return file_text_open_write('t.txt')"), "real 1");  // text handles count apart
    EXPECT_EQ(run("file_bin_close(5); return file_bin_open('again', 0)"), "real 5");
    EXPECT_EQ(run("n = 't'; for (i = 1; i < 32; i += 1) { file_text_open_write(n); n += 't' }"
                  "a = file_text_open_read('t.txt'); file_open_write('u.txt'); file_write_string('free');"
                  "file_close(); file_text_close(5); return a * 100 + file_text_open_read('t.txt')"),
              "real -95");
    EXPECT_EQ(file("u.txt"), "free");
}

TEST_F(FileHandlesTest, SecureModeRefusesWritesWithAFolderPart) {
    ASSERT_TRUE(kxplat::EnsureFolder(folder_ + "/sub"));
    SECURE_MODE = true;
    EXPECT_EQ(run("return file_text_open_write('bare.txt') * 10 + file_text_open_write('sub/x.txt')"), "real 9");
    EXPECT_EQ(shown("In secure mode you cannot write file " + folder_ + "/sub/x.txt"), 1);
    run("file_open_append('sub\\\\y.txt'); a = file_bin_open('sub/z', 1); b = file_bin_open('sub/z', 0)");
    EXPECT_EQ(shown("In secure mode you cannot append to file " + folder_ + "/sub/y.txt"), 1);
    EXPECT_EQ(shown("In secure mode you cannot write file " + folder_ + "/sub/z"), 1);
    // Binary and text files name the path alike, its bytes as they are.
    run("file_bin_open('sub/caf\xC3\xA9.bin', 2); file_text_open_write('sub/caf\xC3\xA9.txt')");
    for (const char* name : {"/sub/caf\xC3\xA9.bin", "/sub/caf\xC3\xA9.txt"})
        EXPECT_EQ(shown("In secure mode you cannot write file " + folder_ + name), 1) << name;
    // Mode 0 creates a missing file with a bare name, in the current folder,
    // as outside secure mode; with a folder part it opens existing files only.
    EXPECT_EQ(run("return b"), "real -1");
    EXPECT_EQ(run("return file_bin_open('bare.bin', 0)"), "real 1");
    EXPECT_EQ(shown("Error opening binary file."), 1);
    EXPECT_EQ(run("return file_exists('sub/z') * 10 + file_exists('bare.bin')"), "real 1");
    EXPECT_EQ(file("bare.bin"), "");
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/sub/there.bin", "x"));
    EXPECT_EQ(run("h = file_bin_open('sub/there.bin', 0); r = file_bin_read_byte(h); file_bin_close(h); return r"),
              "real 120");
}

TEST_F(FileHandlesTest, ReadingNumbersLinesAndEnds) {
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/n.txt", "12 34\r\nnext line\r\n 5 abc\n7\n"));
    EXPECT_EQ(run("h = file_text_open_read('n.txt'); a = file_text_read_real(h); b = file_text_read_real(h);"
                  "s = file_text_read_string(h); file_text_readln(h); t = file_text_read_string(h);"
                  "u = file_text_read_string(h); file_text_readln(h); global.c = file_text_read_real(h);"
                  "file_text_read_real(h); file_text_readln(h); global.d = file_text_read_real(h);"
                  "global.e = file_text_read_real(h); global.eof = file_text_eof(h); file_text_read_real(h);"
                  "if (s != '' || u != '' || a != 12 || b != 34) return -1; return t"),
              "string next line");
    EXPECT_EQ(run("return global.c * 1000 + global.d * 100 + global.e * 10 + global.eof"), "real 5701");
    EXPECT_EQ(shown("Error reading real."), 2);  // "abc", then nothing left
    EXPECT_EQ(run("return file_text_open_read('missing.txt')"), "real -1");
    EXPECT_EQ(shown("Error opening"), 0);
    run("file_open_read('missing.txt'); file_read_string(); file_read_real()");
    EXPECT_EQ(shown("File not opened for reading."), 2);
    run("file_open_read('n.txt'); file_readln(); file_readln(); file_read_real(); file_read_real()");
    EXPECT_EQ(shown("Error reading read."), 1);  // the unnumbered file's message, kept as it is
}

TEST_F(FileHandlesTest, WritingAndModes) {
    EXPECT_EQ(run("h = file_text_open_write('w.txt'); file_text_write_real(h, 1); file_text_write_real(h, -1.5);"
                  "file_text_writeln(h); file_text_write_string(h, 'end'); file_text_read_string(h);"
                  "file_text_close(h); h = file_text_open_append('w.txt'); file_text_writeln(h); file_text_close(h);"
                  "r = file_text_open_read('w.txt'); file_text_write_string(r, 'x'); file_text_close(0);"
                  "file_text_close(7)"),
              "real 0");
    EXPECT_EQ(file("w.txt"), " 1.0000 -1.5000\nend\n");
    EXPECT_EQ(shown("File is not opened for reading."), 1);
    EXPECT_EQ(shown("File not opened for writing."), 1);
    EXPECT_EQ(shown("Trying to close unexisting text file."), 1);
    // Backslashes and slashes name the same file; two read handles read apart.
    ASSERT_TRUE(kxplat::EnsureFolder(folder_ + "/d"));
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/d/f.txt", "one\ntwo\n"));
    EXPECT_EQ(run("a = file_text_open_read('d\\\\f.txt'); b = file_text_open_read('./d/../d/f.txt');"
                  "file_text_readln(a); return file_text_read_string(a) + file_text_read_string(b)"),
              "string twoone");
}

// Each text file writes through a 256-byte buffer: a second handle on the
// same file sees what left the buffer (the first 256 of 300 characters),
// the rest reaches the file when it is closed.
TEST_F(FileHandlesTest, WritesGoThroughA256ByteBuffer) {
    EXPECT_EQ(run("s = ''; repeat (300) s += 'x'; h = file_text_open_write('b.txt'); file_text_write_string(h, s);"
                  "r = file_text_open_read('b.txt'); seen = file_text_read_string(r); file_text_close(r);"
                  "file_text_close(h); r = file_text_open_read('b.txt');"
                  "return seen + '|' + file_text_read_string(r)"),
              "string " + std::string(256, 'x') + "|" + std::string(300, 'x'));
}

// A write that fails is no message: it abandons the code under way, as the
// run loop's step handling abandons a step (the statement after it never
// runs). A device that is full fails the write of more than the buffer.
TEST_F(FileHandlesTest, AFailedWriteAbandonsTheCodeUnderWay) {
    for (const char* write : {"file_text_write_string(h, s)", "file_write_string(s)"}) {
        SCOPED_TRACE(write);
        const std::string open = std::string(write).rfind("file_text", 0) == 0 ? "h = file_text_open_write('/dev/full');"
                                                                                 : "file_open_write('/dev/full');";
        ERROR_MEMO_CLEAR();
        run("reached = 0");
        try {
            run("s = ''; repeat (300) s += 'x'; " + open + write + "; reached = 1");
            ADD_FAILURE() << "the write did not fail";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot write the text file: No space left on device"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(run("return reached"), "real 0");
        EXPECT_EQ(ERROR_MEMO_TEXT(), "");
        FILE_FUNCTIONS_RESET();
    }
}

// A line longer than a string may be is refused when it reaches the limit,
// not read to its end: /dev/zero has no line end at all.
TEST_F(FileHandlesTest, ALineLongerThanAStringIsRefusedAtTheLimit) {
    const int64_t limit = VALUE_MAX_STRING_LENGTH;
    VALUE_MAX_STRING_LENGTH = 8;
    ASSERT_TRUE(WRITE_FILE_ATOMICALLY(folder_ + "/long.txt", "12345678\n123456789\n"));
    EXPECT_EQ(run("h = file_text_open_read('long.txt'); a = file_text_read_string(h); file_text_readln(h);"
                  "b = file_text_read_string(h); if (a != '12345678') return -1; return b == ''"),
              "real 1");
    EXPECT_EQ(shown("String too long."), 1);
    VALUE_MAX_STRING_LENGTH = 1 << 16;
    EXPECT_EQ(run("h = file_text_open_read('/dev/zero'); return file_text_read_string(h) == ''"), "real 1");
    EXPECT_EQ(shown("String too long."), 2);
    VALUE_MAX_STRING_LENGTH = limit;
}

TEST_F(FileHandlesTest, OpenFilesAreFlushedAtTheEnd) {
    run("h = file_text_open_write('late.txt'); file_text_write_string(h, 'kept')");
    FILE_FUNCTIONS_FINISH();
    EXPECT_EQ(file("late.txt"), "kept");
}

}  // namespace
}  // namespace tarvo
