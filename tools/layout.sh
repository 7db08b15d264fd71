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
# simhost and the plugin are the 64-bit Windows builds, run under Wine.
copy_bin build/win64/simhost/simhost.exe "$sim"
copy_bin build/win64/plugin/VESKA.dll "$sim/Plugins"
copy_bin "build/server/VESKA Server" "$root/VESKA Server"
copy_bin build/testsender/QRW "$root/QRW"
# Tesselo lives two levels below Plugins.
copy_bin build/win64/creator/win32/Tesselo.exe "$sim/Plugins/VESKA/Tesselo"
