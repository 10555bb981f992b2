#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace marupo {

// Where the application shows a failure: a message box for the program, a recorder in tests.
class ErrorBox {
  public:
    virtual ~ErrorBox() = default;
    // Shows text in a modal box with the caption, one OK button and the stop icon, and
    // returns when the user has closed it.
    virtual void Show(const std::string& text, const std::string& caption) = 0;
};

// The text of the error report for a message: a "." is appended when the message is not
// empty and its last character sorts after "." (every character beyond ASCII does).
std::string ErrorReportText(const std::string& message);

// The application object: its title and its handling of failures that leave an event
// handler. There is one, reached through Application.
class TApplication {
  public:
    explicit TApplication(std::unique_ptr<ErrorBox> errorBox);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The program's title: the caption of the error report.
    std::string Title;

    // Reports a failure: EAbort is dropped without a word, anything else is shown in the
    // error box. The program then goes on.
    void HandleException(std::exception_ptr failure);

    // Runs an event handler; a failure that leaves it is reported, and the rest of the
    // handler is skipped.
    void Guard(const std::function<void()>& handler);

  private:
    std::unique_ptr<ErrorBox> m_errorBox;
};

extern TApplication* Application;

}  // namespace marupo
