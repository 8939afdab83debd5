# Writes a text file with CR LF line ends, as Notepad and every other Windows tool expect:
#   cmake -DIN=README.md -DOUT=README.txt -P crlf.cmake
# A line that ends in CR LF already keeps it, so a checkout with Windows line ends converts
# to the same bytes.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
