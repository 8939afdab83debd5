#include "caret.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte below 0x20 and DEL is a control character, shown as the caret and the character
// 0x40 away from it (^M for CR, ^[ for escape, ^? for DEL); no other byte is one.
TEST(Caret, EveryControlCharacterAndNoOther) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        auto byte = static_cast<unsigned char>(b);
        const bool control = b < 0x20 || b == 0x7F;
        EXPECT_EQ(is_control(byte), control);
        if (control) {
            const std::string want = {'^', static_cast<char>(b ^ 0x40)};
            EXPECT_EQ(std::string(caret_form(byte)), want);
        }
    }
}

} // namespace
