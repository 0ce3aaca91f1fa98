#pragma once
// Small helpers the element painters share.

namespace paintutil {

// Puts a variable back to the value it had when the guard was made.
template <class T>
class RestoreOnExit {
public:
    explicit RestoreOnExit(T& variable) : variable_(variable), saved_(variable) {}
    ~RestoreOnExit() { variable_ = saved_; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    T& variable_;
    T saved_;
};

}  // namespace paintutil
