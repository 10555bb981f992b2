#pragma once

// Programs under an X server of the test's own: the tools that work them from outside as a
// user and other programs would (xdotool, xclip), and the server itself.
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "process_testing.h"

namespace marupo {

struct Output {
    int status = -1;
    QByteArray out;
};

inline Output RunTool(const QString& program, const QStringList& arguments, const QString& display,
               const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return {};
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(20000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

// An X server of the test's own, on the first free display from :90 on. It must not reset
// when its last client leaves: a program started during a reset never gets its window.
class XServer {
  public:
    XServer() {
        for (int number = 90; number < 200 && m_display.isEmpty(); ++number) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            m_process.start("Xvfb", {QString(":%1").arg(number), "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp", "-noreset"});
            if (!m_process.waitForStarted(5000)) return;
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            for (int i = 0; i < 100 && !m_process.waitForFinished(50); ++i) {
                if (std::filesystem::exists(socket)) {
                    m_display = QString(":%1").arg(number);
                    break;
                }
            }
            if (m_display.isEmpty()) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    ~XServer() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    const QString& Display() const { return m_display; }

  private:
    QProcess m_process;
    QString m_display;
};

// Asks a window to close, as a window manager's close button does. The request is checked,
// a round trip, before the connection closes: the X server drops requests still unread
// from a client that hangs up, and under load a close sent just before the hang-up never
// reaches the window (11 of 100 were lost that way to a bare xcb client as well).
inline void CloseWindow(const QString& display, xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const auto atom = [&](const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return result;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    free(xcb_request_check(connection, sent));
    xcb_disconnect(connection);
}

inline QByteArray Clipboard(const QString& display, const char* target) {
    return RunTool("xclip", {"-selection", "clipboard", "-t", target, "-o"}, display).out;
}

// The PNG on the clipboard, once a program has put one there (looked for up to 5 s).
inline QByteArray ClipboardPng(const QString& display) {
    for (int i = 0; i < 100; ++i) {
        if (Clipboard(display, "TARGETS").contains("image/png")) {
            const QByteArray png = Clipboard(display, "image/png");
            if (!png.isEmpty()) return png;
        }
        QThread::msleep(50);
    }
    return {};
}

// The first window on screen with exactly this title; with wait, as soon as there is one
// (looked for every 10 ms for up to 20 s, where xdotool's own --sync looks every 0.5 s),
// unless the program that would show it has ended.
inline QByteArray FindWindow(const QString& display, const QString& title, const QProcess& program,
                             bool wait = true) {
    const QStringList arguments{"search", "--onlyvisible", "--name", "^" + title + "$"};
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QByteArray window = RunTool("xdotool", arguments, display).out.split('\n').value(0).trimmed();
        if (!window.isEmpty() || !wait || clock.elapsed() > 20000) return window;
        if (program.state() == QProcess::NotRunning) return {};
        QThread::msleep(10);
    }
}

}  // namespace marupo
