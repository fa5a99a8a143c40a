#!/usr/bin/env bash
# Installs every package needed to build, run and test divovazedu on Debian 12.
# Quick when everything is already there: apt-get runs only for missing packages.
# fcitx4's development files and fcitx4 itself conflict with the fcitx5
# runtime, so they are unpacked (never installed) into
# build/third_party/fcitx4 with dpkg -x: the add-on builds against them and
# its end-to-end test runs that fcitx4 from there.
# `deps.sh --list` prints the packages it installs, one a line, and does
# nothing else: scripts/check_deps.py checks the build and the tests
# against that list.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$here/build}
# fcitx4's packages are unpacked from inside another folder below, so a
# relative build folder ("bash scripts/deps.sh build") is made absolute.
case $build_dir in /*) ;; *) build_dir=$PWD/$build_dir ;; esac

packages=(
  build-essential g++ cmake pkg-config ninja-build lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libbz2-dev
  libx11-dev libxtst-dev libxft-dev libfontconfig-dev
  libcairo2-dev libpango1.0-dev libglib2.0-dev libgtk-3-dev
  libpng-dev libfreetype-dev libgdk-pixbuf-2.0-dev libasound2-dev libcurl4-openssl-dev
  libwayland-dev waylandpp-dev wayland-scanner++
  libfcitx5core-dev libfcitx5utils-dev libfcitx5config-dev fcitx5 fcitx5-frontend-gtk3
  fcitx5-modules-dev
  xvfb xauth x11-utils x11-xserver-utils dbus dbus-x11
  xdg-utils lsb-release
  python3 python3-dbus python3-gi gir1.2-gtk-3.0 gir1.2-gdkpixbuf-2.0
  fonts-noto-cjk fonts-noto-color-emoji unzip curl
  # The TLS tests make their certificates with openssl; libcurl's system
  # trust, which the server client adds the user's ca_file to, is the
  # bundle of ca-certificates.
  openssl ca-certificates
  rime-data-wubi rime-data-pinyin-simp rime-essay rime-data-stroke unicode-data
  libime-data-language-model libimecore-dev libime-data libimepinyin-dev
  libboost-dev libssl-dev
)
fcitx4_packages=(fcitx-libs-dev libfcitx-core0 libfcitx-config4 libfcitx-utils0 libfcitx-gclient1
  fcitx-bin fcitx-data fcitx-modules fcitx-module-dbus libgettextpo0)

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# fcitx4's headers, libraries and program, unpacked into the build tree
# only; unpacked again when the list of packages changes.
fcitx4_root=$build_dir/third_party/fcitx4
if [ "$(cat "$fcitx4_root/.done" 2>/dev/null)" != "${fcitx4_packages[*]}" ]; then
  rm -rf "$fcitx4_root/debs"
  mkdir -p "$fcitx4_root/debs"
  (
    cd "$fcitx4_root/debs"
    if ! apt-get download "${fcitx4_packages[@]}" >/dev/null 2>&1; then
      apt-get update -qq
      apt-get download "${fcitx4_packages[@]}"
    fi
    for deb in ./*.deb; do dpkg -x "$deb" "$fcitx4_root"; done
  )
  # fcitx4 run with FCITXDIR=<root>/usr looks for its modules in lib/fcitx.
  multiarch=$(gcc -print-multiarch)
  ln -sfn "$multiarch/fcitx" "$fcitx4_root/usr/lib/fcitx"
  echo "${fcitx4_packages[*]}" > "$fcitx4_root/.done"
fi
