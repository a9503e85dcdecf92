// SPDX-License-Identifier: MIT
// Ratios whose parts pass 384 bits: their working space is the heap's, given
// back every time, and a refused allocation is out of memory in every
// method, never a value; the parts within 384 bits never allocate.
#include <fraclit/number.hpp>

#include "failing_heap.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using fraclit::Method;
using fraclit::NumberStatus;
using fraclit::Syntax;
using fraclit::TranslateOptions;

// Both limits are set whatever the method. 3/2 has a denominator within 10 and equals 6/4, so one
// expected value serves all four methods.
TranslateOptions methodOptions(Method method) {
    TranslateOptions options;
    options.method = method;
    options.syntax = Syntax::python;
    options.maxDenominator = 10;
    options.denominator = 4;
    return options;
}

constexpr Method METHODS[] = {Method::continuedFraction, Method::exact, Method::bounded,
                              Method::grid};

// 3 × 10^200 + 3 over 2 × 10^200 + 2: 3/2 in parts of 201 digits.
std::string threeHalvesInLongParts() {
    // Both parts are multiples of 10^200 + 1, so the ratio is exactly 3/2, but each part takes 666
    // bits as written, well past 384.
    return "3" + std::string(199, '0') + "3/2" + std::string(199, '0') + "2";
}

TEST(HugeRatio, LongPartsGiveTheValue) {
    const std::string text = threeHalvesInLongParts();
    for (const Method method : METHODS) {
        const fraclit::Translation got = fraclit::translate(text, methodOptions(method));
        EXPECT_EQ(got.status, NumberStatus::ok) << static_cast<int>(method);
        const fraclit::Fraction expected = fraclit::Fraction{3, 2};
        EXPECT_EQ(got.fraction, expected) << static_cast<int>(method);
    }
}

TEST(HugeRatio, ARefusedHeapIsOutOfMemoryAndNothingLeaks) {
    const std::string text = threeHalvesInLongParts();
    (void)fraclit::translate("1", TranslateOptions{}); // the pattern compiled first
    for (const Method method : METHODS) {
        fraclit::Translation got{};
        {
            // EVERY refuses each allocation. The text was built before this point, so only the
            // translation runs short of memory, and the result is copied out before the heap's
            // scope ends.
            fraclit::test::FailingHeap heap(fraclit::test::FailingHeap::EVERY);
            got = fraclit::translate(text, methodOptions(method));
        }
        EXPECT_EQ(got.status, NumberStatus::outOfMemory) << static_cast<int>(method);
        // A failure leaves {0, 0}, which cannot be mistaken for a translated value.
        EXPECT_EQ(got.fraction, (fraclit::Fraction{0, 0}));
    }
    // The same translations again with nothing refused. At least one allocation shows that the
    // heap really was used, and no live block after translate returns shows that it was all given
    // back.
    for (const Method method : METHODS) {
        NumberStatus status = NumberStatus::invalid;
        long live = -1;
        long allocations = 0;
        {
            fraclit::test::FailingHeap heap(0);
            status = fraclit::translate(text, methodOptions(method)).status;
            live = heap.liveBlocks();
            allocations = heap.allocations();
        }
        EXPECT_EQ(status, NumberStatus::ok) << static_cast<int>(method);
        EXPECT_EQ(live, 0) << static_cast<int>(method);
        EXPECT_GE(allocations, 1) << static_cast<int>(method);
    }
}

// Parts of 90 digits (299 bits): within what every method holds.
TEST(HugeRatio, PartsWithin384BitsNeverAllocate) {
    // Each part is its digit, 88 zeros and the digit again; the common factor is 10^89 + 1, so the
    // value is again 3/2.
    const std::string text = "3" + std::string(88, '0') + "3/2" + std::string(88, '0') + "2";
    (void)fraclit::translate("1", TranslateOptions{});
    for (const Method method : METHODS) {
        NumberStatus status = NumberStatus::invalid;
        // Starts as true, so the check below passes only if the heap was really asked. As every
        // allocation would be refused and noted, false means that none was attempted.
        bool refused = true;
        {
            fraclit::test::FailingHeap heap(fraclit::test::FailingHeap::EVERY);
            status = fraclit::translate(text, methodOptions(method)).status;
            refused = heap.refused();
        }
        EXPECT_EQ(status, NumberStatus::ok) << static_cast<int>(method);
        EXPECT_FALSE(refused) << static_cast<int>(method);
    }
}

} // namespace
