#pragma once
// The console of both programs: standard output. On a terminal (a Windows console) every
// print shows at once, bytes 0x80 to 0xFF appear as their code page 437 characters and the
// screen clear is a real one; anywhere else the bytes go out as they are, buffered, and the
// screen clear writes nothing. Only on Windows does a redirected console get each LF as CR LF,
// as DOS text mode wrote it; nothing else is ever translated.

#include "write_buffer.h"

#include <string_view>

class console {
  public:
    /// Decides once whether fd is a terminal or a Windows console.
    explicit console(int fd = 1);
    console(const console&) = delete;
    console& operator=(const console&) = delete;
    ~console() { flush(); }

    void print(std::string_view bytes) {
        // One byte bound for the buffer, as each progress mark of the scan is, is queued here
        // without a call. An LF goes the whole way, since on Windows it becomes CR LF.
        if (bytes.size() == 1 && !terminal_ && bytes[0] != '\n') {
            out_.put(bytes[0]);
            line_open_ = true;
            return;
        }
        if (!bytes.empty()) {
            line_open_ = bytes.back() != '\n';
        }
        print_any(bytes);
    }
    /// Blanks the screen and puts the cursor at the top-left corner.
    void clear_screen();
    /// Writes what is buffered; false when any console write has failed.
    bool flush() { return out_.flush(); }
    /// Why a console write failed: an errno value.
    int error() const { return out_.error(); }
    /// Whether the console is a terminal (a Windows console), which shows every print at once.
    bool is_terminal() const { return terminal_; }
    /// Whether what was printed last left its line open, the cursor not at a line's start.
    bool line_open() const { return line_open_; }

  private:
    void print_any(std::string_view bytes);

    bool terminal_;
    bool line_open_ = false;
    write_buffer<8192> out_;
};
