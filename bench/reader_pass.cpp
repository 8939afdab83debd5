// reader_pass: counts the lines of a file as the scan reads them, through the project's own
// reader, and does nothing else with them: the reading part of a run, to set beside the
// memchr limit.

#include "text_file.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2) {
        (void)std::fputs("usage: reader_pass FILE\n", stderr);
        return 2;
    }
    text_reader in;
    if (!in.open(argv[1])) {
        (void)std::fprintf(stderr, "reader_pass: cannot open %s\n", argv[1]);
        return 1;
    }
    // The scan asks for at most 80 characters a line.
    unsigned long long lines = 0;
    in.take_lines(80, [&](std::string_view, bool) { ++lines; });
    (void)std::printf("%llu\n", lines);
    return in.close() ? 0 : 1;
}
