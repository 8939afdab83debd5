#include "caret.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Every byte below 0x20 and DEL is a control character, shown as the caret and the character
// 0x40 away from it (^M for CR, ^[ for escape, ^? for DEL); no other byte is one.
TEST(Caret, EveryControlCharacterAndNoOther) {
    const std::map<int, std::string> controls = {
        {0x00, "^@"}, {0x01, "^A"}, {0x02, "^B"}, {0x03, "^C"}, {0x04, "^D"},  {0x05, "^E"},
        {0x06, "^F"}, {0x07, "^G"}, {0x08, "^H"}, {0x09, "^I"}, {0x0A, "^J"},  {0x0B, "^K"},
        {0x0C, "^L"}, {0x0D, "^M"}, {0x0E, "^N"}, {0x0F, "^O"}, {0x10, "^P"},  {0x11, "^Q"},
        {0x12, "^R"}, {0x13, "^S"}, {0x14, "^T"}, {0x15, "^U"}, {0x16, "^V"},  {0x17, "^W"},
        {0x18, "^X"}, {0x19, "^Y"}, {0x1A, "^Z"}, {0x1B, "^["}, {0x1C, "^\\"}, {0x1D, "^]"},
        {0x1E, "^^"}, {0x1F, "^_"}, {0x7F, "^?"},
    };
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        auto byte = static_cast<unsigned char>(b);
        const auto control = controls.find(b);
        EXPECT_EQ(is_control(byte), control != controls.end());
        if (control != controls.end()) {
            EXPECT_EQ(std::string(caret_form(byte)), control->second);
        }
    }
}

} // namespace
