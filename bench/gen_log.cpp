// gen_log: writes a synthetic daily log of at least BYTES bytes to standard output and its
// counts to standard error. BYTES may end in k, M or G (powers of 1000); SEED defaults to 1.

#include "log_gen.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

bool parse_size(const char* text, std::uint64_t& size) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(text, &end, 10);
    if (end == text) {
        return false;
    }
    std::uint64_t unit = 1;
    switch (*end) {
    case '\0':
        break;
    case 'k':
        unit = 1000;
        ++end;
        break;
    case 'M':
        unit = 1000000;
        ++end;
        break;
    case 'G':
        unit = 1000000000;
        ++end;
        break;
    default:
        return false;
    }
    size = n * unit;
    return *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t size = 0;
    std::uint64_t seed = 1;
    if (argc < 2 || argc > 3 || !parse_size(argv[1], size) ||
        (argc == 3 && !parse_size(argv[2], seed))) {
        (void)std::fputs("usage: gen_log BYTES [SEED] > FILE\n", stderr);
        return 2;
    }
    static char buffer[1 << 20];
    (void)std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    log_counts c;
    bool ok = write_daily_log(stdout, size, seed, c);
    ok &= std::fflush(stdout) == 0;
    (void)std::fprintf(stderr,
                       "bytes %" PRIu64 " lines %" PRIu64 " calls %" PRIu64 " new_users %" PRIu64
                       " errors %" PRIu64 " long_lines %" PRIu64 "\n",
                       c.bytes, c.lines, c.calls, c.new_users, c.errors, c.long_lines);
    if (!ok) {
        (void)std::fputs("gen_log: write failed\n", stderr);
        return 1;
    }
    return 0;
}
