// A value or the one-line reason why it could not be produced; chartd's way to carry failures.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace chartd {

template <class T>
struct Result {
  std::optional<T> value;
  std::string error;  // set when value is empty

  static Result Ok(T v) { return Result{std::move(v), {}}; }
  static Result Fail(std::string why) { return Result{std::nullopt, std::move(why)}; }
  explicit operator bool() const { return value.has_value(); }
};

}  // namespace chartd
