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
