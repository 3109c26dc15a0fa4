// A value or the one-line reason why it could not be produced: the one way code outside the
// Win32-style surface carries a failure. The reason is UTF-8 text a person can read, fit for a
// log line or, converted, a message box.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace base {

template <class T>
struct [[nodiscard]] Result {
  std::optional<T> value;
  std::string error;  // set when value is empty

  static Result Ok(T v) { return Result{std::move(v), {}}; }
  static Result Fail(std::string why) { return Result{std::nullopt, std::move(why)}; }
  explicit operator bool() const { return value.has_value(); }
};

// Success or a reason, for work that produces nothing but its effect.
template <>
struct [[nodiscard]] Result<void> {
  bool ok = true;
  std::string error;  // set when !ok

  static Result Ok() { return Result{true, {}}; }
  static Result Fail(std::string why) { return Result{false, std::move(why)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace base
