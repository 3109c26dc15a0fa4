// A value or the one-line reason why it could not be produced: the one way code outside the
// Win32-style surface carries a failure. The reason is UTF-8 text a person can read, fit for a
// log line or, converted, a message box.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace base {

// A reason on its way into a Result of any type: `return base::Fail("not a PNG");`.
struct Failure {
  std::string why;
};
inline Failure Fail(std::string why) { return Failure{std::move(why)}; }

template <class T>
struct [[nodiscard]] Result {
  std::optional<T> value;
  std::string error;  // set when value is empty

  Result(T v) : value(std::move(v)) {}  // NOLINT: a function returns its value as it is
  Result(Failure failure) : error(std::move(failure.why)) {}  // NOLINT
  static Result Ok(T v) { return Result(std::move(v)); }
  static Result Fail(std::string why) { return Result(Failure{std::move(why)}); }

  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

// Success or a reason, for work that produces nothing but its effect.
template <>
struct [[nodiscard]] Result<void> {
  bool ok = true;
  std::string error;  // set when !ok

  Result(Failure failure) : ok(false), error(std::move(failure.why)) {}  // NOLINT
  static Result Ok() { return Result(); }
  static Result Fail(std::string why) { return Result(Failure{std::move(why)}); }
  explicit operator bool() const { return ok; }

 private:
  Result() = default;
};

}  // namespace base
