// Paths, folders and whole files: working folder, listings, reading and atomic writing.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Ivra
{
// Longest path handed to the system; longer paths are refused, never truncated.
constexpr std::size_t max_path_length = 4096;

std::string get_executable_path();
std::string get_working_directory();
void set_working_directory(const std::string& path);
void change_to_executable_directory();

bool file_exists(const std::string& path);
// Whole text file; a carriage return before a line feed is dropped. Throws when unreadable.
std::string read_file(const std::string& path);
// The same text; `zero_byte` is set to where the zero byte that ended it lies in it (its
// size), or std::string::npos when the file has none.
std::string read_file(const std::string& path, std::size_t& zero_byte);
// Line and column (from 1) of the place `offset` bytes into the text.
std::pair<std::size_t, std::size_t> text_place(const std::string& text, std::size_t offset);
// Lines without their line feed (a carriage return stays); empty when unreadable.
std::vector<std::string> read_lines(const std::string& path);
void copy_file(const std::string& destination, const std::string& source);
// Writes a temporary file beside path and renames it over path; false on any failure.
bool write_file_atomic(const std::string& path, const std::string& content);
// Renames path to the first free name of path + ".bad", ".bad.1", ".bad.2", ..., so that a
// file kept aside earlier stays as it was; the name taken, or empty (and `error` set) on failure.
std::string keep_file_aside(const std::string& path, std::string& error);
// One folder, parents not created; false when it exists or cannot be made.
bool create_directory(const std::string& path);

// Names sorted bytewise. filter: extensions split at ';', a leading '.' optional, "*" for all.
std::vector<std::string> get_files_in_folder(const std::string& folder, const std::string& filter);
// Sub-folder names sorted bytewise, "." and ".." included.
std::vector<std::string> get_folders_in_folder(const std::string& folder);

std::string get_extension(const std::string& path);
std::string get_file_stem(const std::string& path);
std::string get_folder(const std::string& path);
bool ends_with(const std::string& text, const std::string& suffix);

std::string get_environment_variable(const std::string& name);
// First folder of folders, then of PATH, holding an executable called name; "" when none.
std::string find_program(const std::string& name, const std::vector<std::string>& folders);
}  // namespace Ivra
