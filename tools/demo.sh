#!/bin/sh
# Installs what is missing, builds, and launches DOOM through vslaunch on a
# machine of its own: the driver stand-in with a simulated Vorlan Striker, a
# driver directory with doom.ini, and the game stand-in as DOOM.EXE, fed a
# short readings script. Then the menu: a script moves its focus and leaves
# it with Esc, and the six settings files it wrote are shown; last, the
# Forward speed is raised on the DOOM screen and Launch Game starts the game
# with it. With a display the menu opens its window, else it runs headless.
# Then the control panel, headless, through its three task screens with a
# scripted device, leaving a screenshot of each. Last, the real game: the
# Chocolate Doom port (built and installed into the build folder on first
# use) records a short Freedoom demo through vslaunch, and its first tics
# are shown beside what the handler put in the block. Takes a few seconds
# (the first time, a minute more for the port).
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
# A build folder configured before keeps its generator; a new one uses Ninja.
if [ -f build/CMakeCache.txt ]; then
    cmake -S . -B build >/dev/null
else
    cmake -S . -B build -G Ninja >/dev/null
fi
cmake --build build --target vslaunch vsmenu padcp gameprobe mousedrv vsdos >/dev/null
bin=$(pwd)/build

demo=$(mktemp -d "${TMPDIR:-/tmp}/vslaunch-demo.XXXXXX")
trap 'rm -rf "$demo"' EXIT INT TERM
export VSDOS_MACHINE="$demo/machine"
export VSDOS_DRIVE_C="$demo"   # the demo's drive C:
export VSDOS_DRIVE_Z=/         # the programs themselves, where they find their catalogues
export CMOUSE='C:\CMOUSE'
unset COMSPEC

mkdir -p "$demo/CMOUSE" "$demo/GAMES/DOOM"
cat >"$demo/CMOUSE/mousedrv.ini" <<'INI'
[VorlanStriker]
LanguageID=ENG
6DSensitivityYaw=100
INI
cat >"$demo/CMOUSE/doom.ini" <<'INI'
rem  Vorlan Striker configuration file; doom.ini
rem  demo settings
FMS = 25
FFS = 50
HatN = 5
HatE = 6
HatS = 4
HatW = 3
directory = C:\GAMES\DOOM
alternate = 
INI
cp "$bin/tools/gameprobe" "$demo/GAMES/DOOM/DOOM.EXE"

# One line per tic: x y z pitch roll yaw buttons.
cat >"$demo/readings" <<'TXT'
# idle
0 0 0 0 0 0 0
# stick pushed forward, then held there with the Thumb button (0x02, run)
0 0 0 -4160 0 0 0
0 0 0 -4160 0 0 0x02
# stick to the left (positive roll), then back to the middle
0 0 0 0 4160 0 0
0 0 0 0 0 0 0
# spinner turned slowly, then fast, with the throttle forward
0 0 0 0 0 3 0
0 0 8191 0 0 10 0
# the hat held north, east, south and west: weapon changes
0 0 0 0 0 0 0x80
0 0 0 0 0 0 0x40
0 0 0 0 0 0 0x100
0 0 0 0 0 0 0x20
# the Trigger (0x04, fire), the Top button (0x01, use), then the Middle
# button (0x10, turn around)
0 0 0 0 0 0 0x04
0 0 0 0 0 0 0x01
0 0 0 0 0 0 0x10
0 0 0 0 0 0 0
TXT

"$bin/tools/mousedrv" load --device striker
echo
echo "C:\\> vslaunch doom -warp 1 1 --tics 15"
cd "$demo"
"$bin/launcher/vslaunch" doom -warp 1 1 --tics 15 --hz 35 --readings "$demo/readings"
echo
echo "vector 0x60 afterwards: $("$bin/tools/vsdos" vector 0x60)"

# Second act: the menu. The script's waits let a window show each step.
cat >"$demo/menu-steps" <<'TXT'
wait 400
key Down
wait 400
key Down
wait 400
key Up
wait 400
key Up
wait 400
key Up
wait 400
key Esc
TXT
echo
echo "C:\\> vsmenu    (focus moved by a script, left with Esc)"
VSDOS_INPUT="$demo/menu-steps" "$bin/menu/vsmenu"
for game in doom doom2 heretic hexen dark duke3d; do
    echo
    echo "--- C:\\CMOUSE\\$game.ini"
    cat "$demo/CMOUSE/$game.ini"
done

# Third act: Forward raised from 25 to 30 on the DOOM screen, then Launch
# Game; the menu replaces itself with vslaunch, which starts the game.
cat >"$demo/launch-steps" <<'TXT'
wait 400
key Enter
wait 400
key Right
wait 400
key ShiftTab ShiftTab ShiftTab ShiftTab
wait 400
key Enter
TXT
printf '0 0 0 -4160 0 0 0\n' >"$demo/forward"
echo
echo "C:\\> vsmenu --tics 1    (DOOM: Forward 25 -> 30, Launch Game; stick full forward)"
PATH="$bin/launcher:$PATH" VSDOS_INPUT="$demo/launch-steps" \
    "$bin/menu/vsmenu" --tics 1 --hz 0 --readings "$demo/forward" | grep -E '^(Selected|tic)'

# Fourth act: the control panel, headless, each task screen with the device
# scripted; the screenshots are kept after the demo ends.
shots=$(mktemp -d "${TMPDIR:-/tmp}/padcp-demo.XXXXXX")
cat >"$demo/panel-steps" <<STEPS
key Enter
device pitch=2500 roll=-1800 z=4000 yaw=-40 buttons=5
wait 3
shot $shots/calibrate.png
key Esc
key Tab Enter Right Right
device yaw=30
wait 3
shot $shots/sensitivity.png
key Enter
key Tab Tab Enter Right Down Left
shot $shots/mapping.png
key Up Up Up Up Enter
key Tab Tab Tab Tab Enter
STEPS
echo
echo "C:\\> padcp"
VSDOS_VIDEO=headless VSDOS_INPUT="$demo/panel-steps" "$bin/panel/padcp"
echo
echo "the task screens: $shots/calibrate.png, $shots/sensitivity.png, $shots/mapping.png"

# Fifth act: the real DOOM engine. The port is fetched and built once, into
# the build folder, against the library of this build.
port_prefix="$bin/port-prefix"
cmake --build "$bin" --target vscontrol >/dev/null
cmake --install "$bin" --component vscontrol --prefix "$port_prefix" >/dev/null
echo
if ! "$bin/../ports/chocolate-doom/install.sh" --prefix "$port_prefix" --work "$bin/port-work" >"$demo/port.log" 2>&1; then
    cat "$demo/port.log"
    echo "(the Chocolate Doom port could not be built, so the last act is left out)"
    exit 0
fi
mkdir -p "$demo/GAMES/DOOM2" "$demo/STANDIN" "$demo/home"
cp "$port_prefix/share/vsuite/games/DOOM2/DOOM2.EXE" "$demo/GAMES/DOOM2/DOOM2.EXE"
cp "$bin/tools/gameprobe" "$demo/STANDIN/DOOM2.EXE"
sed 's/^directory = .*/directory = C:\\GAMES\\DOOM2/' "$port_prefix/share/vsuite/cmouse/doom2.ini" \
    >"$demo/CMOUSE/doom2.ini"
grep -v '^#' "$demo/readings" >"$demo/game-readings"
# The game records without a window or sound, its settings in the demo's home.
export HOME="$demo/home" XDG_DATA_HOME="$demo/home/.local/share" XDG_CONFIG_HOME="$demo/home/.config"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$bin/tools/mousedrv" load --device striker --readings "$demo/game-readings" >/dev/null
echo "C:\\> vslaunch doom2 -singletics -longtics -maxdemo 1 -record DEMO    (the real game on Freedoom)"
"$bin/launcher/vslaunch" doom2 -nosound -nomusic -nogui -singletics -longtics -maxdemo 1 \
    -record "$demo/freedoom" >"$demo/game.log" 2>&1 || true
grep -E '^(Selected|Communicating|Argument #(0|1[0-9]) |D_InitExternalControl)' "$demo/game.log"
grep -E '^Demo ' "$demo/game.log"
# The same readings through the stand-in: the block's values tic by tic.
"$bin/tools/mousedrv" load --device striker --readings "$demo/game-readings" >/dev/null
"$bin/launcher/vslaunch" doom2 'C:\STANDIN\DOOM2.EXE' --tics 15 --hz 0 |
    sed -n 's/^tic [0-9]* //p' >"$demo/block-tics"
# The demo's tics: a 13-byte header, then forward, side, turn (two bytes)
# and buttons per tic.
od -An -v -tu1 -j13 "$demo/freedoom.lmp" | tr -s ' ' '\n' | sed '/^$/d' | awk '
    { b[NR] = $1 }
    END {
        for (t = 1; t <= 15; ++t) {
            i = (t - 1) * 5
            f = b[i + 1]; s = b[i + 2]; turn = b[i + 3] + 256 * b[i + 4]
            if (f > 127) f -= 256
            if (s > 127) s -= 256
            if (turn > 32767) turn -= 65536
            printf "tic %2d  forward %d side %d turn %d buttons 0x%02x\n", t, f, s, turn, b[i + 5]
        }
    }' >"$demo/demo-tics"
echo
echo "the game's recorded tics                          | the block after each interrupt"
paste -d'|' "$demo/demo-tics" "$demo/block-tics" | awk -F'|' '{ printf "%-50s| %s\n", $1, $2 }'
echo
echo "vector 0x60 afterwards: $("$bin/tools/vsdos" vector 0x60)"
"$bin/tools/mousedrv" unload >/dev/null
