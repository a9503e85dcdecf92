// SPDX-License-Identifier: MIT
#include <fraclit/number.hpp>
#include <fraclit/string.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using fraclit::NumberStatus;

// Checks that refusalReason and translateNumber agree on what counts as a literal: a reason is
// expected exactly when the translation's status is invalid. One parameterised test runs over both
// the faulty texts and the good ones, and also compares the wording where there is a fault. The
// last test repeats the comparison while it changes WHITE_SPACE, a global that the library reads,
// and so has to put it back before it ends.
struct RefusalCase {
    // Owns its characters and knows its length, so a row can hold a NUL byte in the middle.
    std::string text;
    const char* reason; // nullptr: a literal, for which no reason is found
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << '"' << c.text << '"';
}

class RefusalReason : public testing::TestWithParam<RefusalCase> {};

// The reason agrees with the translation: a text with a reason is invalid,
// and a text without one translates.
TEST_P(RefusalReason, NamesTheFirstFaultAndAgreesWithTheTranslation) {
    const RefusalCase& c = GetParam();
    const char* reason = fraclit::refusalReason(c.text);
    if (c.reason == nullptr) {
        // The message is evaluated only when the check fails, and reason is then not null.
        EXPECT_EQ(reason, nullptr) << reason;
    } else {
        ASSERT_NE(reason, nullptr);
        EXPECT_STREQ(reason, c.reason);
    }
    NumberStatus status{};
    (void)fraclit::translateNumber(std::string_view(c.text), status);
    // Checks both directions at once. Being out of range is not being invalid: 1.2e20 has no
    // reason, so its status must be something else.
    EXPECT_EQ(status == NumberStatus::invalid, c.reason != nullptr);
}

// The row with the NUL splits its literal because "\02" would be read as a single octal escape.
// The length 3 is given because construction from a bare pointer would stop at the NUL and leave
// just "1".
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusalReason,
    testing::Values(
        RefusalCase{"1.2E3", "the exponent marker is a lower-case 'e'"},
        RefusalCase{"+5", "a leading '+' is not allowed (write the number without it)"},
        RefusalCase{"1e+", "the exponent needs digits after the 'e'"},
        RefusalCase{"1,299.00", "',' is not allowed (write digits without grouping; ',' is the "
                                "decimal separator only where the decimal comma is chosen)"},
        RefusalCase{"1.", "a full stop needs digits after it (drop it, or write a 0 after it)"},
        RefusalCase{".", "a full stop needs digits after it"}, RefusalCase{"", "the text is empty"},
        RefusalCase{" \t ", "the text holds only spaces"},
        RefusalCase{"1 2", "spaces inside the number are not allowed"},
        RefusalCase{"-inf", "infinity and NaN have no fraction"},
        RefusalCase{"NaN", "infinity and NaN have no fraction"},
        RefusalCase{"0x10", "hexadecimal is not read (write the value in decimal digits)"},
        RefusalCase{"12abc", "unexpected characters after the number"},
        RefusalCase{"1e", "the exponent needs digits after the 'e'"},
        RefusalCase{"-x", "a '-' needs a digit or '.' after it"},
        RefusalCase{"x", "a literal starts with a digit, '-' or '.'"},
        RefusalCase{std::string("1\0"
                                "2",
                                3),
                    "a NUL byte is not allowed"},
        RefusalCase{"\xc2\xbd", "a byte that isn't ASCII is not allowed (only the ASCII digits, "
                                "'-', '.' and 'e' make a literal)"}));

INSTANTIATE_TEST_SUITE_P(Literals, RefusalReason,
                         testing::Values(RefusalCase{"1.25", nullptr},
                                         RefusalCase{" -.5e-2\n", nullptr},
                                         RefusalCase{"1.2e20", nullptr},
                                         RefusalCase{"00012", nullptr}));

// Under another trim set the translation still admits the pattern's own
// spaces at either end, and the reason agrees with it: none for a literal.
TEST(RefusalReasonUnderAnotherTrimSet, AgreesWithTheTranslation) {
    // Saving the pointer is enough, as the test replaces the pointer and leaves the characters
    // alone.
    const char* const saved = fraclit::WHITE_SPACE;
    // The cast gives the three elements one type; a bare nullptr would keep the list's type from
    // being deduced.
    for (const char* set : {"x", "", static_cast<const char*>(nullptr)}) {
        fraclit::WHITE_SPACE = set;
        for (const RefusalCase& c : {RefusalCase{" 1.5 ", nullptr}, RefusalCase{"  -2e1", nullptr},
                                     RefusalCase{"1 2", "spaces inside the number are not allowed"},
                                     RefusalCase{"\t1.5", nullptr}}) {
            const char* reason = fraclit::refusalReason(c.text);
            NumberStatus status{};
            (void)fraclit::translateNumber(std::string_view(c.text), status);
            EXPECT_EQ(reason != nullptr, status == NumberStatus::invalid)
                << '"' << c.text << "\" under " << (set == nullptr ? "nullptr" : set) << ": "
                << (reason == nullptr ? "no reason" : reason);
            if (c.reason != nullptr) {
                EXPECT_STREQ(reason, c.reason);
            }
        }
    }
    // Both kinds of trimming are needed here: the set removes the x's, and the spaces they
    // enclosed are then admitted by the pattern.
    fraclit::WHITE_SPACE = "x";
    EXPECT_EQ(fraclit::refusalReason(std::string_view("xx  1.5  xx")), nullptr);
    // The checks above are EXPECTs, which don't return early, so this line is reached even after a
    // failure. An ASSERT before it could leave the changed set to later tests in the same process.
    fraclit::WHITE_SPACE = saved;
}

} // namespace
