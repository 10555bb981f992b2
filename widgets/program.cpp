/*
 * The toolkit application is built before Application by member order; the title is set once both
 * exist.
 */
#include "widgets/program.h"

namespace marupo {

TProgram::TProgram(int& argc, char** argv, const std::string& name, const std::string& title)
    : m_toolkit(NewApplicationHandle(argc, argv, name, title)), m_application(NewSystemErrorBox()) {
    m_application.Title = title;
}

}  // namespace marupo
