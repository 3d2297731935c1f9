# Shared steps of the project's scripts: install what is missing, configure and build.
# Sourced, not run.

set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QYCY_BUILD_DIR:-$ROOT/build}"
APP="$BUILD/app"

# Debian packages the project builds and runs with.
PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6sql6-sqlite libqt6sql6-psql
  libqt6opengl6-dev libgl-dev libegl-dev
  libsodium-dev libxlsxwriter-dev libbenchmark-dev
  libsqlite3-dev libpq-dev libicu-dev fonts-noto-cjk poppler-utils xvfb xauth sqlite3
  qt6-translations-l10n
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# What the program folder needs to run: the four programs, the folder's files and the pristine
# database (which the administration command writes).
PROGRAM_TARGETS=(frontdesk backoffice kitchen cygl appfolder pristine)

# Configures (again, which is quick when nothing changed) with the given CMake options and builds
# everything, or only the targets in BUILD_TARGETS when it is set.
build_project() {
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  [ "$jobs" -gt 2 ] || jobs=2
  echo "== Configuring in $BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  if [ -n "${BUILD_TARGETS:-}" ]; then
    echo "== Building $BUILD_TARGETS"
    # shellcheck disable=SC2086
    cmake --build "$BUILD" -j"$jobs" --target $BUILD_TARGETS
  else
    echo "== Building"
    cmake --build "$BUILD" -j"$jobs"
  fi
}
