#pragma once
// Message boxes with an icon, a set of buttons, a caption and a text.
//
// Results use the classic numbers so that stored comparisons keep working.
// Tests install a hook that answers instead of the user; without a hook,
// nothing ever waits for input when no QApplication exists or the platform
// has no screen ("offscreen", "minimal"): the default button's result is
// returned at once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMessageBox;
class QWidget;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageBoxRequest {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8, plain text; line breaks start new lines
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // Result of the button that has the focus; 0 or a result the buttons do
    // not offer means the first button.
    int defaultButton = 0;
    // Task-modal and kept above other windows.
    bool topmost = false;
    QWidget* owner = nullptr;
};

// Shows the box and returns the result of the button pressed. A box closed
// with Escape or its close box gives IDCANCEL where a Cancel button exists,
// else IDOK, IDNO or IDABORT for the sets without one.
int ShowMessageBox(const MessageBoxRequest& request);
int ShowMessageBox(std::string_view text, std::string_view caption, MsgIcon icon = MsgIcon::None,
                   MsgButtons buttons = MsgButtons::Ok, int defaultButton = 0, bool topmost = false,
                   QWidget* owner = nullptr);

// The results the buttons of a set give, in the order shown.
std::vector<int> MessageBoxResults(MsgButtons buttons);
// The result of the default button of a request.
int DefaultMessageBoxResult(const MessageBoxRequest& request);

// The box ShowMessageBox would show, and running it modally with the result
// mapped to the numbers above. Kept apart so that tests can look at the box.
std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest& request);
int RunMessageBox(QMessageBox& box, const MessageBoxRequest& request);

// While a hook is set, every box is answered by it and never shown.
// Returns the hook that was set before.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Installs a hook for its lifetime, records every request, and restores the
// previous hook when it ends.
class ScopedMessageBoxHook {
public:
    // Answers every box with the given result.
    explicit ScopedMessageBoxHook(int answer);
    explicit ScopedMessageBoxHook(std::function<int(const MessageBoxRequest&)> answer);
    ~ScopedMessageBoxHook();
    ScopedMessageBoxHook(const ScopedMessageBoxHook&) = delete;
    ScopedMessageBoxHook& operator=(const ScopedMessageBoxHook&) = delete;

    const std::vector<MessageBoxRequest>& requests() const { return requests_; }

private:
    MessageBoxHook previous_;
    std::vector<MessageBoxRequest> requests_;
};
