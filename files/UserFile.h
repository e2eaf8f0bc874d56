// Reading a file the user names: the one way the program and its components open such a file
// for reading. Only a file on a disk is handed on: a name that leads to a device (a serial
// port, a terminal, the null device), a pipe, a socket or a file the system makes up as it is
// read (a process's state under /proc) is refused before its bytes are read, with the reason,
// where a read of it could wait for good. The name is taken as it is: "com1.asm" in a folder
// is that folder's file, never the serial port. Plain Win32: the components use it too.
#pragma once
#include <windows.h>
#include <string>

namespace vt {

// The name leads to a device, a pipe or a socket (an application's own code: SystemErrorText
// says it).
const DWORD kErrorNotAFile = 0x20000000u | 0x5647u;
// The name leads to a file the system makes up as it is read.
const DWORD kErrorMadeUpFile = 0x20000000u | 0x5648u;

// Opens the file for reading, its handle shared with others as share allows (FILE_SHARE_*):
// 0 with *file set (the caller closes it), or the error with *file INVALID_HANDLE_VALUE. What
// it hands on reads to its end without waiting on anything but the disk.
DWORD OpenUserFile(const char* path, DWORD share, HANDLE* file);

// The whole file into bytes: 0 or the error (a missing file is ERROR_FILE_NOT_FOUND, one of
// more than 1 GB ERROR_FILE_TOO_LARGE).
DWORD ReadUserFile(const char* path, std::string& bytes);

// The reason the user is told for an error of OpenUserFile that says what the name leads
// to; "" for any other error.
std::string NotAFileReason(DWORD error);

} // namespace vt
