// The table of operations: each code finds its own row, and no other code
// finds one.
#include <gtest/gtest.h>

#include "operations/Operation.h"

namespace {

TEST(OperationTable, EachCodeFindsItsOwnRow) {
    size_t count = 0;
    const OperationRow* rows = operationRows(&count);
    ASSERT_EQ(count, 4u);
    for (int code = 0; code < 4; ++code) {
        const OperationRow* row = findOperation(code);
        ASSERT_NE(row, nullptr) << code;
        EXPECT_EQ(row->operation, code);
        EXPECT_EQ(row, &rows[code]);
        EXPECT_EQ(&operationRow(row->operation), row);
        ASSERT_GE(row->stepCount, 1u) << code;
        ASSERT_LE(row->stepCount, kMaxScriptSteps) << code;
        for (size_t i = 0; i < row->stepCount; ++i) {
            const ScriptStep& step = row->steps[i];
            EXPECT_TRUE(step.before && step.entry && step.after) << code << " step " << i;
        }
    }
    for (int code : {-1, 4, 7, 1 << 30}) {
        EXPECT_EQ(findOperation(code), nullptr) << code;
    }
}

}  // namespace
