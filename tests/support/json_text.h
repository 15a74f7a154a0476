// JSON written in a test, parsed; a text that does not parse fails the test.
#pragma once

#include "base/json.h"

#include <gtest/gtest.h>

namespace testsupport {

inline launcher::Json parsedJson(const char* text) {
    bool ok = false;
    launcher::Json value = launcher::Json::parse(text, &ok);
    EXPECT_TRUE(ok) << text;
    return value;
}

} // namespace testsupport
