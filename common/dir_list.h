#pragma once
// The names in a directory that fit a pattern, letters matched without regard to ASCII case,
// as DOS matched them: the board may write 122494.LOG where the run names 122494.log.

#include <functional>
#include <string_view>

/// True when name fits pattern: each '#' of pattern stands for one ASCII digit, every other
/// character for itself in either ASCII case.
bool fits_name_pattern(std::string_view name, std::string_view pattern);

/// Calls found with the name of every entry of directory dir (the current directory when dir
/// is empty, and found as DOS finds a name) that fits pattern, in no set order; false when dir
/// cannot be listed.
bool list_directory(const char* dir, std::string_view pattern,
                    const std::function<void(std::string_view name)>& found);
