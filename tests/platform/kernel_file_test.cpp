// The file API: creation dispositions, reading and writing, positions, short writes under a
// file-size limit, renames and replacements, deletes, attributes, what an open file tells about
// itself, and the path rules (both separators, GBK names).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/kernel.h"
#include "tests/platform/kernel_test_folder.h"

namespace {

// The tests run the Win32 file calls on real files in the fixture's folder and compare the outcome
// with POSIX calls and the content on disk, so a mistake in the layer cannot confirm itself. Open
// and Write wrap the two commonest calls; a typical test opens a file, acts on it, closes the
// handle and then reads the file back. The last error is checked right after the call that set it,
// because a later call may replace it. The one test that changes process-wide limits does so in a
// forked child.
class FileTest : public KernelTestFolder {
 protected:
  HANDLE Open(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
  // A short write counts as failure even if WriteFile reports success.
  static bool Write(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
};

TEST_F(FileTest, CreateNewIsExclusive) {
  std::string path = PathOf("new.dat");
  HANDLE first = Open(path, GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // Success must set the last error too; callers can then read it without clearing it first.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // The first handle is still open here, and the answer must be that the name exists, not that the
  // file is in use.
  EXPECT_EQ(Open(path, GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CloseHandle(first));

  // A planted symbolic link is an existing name too: nothing is created through it.
  std::string target = PathOf("elsewhere.dat");
  // The link dangles: its target does not exist. An open that followed it would create the target,
  // which the access check below rules out.
  ASSERT_EQ(symlink(target.c_str(), PathOf("link.dat").c_str()), 0);
  EXPECT_EQ(Open(PathOf("link.dat"), GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_NE(access(target.c_str(), F_OK), 0);
}

// One row of the table. The last error is checked for successful opens as well, since
// ERROR_ALREADY_EXISTS is how CREATE_ALWAYS and OPEN_ALWAYS tell that the file was there. The
// final content matters only for rows that open.
struct DispositionCase {
  const char* name;
  DWORD disposition;
  bool file_exists;
  bool opens;
  DWORD last_error;
  const char* content_after;  // of the file once the handle has written "new" and closed
};

class Dispositions : public FileTest, public testing::WithParamInterface<DispositionCase> {};

// Writing "new" over the start of "old and longer content" tells truncation from keeping: a
// truncated file holds "new", a kept one "new and longer content".
TEST_P(Dispositions, OpenCreateOrTruncateAsAsked) {
  const DispositionCase& c = GetParam();
  std::string path = PathOf("file.dat");
  if (c.file_exists) WriteAll(path, "old and longer content");
  HANDLE file = Open(path, GENERIC_WRITE, c.disposition);
  // This comes before any other call so that the value is still the one from the open.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.last_error));
  if (!c.opens) {
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    return;
  }
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(file, "new"));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(ReadAll(path), c.content_after);
}

// The lambda turns each row's name into the test's name, so names must be unique and consist of
// letters, digits or underscores. The value 9 matches none of the dispositions and must be refused
// although the file exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dispositions,
    testing::Values(
        DispositionCase{"CreateAlwaysNew", CREATE_ALWAYS, false, true, ERROR_SUCCESS, "new"},
        DispositionCase{"CreateAlwaysTruncates", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS,
                        "new"},
        DispositionCase{"OpenAlwaysNew", OPEN_ALWAYS, false, true, ERROR_SUCCESS, "new"},
        DispositionCase{"OpenAlwaysKeeps", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS,
                        "new and longer content"},
        DispositionCase{"OpenExistingKeeps", OPEN_EXISTING, true, true, ERROR_SUCCESS,
                        "new and longer content"},
        DispositionCase{"OpenExistingMissing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        ""},
        DispositionCase{"TruncateExisting", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, "new"},
        DispositionCase{"TruncateMissing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
                        ""},
        DispositionCase{"Unknown", 9, true, false, ERROR_INVALID_PARAMETER, ""}),
    [](const testing::TestParamInfo<DispositionCase>& info) { return info.param.name; });

// The two errors tell a missing parent folder from a missing file in an existing folder.
TEST_F(FileTest, MissingFolderIsPathNotFound) {
  EXPECT_EQ(Open(PathOf("no/such/file.dat"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(Open(PathOf("file.dat"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileTest, ReadsWritesAndMovesThePosition) {
  HANDLE file = Open(PathOf("rw.dat"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(Write(file, "0123456789"));
  // The start value of 7 shows that the high half of the size is really written as 0.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 10u);
  EXPECT_EQ(high, 0u);

  // The position moves to 2, then by 3 to 5, then to 4 before the end of the 10 bytes, which is 6.
  // The read asks for 16 bytes and gets the 4 that remain.
  EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
  EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_CURRENT), 5u);
  EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "6789");
  // At the end a read succeeds with 0 bytes.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr));
  EXPECT_EQ(read, 0u);

  // A position before the start is refused. INVALID_SET_FILE_POINTER can also be the low half of a
  // valid position, so callers need the last error to be certain.
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  // The file is cut at the current position, so the seek to 4 just above decides that "0123"
  // remains.
  EXPECT_TRUE(SetEndOfFile(file));
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(ReadAll(PathOf("rw.dat")), "0123");
}

TEST_F(FileTest, HandlesAreCheckedForLifeAndAccess) {
  HANDLE file = Open(PathOf("a.dat"), GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char byte;
  // The counts start at 5 to show that a failed call sets them to 0, so a caller that ignores the
  // result does not use stale data.
  DWORD read = 5;
  // The handle is alive but was opened for writing only, hence access denied and not an invalid
  // handle.
  EXPECT_FALSE(ReadFile(file, &byte, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(read, 0u);
  ASSERT_TRUE(CloseHandle(file));

  // The closed handle, the invalid value and a non-file value all resolve to nothing.
  for (HANDLE stale : {file, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x1234)}) {
    DWORD written = 5;
    EXPECT_FALSE(WriteFile(stale, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(written, 0u);
    // Closing an already closed handle must fail as well, without touching some other open file.
    EXPECT_FALSE(CloseHandle(stale));
  }
}

TEST_F(FileTest, OnlyRegularFilesOpen) {
  // A folder exists, so the answer is access denied and not file not found.
  EXPECT_EQ(Open(folder_, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A FIFO with no reader would block an ordinary open forever.
  ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
  // Both directions are tried, as a plain POSIX open of a FIFO waits for the other end. A blocking
  // open would hang the test instead of failing it.
  EXPECT_EQ(Open(PathOf("fifo"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(PathOf("fifo"), GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
}

TEST_F(FileTest, BackslashesSeparatePathsAndGbkNamesAreUtf8OnDisk) {
  ASSERT_EQ(mkdir(PathOf("sub").c_str(), 0700), 0);
  // "二维码.jpg" in GBK, in a folder named with backslashes.
  std::string gbk_name = "\xB6\xFE\xCE\xAC\xC2\xEB.jpg";
  // The path mixes both separators: the folder comes with slashes and the rest is joined with
  // backslashes.
  HANDLE file = Open(folder_ + "\\sub\\" + gbk_name, GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(file, "jpeg"));
  EXPECT_TRUE(CloseHandle(file));
  // The file is looked up by its UTF-8 name, which shows that the name was converted and not
  // stored as raw GBK bytes.
  EXPECT_EQ(ReadAll(PathOf("sub/\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81.jpg")), "jpeg");

  // In GBK the byte 0x5C can be the second half of a character (here 9A 5C): it is part of
  // the name, never a separator.
  std::string with_5c_trail = "\x9A\x5C.txt";
  // If 5C were taken as a separator, the call would look for a folder named by the lone byte 9A
  // and fail.
  file = Open(PathOf(with_5c_trail), GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(GetFileAttributesA(PathOf(with_5c_trail).c_str()), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileTest, InvalidGbkNamesAreRefused) {
  // 81 is a lead byte and the "." after it cannot complete a character, so the name has no Unicode
  // form. It is refused rather than created with a replacement character.
  EXPECT_EQ(Open(PathOf("bad\x81.txt"), GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_EQ(Open("", GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // Open takes a std::string and cannot pass null, so CreateFileA is called directly.
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Runs in a child process: the file-size limit and the ignored SIGXFSZ must not leak into the
// other tests. The exit status carries what the child saw.
int WriteUnderSizeLimit(const std::string& path) {
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // return an error that the layer can report.
  signal(SIGXFSZ, SIG_IGN);
  // Both the soft and the hard limit are 1000 bytes. An unprivileged process cannot raise a hard
  // limit again, so this cannot be undone after the test.
  rlimit limit{1000, 1000};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 11;
  std::vector<char> bytes(4096, 'q');
  DWORD written = 0;
  // Of the 4096 bytes only 1000 fit. The call must fail and still report those 1000, and the other
  // 3096 are never written.
  if (WriteFile(file, bytes.data(), 4096, &written, nullptr)) return 12;
  if (written != 1000) return 13;
  // Reaching the size limit is reported like a full disk.
  if (GetLastError() != static_cast<DWORD>(ERROR_HANDLE_DISK_FULL)) return 14;
  CloseHandle(file);
  return 0;
}

TEST_F(FileTest, AShortWriteFailsAndReportsTheBytesWritten) {
  std::string path = PathOf("limited.dat");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it neither returns into the test runner nor runs exit
  // handlers or flushes output buffers copied from the parent.
  if (child == 0) _exit(WriteUnderSizeLimit(path));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Death by a signal is told apart from a failed step; a nonzero exit status from 10 to 14 names
  // the step.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(path), std::string(1000, 'q'));
}

TEST_F(FileTest, MoveReplacesOnlyWhenAsked) {
  std::string from = PathOf("from.dat");
  std::string to = PathOf("to.dat");
  WriteAll(from, "fresh");
  WriteAll(to, "old content");
  // Without the replace flag an existing target stops the move, and the two reads below confirm
  // that neither file changed.
  EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(ReadAll(from), "fresh");
  EXPECT_EQ(ReadAll(to), "old content");

  EXPECT_TRUE(
      MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadAll(to), "fresh");
  EXPECT_EQ(GetFileAttributesA(from.c_str()), INVALID_FILE_ATTRIBUTES);

  // The source is gone after the move above. The failure must leave the target alone, since the
  // next move still finds "fresh" in it.
  EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(MoveFileExA(to.c_str(), PathOf("third.dat").c_str(), 0));
  EXPECT_EQ(ReadAll(PathOf("third.dat")), "fresh");
}

TEST_F(FileTest, AnOpenFileTellsItsFinalPathAndLinkCount) {
  // The folder's own path may contain symbolic links, so it is made canonical first; otherwise it
  // could differ from the final path reported for the handle.
  const std::string real = std::filesystem::canonical(folder_).string() + "/real.dat";
  WriteAll(real, "12345");
  // The link's target is relative and is resolved from the folder that holds the link, not from
  // the working directory.
  ASSERT_EQ(symlink("real.dat", PathOf("link.dat").c_str()), 0);
  HANDLE file = Open(PathOf("link.dat"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);

  // The size needed first (with the NUL), then the path through the link.
  const DWORD needed = GetFinalPathNameByHandleA(file, nullptr, 0, 0);
  EXPECT_EQ(needed, real.size() + 1);
  std::string path(needed, '\0');
  // The two results count differently: with too little room the size includes the NUL, on success
  // the length leaves it out. For a path of 20 characters they are 21 and 20.
  EXPECT_EQ(GetFinalPathNameByHandleA(file, path.data(), needed, 0), real.size());
  // The string still holds the NUL as its last element, so it is compared through c_str, which
  // stops there.
  EXPECT_EQ(path.c_str(), real);

  BY_HANDLE_FILE_INFORMATION info{};
  ASSERT_TRUE(GetFileInformationByHandle(file, &info));
  EXPECT_EQ(info.nNumberOfLinks, 1u);
  EXPECT_EQ(info.nFileSizeLow, 5u);
  // A second hard link is added while the handle is open, so the count must be read afresh from
  // the file and not remembered from the open.
  ASSERT_EQ(link(real.c_str(), PathOf("second.dat").c_str()), 0);
  ASSERT_TRUE(GetFileInformationByHandle(file, &info));
  EXPECT_EQ(info.nNumberOfLinks, 2u);

  // Once every name is gone the file has no path.
  unlink(real.c_str());
  unlink(PathOf("second.dat").c_str());
  // The open handle keeps the file itself alive, so the handle stays valid and only the path
  // lookup fails.
  EXPECT_EQ(GetFinalPathNameByHandleA(file, path.data(), needed, 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  CloseHandle(file);
}

TEST_F(FileTest, ReplaceTakesTheReplacedFilesModeAndRefusesWhatItCannotDo) {
  const std::string replaced = PathOf("replaced.dat");
  const std::string replacement = PathOf("replacement.dat");
  WriteAll(replaced, "old");
  WriteAll(replacement, "new");
  // The modes are set explicitly, free of the umask, and differ, so the final mode shows which
  // file it came from.
  ASSERT_EQ(chmod(replaced.c_str(), 0640), 0);
  ASSERT_EQ(chmod(replacement.c_str(), 0666), 0);

  // A backup name is not supported and has to be refused before anything is moved.
  EXPECT_FALSE(ReplaceFileA(replaced.c_str(), replacement.c_str(), PathOf("backup").c_str(), 0,
                            nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(ReplaceFileA(PathOf("missing.dat").c_str(), replacement.c_str(), nullptr, 0, nullptr,
                            nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // After both refusals the two files must be exactly as they were.
  EXPECT_EQ(ReadAll(replaced), "old");
  EXPECT_EQ(ReadAll(replacement), "new");

  EXPECT_TRUE(ReplaceFileA(replaced.c_str(), replacement.c_str(), nullptr,
                           REPLACEFILE_WRITE_THROUGH, nullptr, nullptr));
  EXPECT_EQ(ReadAll(replaced), "new");
  // The replacement is moved and not copied, so its old name is gone.
  EXPECT_EQ(access(replacement.c_str(), F_OK), -1);
  struct stat info {};
  ASSERT_EQ(stat(replaced.c_str(), &info), 0);
  // The mask drops the file-type bits. The content is the new file's, but the mode is the 0640 of
  // the file it replaced, not 0666.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileTest, DeleteAndAttributes) {
  std::string path = PathOf("gone.dat");
  WriteAll(path, "x");
  EXPECT_EQ(GetFileAttributesA(path.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA(folder_.c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Deleting a missing file is an error, not a silent success.
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // DeleteFileA must not remove folders; here the folder is the fixture's own.
  EXPECT_FALSE(DeleteFileA(folder_.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
