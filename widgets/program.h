#pragma once

#include <memory>
#include <string>

#include "widgets/application.h"
#include "widgets/widgetset.h"

namespace marupo {

// The running program: the toolkit's application, made first, and Application with the
// system's error box and the program's title.
class TProgram {
  public:
    TProgram(int& argc, char** argv, const std::string& name, const std::string& title);
    // Runs events until the last window closes; the exit status.
    int Run() { return m_toolkit->Run(); }

  private:
    std::unique_ptr<ApplicationHandle> m_toolkit;
    TApplication m_application;
};

}  // namespace marupo
