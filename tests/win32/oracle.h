// Which implementation of the API a check runs on, and the checks whose result is known to
// differ on one of them. As Wine's own tests mark theirs todo_wine, a marked check still runs:
// on the side it names, a failure is reported as the known difference and a pass fails the test,
// so that a fix on either side is noticed and the mark comes off.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

enum class Side { kNone, kLayer, kWine, kWindows };

// The side this process runs on.
Side ThisSide();
const char* SideName(Side side);

// A check's known difference: on `side` it is expected to fail, for the reason `why`.
struct Known {
  Side side = Side::kNone;
  const char* why = "";
};
inline constexpr Known kSame{};

// Reports one check's outcome under its mark; `what` says what was checked and what was seen.
void ReportCheck(bool holds, const std::string& what, Known known, const char* file, int line);

template <typename Expected, typename Actual>
void CheckEqual(const Expected& expected, const Actual& actual, const char* text, Known known,
                const char* file, int line) {
  std::ostringstream what;
  what << text << ": expected " << ::testing::PrintToString(expected) << ", got "
       << ::testing::PrintToString(actual);
  ReportCheck(expected == actual, what.str(), known, file, line);
}

// EXPECT_EQ and EXPECT_TRUE that honour a known difference.
#define EXPECT_SAME(expected, actual, known) \
  CheckEqual((expected), (actual), #actual, (known), __FILE__, __LINE__)
#define EXPECT_HOLDS(condition, known) \
  ReportCheck(static_cast<bool>(condition), #condition, (known), __FILE__, __LINE__)
