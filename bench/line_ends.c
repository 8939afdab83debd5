/* line_ends: counts the line ends of a file by reading it in 1 MiB blocks and finding each
 * LF with memchr. It is the practical limit of any scan that has to stop at every line. */

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static char block[1 << 20];

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: line_ends FILE\n", stderr);
        return 2;
    }
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    unsigned long long lines = 0;
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) {
        const char* p = block;
        const char* end = block + n;
        while ((p = memchr(p, '\n', (size_t)(end - p))) != NULL) {
            ++lines;
            ++p;
        }
    }
    if (n < 0) {
        perror(argv[1]);
        return 1;
    }
    close(fd);
    printf("%llu\n", lines);
    return 0;
}
