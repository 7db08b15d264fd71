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
# Every program is its 64-bit Windows build, run under Wine (simhost with the
# plugin's twin); Tesselo lives two levels below Plugins.
copy_bin build/win64/simhost/simhost.exe "$sim"
copy_bin build/win64/plugin/VESKA.dll "$sim/Plugins"
copy_bin "build/win64/server/win32/VESKA Server.exe" "$root/VESKA Server"
copy_bin build/win64/testsender/QRW.exe "$root/QRW"
copy_bin build/win64/creator/win32/Tesselo.exe "$sim/Plugins/VESKA/Tesselo"
