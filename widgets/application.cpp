/*
 * Keeps one application object reachable through Application and turns a failure that leaves an
 * event handler into an error-box report, dropping EAbort without one.
 */
#include "widgets/application.h"

#include "system/exception.h"

namespace marupo {

TApplication* Application = nullptr;

std::string ErrorReportText(const std::string& message) {
    // 'Disk full' gives 'Disk full.', 'Done.' stays as it is, and so does 'Stop!', since '!' sorts
    // before '.'.
    if (message.empty()) return message;
    // A byte beyond ASCII belongs to a character that sorts after "." in the code page.
    const auto last = static_cast<unsigned char>(message.back());
    return last > '.' ? message + "." : message;
}

TApplication::TApplication(std::unique_ptr<ErrorBox> errorBox) : m_errorBox(std::move(errorBox)) {
    Application = this;
}

TApplication::~TApplication() {
    // Clears the global only while it still points here, so another object made since stays
    // reachable.
    if (Application == this) Application = nullptr;
}

void TApplication::HandleException(std::exception_ptr failure) {
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown failure";
    }
    m_errorBox->Show(ErrorReportText(message), Title);
}

void TApplication::Guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

}  // namespace marupo
