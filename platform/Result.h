#pragma once
// One shape for what can fail: a value, or an Error that says what failed (a code of
// the failing component's own enum), why (errno, where the system gave one) and, once
// a component that speaks to the user has said it, the text to show. Never throws.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace lanvero {

struct Error {
    int code = 0;
    int sysError = 0;  // errno, or 0
    std::string text;  // in the user's language; empty until a caller has said it

    Error() = default;
    template <class Code>
    requires std::is_enum_v<Code>
    explicit Error(Code what, int why = 0, std::string says = {})
        : code(static_cast<int>(what)), sysError(why), text(std::move(says)) {}

    template <class Code>
    requires std::is_enum_v<Code>
    bool Is(Code what) const { return code == static_cast<int>(what); }
    template <class Code>
    requires std::is_enum_v<Code> Code As()
    const { return static_cast<Code>(code); }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // Only when it failed.
    const Error& error() const { return std::get<1>(state_); }
    Error& error() { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    explicit operator bool() const { return !failed_; }
    const Error& error() const { return error_; }
    Error& error() { return error_; }

private:
    Error error_;
    bool failed_ = false;
};

inline Result<void> Ok() { return {}; }

}  // namespace lanvero
