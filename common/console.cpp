#include "console.h"

#include "sys_file.h"

// What both platforms' consoles do alike: the buffer goes out through the one write loop.

console::~console() {
    flush();
}

bool console::flush() {
    if (len_ > 0 && !failed_ && !write_all(fd_, buffer_.data(), len_)) {
        failed_ = true;
    }
    len_ = 0;
    return !failed_;
}
