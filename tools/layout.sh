# Lays out the default installation in build/root from data/ and the built
# programs. Settings files are copied only when missing, so what a user
# changed while running stays; data/ itself is never written.
# Sourced by ./run with $root set.
mkdir -p "$root"
( cd data && find . -type d ) | while read -r d; do mkdir -p "$root/$d"; done
( cd data && find . -type f ) | while read -r f; do
  [ -e "$root/$f" ] || cp "data/$f" "$root/$f"
done
sim="$root/OMSI"
copy_bin() { # copy_bin built-file target-folder
  if [ -e "$1" ]; then mkdir -p "$2"; cp -f "$1" "$2/"; fi
}
# simhost, the plugin, VESKA Server.exe and QRW are the 64-bit Windows builds,
# run under Wine.
copy_bin build/win64/simhost/simhost.exe "$sim"
copy_bin build/win64/plugin/VESKA.dll "$sim/Plugins"
# The programs are the 64-bit Windows builds, run under Wine.
copy_bin "build/win64/server/win32/VESKA Server.exe" "$root/VESKA Server"
copy_bin build/win64/testsender/QRW.exe "$root/QRW"
copy_bin build/creator/Tesselo "$sim/Plugins/VESKA/Tesselo"
