// Kernel services of the Win32-style API: files, paths, the current directory, the module path,
// global memory blocks, code-page conversion (the ANSI code page is GBK), the last-error value
// and a few process and thread calls.
//
// Paths: this layer runs on Linux, where "/" separates path components. Every call that takes a
// path also accepts "\\" and turns it into "/", so Windows-style paths built by the program work.
// Every call that returns a path (GetModuleFileNameA, GetCurrentDirectoryA, GetTempPathA,
// GetTempFileNameA) returns it with "/". Code that cuts a path at its last separator must
// therefore look for "/" as well as "\\". Paths are ANSI (GBK) text on this surface and UTF-8 on
// the file system; a path that cannot be converted exactly fails with ERROR_NO_UNICODE_TRANSLATION
// instead of naming some other file.
#pragma once

#include "platform/win32/types.h"

typedef void* PVOID;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;
typedef const CHAR* LPCCH;
typedef const WCHAR* LPCWCH;

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INFINITE 0xFFFFFFFFu

// ---- Last error -------------------------------------------------------------------------------

#define NO_ERROR 0L
#define ERROR_SUCCESS 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_DISCARDED 157L
#define ERROR_NOT_LOCKED 158L
#define ERROR_BUSY 170L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_DIRECTORY 267L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_IO_DEVICE 1117L
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#define ERROR_CANT_RESOLVE_FILENAME 1921L

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD dwErrCode);

// ---- Files ------------------------------------------------------------------------------------

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Only synchronous I/O is supported: calls that take an OVERLAPPED want NULL.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// CREATE_NEW is an exclusive create. New files get mode 0666 less the umask. Share modes are
// accepted and not enforced (other processes cannot be excluded on Linux); FILE_FLAG_* values in
// dwFlagsAndAttributes are ignored. Only regular files open: a directory, FIFO or device fails
// with ERROR_ACCESS_DENIED.
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
// Writes all bytes or fails; on failure *lpNumberOfBytesWritten holds the bytes that did reach
// the file (a full disk or a file-size limit can stop a write part way).
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
BOOL WINAPI FlushFileBuffers(HANDLE hFile);
DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                            DWORD dwMoveMethod);
BOOL WINAPI SetEndOfFile(HANDLE hFile);
// Closes a file or event handle. Any other handle (or a stale one) fails with
// ERROR_INVALID_HANDLE.
BOOL WINAPI CloseHandle(HANDLE hObject);

// Event objects, the one thing of this layer that another thread may use: a worker thread sets
// one when it is done, and the user-interface thread waits for it with
// MsgWaitForMultipleObjects while it goes on handling its messages.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                           BOOL bInitialState, LPCSTR lpName);
BOOL WINAPI SetEvent(HANDLE hEvent);
BOOL WINAPI ResetEvent(HANDLE hEvent);

BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
// rename(2): atomic. Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced
// (ERROR_ALREADY_EXISTS). MOVEFILE_WRITE_THROUGH also flushes the target's directory.
// MOVEFILE_COPY_ALLOWED is not supported: moving across file systems fails (ERROR_NOT_SAME_DEVICE).
BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);

// What GetFileInformationByHandle tells about an open file. The times are left zero, and the
// attributes are FILE_ATTRIBUTE_NORMAL or FILE_ATTRIBUTE_READONLY (no write permission bit).
struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
typedef BY_HANDLE_FILE_INFORMATION* LPBY_HANDLE_FILE_INFORMATION;
BOOL WINAPI GetFileInformationByHandle(HANDLE hFile,
                                       LPBY_HANDLE_FILE_INFORMATION lpFileInformation);

#define FILE_NAME_NORMALIZED 0x0u
#define VOLUME_NAME_DOS 0x0u
// The path the open file has now, every symbolic link resolved, with "/" and without Windows'
// "\\?\" prefix. Only FILE_NAME_NORMALIZED | VOLUME_NAME_DOS (0) is supported. A file that has
// been deleted since it was opened fails with ERROR_FILE_NOT_FOUND. Returns the length without
// the NUL, or the size needed including the NUL when the buffer is too small.
DWORD WINAPI GetFinalPathNameByHandleA(HANDLE hFile, LPSTR lpszFilePath, DWORD cchFilePath,
                                       DWORD dwFlags);

#define REPLACEFILE_WRITE_THROUGH 0x00000001u
#define REPLACEFILE_IGNORE_MERGE_ERRORS 0x00000002u
#define REPLACEFILE_IGNORE_ACL_ERRORS 0x00000004u
// Puts the replacement file in the place of the replaced one in one atomic rename, and the
// replacement takes on the replaced file's identity first: its permission bits, and its owner and
// group as far as this process may set them (a group it belongs to; any owner only for the
// superuser). Both must be in the same folder's file system; a symbolic link as the replaced
// name is replaced itself, so callers resolve it first (GetFinalPathNameByHandleA). A backup
// name is not supported (ERROR_INVALID_PARAMETER). REPLACEFILE_WRITE_THROUGH also flushes the
// folder; the other flags are accepted and have no effect. On failure both files are as before.
BOOL WINAPI ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName,
                         LPCSTR lpBackupFileName, DWORD dwReplaceFlags, LPVOID lpExclude,
                         LPVOID lpReserved);

// The system temporary folder ($TMPDIR, else /tmp) with a trailing "/". Returns the length
// without the NUL, or the size needed including the NUL when the buffer is too small.
DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
// Writes "<path>/<first 3 chars of prefix><4 hex digits>.TMP" to lpTempFileName (MAX_PATH
// bytes). uUnique 0: picks an unused number and creates the file exclusively with mode 0600;
// otherwise only builds the name from uUnique. Returns the number used, 0 on failure.
UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique,
                             LPSTR lpTempFileName);

// ---- Module, current directory ----------------------------------------------------------------

// The executable's path (from /proc/self/exe, with "/"). hModule must be NULL or the value of
// GetModuleHandleA(NULL). A buffer too small receives the truncated path with a NUL, the result
// is nSize and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// NULL: a non-null pseudo handle for the program itself. Named modules are not known (NULL,
// ERROR_MOD_NOT_FOUND).
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// Length without the NUL, or the size needed including the NUL when the buffer is too small.
DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName);

// ---- Global memory ----------------------------------------------------------------------------

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// HGLOBAL values are opaque table entries (never pointers); a freed handle stays invalid.
// Memory is always zero-filled. GMEM_MOVEABLE with 0 bytes gives a discarded block: size 0,
// GlobalLock returns NULL, GlobalReAlloc can give it memory. A block never moves while locked;
// a fixed block moves on growth only when GlobalReAlloc is passed GMEM_MOVEABLE (the handle stays
// the same, earlier GlobalLock pointers become invalid). GMEM_MODIFY is not supported.
HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
LPVOID WINAPI GlobalLock(HGLOBAL hMem);
// Non-zero while the block is still locked; 0 with NO_ERROR when it is unlocked now, 0 with
// ERROR_NOT_LOCKED when it was not locked.
BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
// NULL on success; the handle itself when it is not a live block.
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);

// ---- Code pages -------------------------------------------------------------------------------

// The ANSI code page of this layer is always GBK (936); CP_OEMCP and CP_THREAD_ACP mean it too.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_ERR_INVALID_CHARS 0x00000080u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

// cbMultiByte -1: the source is NUL-terminated and the count includes the terminating zero.
// cchWideChar 0: returns the size needed. Invalid input becomes U+FFFD unless
// MB_ERR_INVALID_CHARS is given (then 0 and ERROR_NO_UNICODE_TRANSLATION).
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
// Characters the code page cannot hold become lpDefaultChar's first byte (or "?") and set
// *lpUsedDefaultChar; for CP_UTF8 both must be NULL, and lone surrogates become U+FFFD.
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                               LPBOOL lpUsedDefaultChar);

int WINAPI lstrlenA(LPCSTR lpString);

// ---- Arithmetic -------------------------------------------------------------------------------

// nNumber * nNumerator / nDenominator with a 64-bit intermediate, rounded half away from zero;
// -1 when nDenominator is 0 or the result does not fit an int.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);

// ---- The process heap ------------------------------------------------------------------------

// The one heap of the process (the C library's allocator); never NULL.
HANDLE WINAPI GetProcessHeap();
// Hands the heap's free pages back to the system, so that memory freed in bulk (a closed
// window's bitmaps) stops counting against the process. Returns 0: the largest free block is
// not measured here. Fails with ERROR_INVALID_HANDLE for any handle but GetProcessHeap()'s.
SIZE_T WINAPI HeapCompact(HANDLE hHeap, DWORD dwFlags);

// ---- Process, threads, time -------------------------------------------------------------------

// Milliseconds since an arbitrary start (monotonic), wrapping after about 49.7 days.
DWORD WINAPI GetTickCount();
uint64_t WINAPI GetTickCount64();
void WINAPI Sleep(DWORD dwMilliseconds);
DWORD WINAPI GetCurrentThreadId();
DWORD WINAPI GetCurrentProcessId();
// Nothing in this system creates threads, so no thread handle exists: this always fails with
// ERROR_INVALID_HANDLE and terminates nothing.
BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode);
[[noreturn]] void WINAPI ExitProcess(UINT uExitCode);
