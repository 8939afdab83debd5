#pragma once
// The one loop that hands bytes to the system, for files and the console alike.

#include <cstddef>

/// Writes all size bytes of data to fd, retrying short and interrupted writes; false when a
/// write fails or writes nothing.
bool write_all(int fd, const char* data, std::size_t size);
