#pragma once

#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "system/messages.h"

namespace marupo {

// The one failure type of the program: every failure carries the message that the error
// box shows, in UTF-8.
class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : m_message(std::move(message)) {}
    const std::string& Message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

  private:
    std::string m_message;
};

// The silent failure: the error report drops it without a word.
class EAbort : public Exception {
  public:
    EAbort() : Exception("Operation aborted") {}
};

// A text that is not the number it should be.
class EConvertError : public Exception {
    using Exception::Exception;
};

// A settings file that could not be written.
class EIniFileException : public Exception {
    using Exception::Exception;
};

// A file that could not be written, with the system's reason.
class EWriteError : public Exception {
  public:
    EWriteError(const std::string& path, std::error_code reason)
        : Exception(Filled(Tr("cannot write {1}: {2}"), {path, reason.message()})),
          m_reason(reason) {}
    std::error_code Reason() const { return m_reason; }

  private:
    std::error_code m_reason;
};

// The system could not give a bitmap or a drawing context.
class EOutOfResources : public Exception {
  public:
    using Exception::Exception;
    EOutOfResources() : Exception("システム リソースが足りません") {}
};

}  // namespace marupo
