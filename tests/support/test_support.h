#pragma once

#include <string>

#include "stream/error_report.h"

// Files, folders and pipes for the tests, the same on every platform the tests run on.

// A temporary file holding `content`, read position at its start, removed when closed.
int memory_file(const std::string& content);

// Everything from the start of a descriptor's file; its position stays where it was.
std::string descriptor_contents(int descriptor);

void close_file(int descriptor);

// A pipe: ends[0] reads what ends[1] writes.
bool make_pipe(int ends[2]);
bool write_bytes(int descriptor, const std::string& bytes);

std::string file_contents(const std::string& path);

// "\n" as the program writes it.
std::string crlf(const std::string& text);

// A fresh empty directory under the system's temporary folder, removed with its files by
// remove_directory.
std::string make_temporary_directory();
void remove_directory(const std::string& path);

// Messages as sdof_frf writes them, into `descriptor`.
inline sdof_frf::error_channel sdof_frf_messages(int descriptor) { return {descriptor, "sdof_frf", "\r\n"}; }
