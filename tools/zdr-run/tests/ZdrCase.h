#pragma once
// One row of a zdr-run table: code, whether it is an expression, and the exact
// output line (without its final newline) and exit code the tool must give.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ZdrRun.h"

namespace zdrtest {

struct ZdrCase {
    const char* name;
    std::string code;
    bool expression;
    std::string output;  // without the final newline
    int exitCode;
};

// The recorded error text of a program.
inline std::string ProgramErrorText(int line, const std::string& lineText, int column, const std::string& message) {
    return "Error in code at line " + std::to_string(line) + ":\r   " + lineText + "\r\rat position " +
           std::to_string(column) + ": " + message;
}

// The recorded error text of an expression.
inline std::string ExpressionErrorText(const std::string& text, int column, const std::string& message) {
    return "Error in expression:" + text + "\r position " + std::to_string(column) + ": " + message;
}

// Runs the row through the tool's engine and checks output and exit code.
inline void ExpectZdrOutcome(const ZdrCase& c) {
    zdrrun::RunOutcome outcome = zdrrun::RunZdr(c.code, c.expression);
    EXPECT_EQ(outcome.output, c.output + "\n") << c.name;
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
}

// A test name made of the row's index and name.
inline std::string ZdrCaseName(const ::testing::TestParamInfo<ZdrCase>& info) {
    std::string n = std::to_string(info.index) + "_";
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

}  // namespace zdrtest
