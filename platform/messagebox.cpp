/*
 * Turns a message box request into a Qt box and maps the pressed button back to the classic result
 * numbers. ShowMessageBox first asks a single process-wide hook, then checks whether a person
 * could answer a window, and only then builds the box and runs it modally. The kButtons table is
 * the one mapping between results and Qt standard buttons, used in both directions.
 * ScopedMessageBoxHook swaps that shared hook in its constructor and puts the earlier one back in
 * its destructor.
 */
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <algorithm>

namespace {

// A function-local static, so the hook exists on first use whatever the order of static
// initialization; it stays empty until SetMessageBoxHook stores one.
MessageBoxHook& currentHook()
{
    static MessageBoxHook hook;
    return hook;
}

struct ButtonMap {
    int result;
    QMessageBox::StandardButton button;
};

// Both lookups scan this table, so a result missing from it maps to NoButton and a button missing
// from it maps to 0.
constexpr ButtonMap kButtons[] = {
    {IDOK, QMessageBox::Ok},         {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry},   {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No},
};

QMessageBox::StandardButton standardButton(int result)
{
    for (const ButtonMap& m : kButtons)
        if (m.result == result)
            return m.button;
    return QMessageBox::NoButton;
}

int resultOf(int standardButtonValue)
{
    for (const ButtonMap& m : kButtons)
        if (static_cast<int>(m.button) == standardButtonValue)
            return m.result;
    // 0 stands for a button with no classic result, and RunMessageBox then falls back to
    // closeResult.
    return 0;
}

// What a box closed without a button (Escape, the close box) gives.
int closeResult(MsgButtons buttons)
{
    // OkCancel, YesNoCancel and RetryCancel all reach the default case and give IDCANCEL.
    switch (buttons) {
    case MsgButtons::Ok: return IDOK;
    case MsgButtons::YesNo: return IDNO;
    case MsgButtons::AbortRetryIgnore: return IDABORT;
    default: return IDCANCEL;
    }
}

// True when a box could be shown and answered by a person.
bool canShowWindows()
{
    // Fails when there is no application at all or only a QCoreApplication without widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

std::vector<int> MessageBoxResults(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {IDOK};
    case MsgButtons::OkCancel: return {IDOK, IDCANCEL};
    case MsgButtons::YesNo: return {IDYES, IDNO};
    case MsgButtons::YesNoCancel: return {IDYES, IDNO, IDCANCEL};
    case MsgButtons::RetryCancel: return {IDRETRY, IDCANCEL};
    case MsgButtons::AbortRetryIgnore: return {IDABORT, IDRETRY, IDIGNORE};
    }
    // Reached only for a value outside the enum, which is then treated as a lone Ok button.
    return {IDOK};
}

int DefaultMessageBoxResult(const MessageBoxRequest& request)
{
    const std::vector<int> results = MessageBoxResults(request.buttons);
    // For YesNo with defaultButton IDCANCEL, the results {IDYES, IDNO} lack 2, so IDYES is
    // returned; 0 also gives the first result.
    if (std::find(results.begin(), results.end(), request.defaultButton) != results.end())
        return request.defaultButton;
    return results.front();
}

std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest& request)
{
    auto box = std::make_unique<QMessageBox>(request.owner);
    box->setWindowTitle(QString::fromUtf8(request.caption));
    box->setTextFormat(Qt::PlainText);  // file names may hold '<'
    QString text = QString::fromUtf8(request.text);
    // Each CR LF pair becomes a single line break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setText(text);
    switch (request.icon) {
    case MsgIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons buttons;
    // For YesNoCancel this ORs Yes, No and Cancel; every result listed here is in kButtons.
    for (int result : MessageBoxResults(request.buttons))
        buttons |= standardButton(result);
    box->setStandardButtons(buttons);
    box->setDefaultButton(standardButton(DefaultMessageBoxResult(request)));
    // Escape presses the same button that closeResult names, so Escape and the close box give the
    // same number.
    box->setEscapeButton(standardButton(closeResult(request.buttons)));
    if (request.topmost) {
        // Application-modal blocks input to every window of the application, not only to the
        // owner.
        box->setWindowModality(Qt::ApplicationModal);
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    return box;
}

int RunMessageBox(QMessageBox& box, const MessageBoxRequest& request)
{
    // The exec() return value is ignored; the result is read from the clicked button.
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // clickedButton() is null when the box was closed without a button, and that case gives 0
    // here.
    const int result = clicked ? resultOf(static_cast<int>(box.standardButton(clicked))) : 0;
    return result != 0 ? result : closeResult(request.buttons);
}

int ShowMessageBox(const MessageBoxRequest& request)
{
    // The hook comes before the window check, so tests get answers even without a QApplication.
    if (const MessageBoxHook& hook = currentHook())
        return hook(request);
    if (!canShowWindows())
        return DefaultMessageBoxResult(request);
    std::unique_ptr<QMessageBox> box = BuildMessageBox(request);
    return RunMessageBox(*box, request);
}

int ShowMessageBox(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons,
                   int defaultButton, bool topmost, QWidget* owner)
{
    MessageBoxRequest request;
    request.text = std::string(text);
    request.caption = std::string(caption);
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.topmost = topmost;
    request.owner = owner;
    return ShowMessageBox(request);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    // The old hook is moved out before the new one is stored; it may be empty.
    MessageBoxHook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

ScopedMessageBoxHook::ScopedMessageBoxHook(int answer)
    : ScopedMessageBoxHook([answer](const MessageBoxRequest&) { return answer; })
{
}

ScopedMessageBoxHook::ScopedMessageBoxHook(std::function<int(const MessageBoxRequest&)> answer)
{
    // The lambda captures this, so the object must stay alive while the hook is installed. The
    // request is recorded before it is answered, and an empty function answers with the default
    // result.
    previous_ = SetMessageBoxHook([this, answer = std::move(answer)](const MessageBoxRequest& request) {
        requests_.push_back(request);
        return answer ? answer(request) : DefaultMessageBoxResult(request);
    });
}

ScopedMessageBoxHook::~ScopedMessageBoxHook()
{
    // Restores the hook seen at construction, whatever was set since, so nested scopes have to end
    // in reverse order.
    SetMessageBoxHook(std::move(previous_));
}
