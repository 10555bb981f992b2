# Sourced by the whole-process measures: an Xvfb of their own (its pid in $xvfb, DISPLAY
# set) and the helpers they time with.
display=99
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display"
while [ ! -e "/tmp/.X11-unix/X$display" ]; do sleep 0.05; done
unset QT_QPA_PLATFORM

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Sets $window to the visible window of that title the moment there is one; polled without
# xdotool's --sync, which would wait half a second between looks.
wait_for_window() {
    until window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) &&
        [ -n "$window" ]; do :; done
}
# Returns the moment the clipboard offers a picture of that type.
wait_for_clipboard() {
    until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -q "$1"; do :; done
}
