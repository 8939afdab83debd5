#include "console_input.h"

#include "sys_file.h"

// A terminal hands over the bytes that were typed, like any other file.
std::ptrdiff_t read_input(int fd, char* data, std::size_t size) {
    return sys_read(fd, data, size);
}
