# Installs what the build and the tests need, when something is missing.
# Sourced by ./test and ./run; quiet when everything is there.
veska_packages=(cmake g++ make pkg-config
  libbenchmark-dev libgtest-dev clang libclang-rt-14-dev fonts-dejavu-core xvfb xauth xdotool
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64 wine
  fonts-wine libxrender1 libxrandr2 libxcursor1 libxi6 libxinerama1 libxcomposite1 libxfixes3)
veska_missing=()
for p in "${veska_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || veska_missing+=("$p")
done
if [ ${#veska_missing[@]} -gt 0 ]; then
  echo "Installing: ${veska_missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${veska_missing[@]}" >/dev/null
fi
unset veska_packages veska_missing p
