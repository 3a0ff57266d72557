# Sourced by scripts/run and scripts/test: installs the Debian 12 packages Kavira needs when
# they are missing (as root, non-interactively), or prints the exact command to run.
kavira_packages_build=(cmake ninja-build ccache g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libsdl2-mixer-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev libsqlite3-dev fonts-dejavu-core
  libcpp-httplib-dev libqrencode-dev libvorbis-dev)
kavira_packages_test=(zbar-tools libgtest-dev libgmock-dev googletest libbenchmark-dev clang-14 libclang-rt-14-dev)

kavira_ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
      echo "apt-get install failed" >&2
      return 1
    }
  else
    echo "Kavira needs these packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}
